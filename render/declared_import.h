// Declared imports: a library function named by library file and function name, bound at its
// first call and kept for every later call. A bound library is never unloaded; one without the
// function is, so that a right one put in its place is found.
#pragma once
#include <QString>

class DeclaredImport {
public:
    DeclaredImport(QString libraryFile, QString functionName, bool reportMissing = true);

    // The function's address, binding it first if need be. A library or export that cannot be
    // had is reported to the user in a message box (unless this import is optional) and gives
    // nullptr; the next call tries again, so a library put back later is found.
    void *address();

    // The library's full path: libraries are looked up beside the program only.
    QString libraryPath() const;
    const QString &functionName() const { return m_functionName; }

private:
    // The file the platform layer says to load (normally the declared one).
    QString libraryFile() const;
    // Tells the user why the library could not be loaded (unless this import is optional).
    void report(const QString &reason) const;

    QString m_libraryFile;
    QString m_functionName;
    bool m_reportMissing;
    void *m_address = nullptr;
    QString m_boundFile;   // the file m_address came from
};
