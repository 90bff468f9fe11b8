// What the tests reach inside the program's classes, kept out of the program's own headers.
#pragma once
#include "render/declared_import.h"
#include "view/fractalform.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/resource.h>

struct TestAccess {
    static QString &libraryFile(DeclaredImport &import) { return import.m_libraryFile; }
    static void forgetAddress(DeclaredImport &import) { import.m_address = nullptr; }
};

// Points a declared import at another library file for its lifetime and puts it back after, so
// a failing check cannot leave it rebound for the next case.
class ImportRebinding {
public:
    ImportRebinding(DeclaredImport &import, const QString &libraryFile)
        : m_import(import), m_saved(TestAccess::libraryFile(import))
    {
        point(libraryFile);
    }
    ~ImportRebinding() { point(m_saved); }
    ImportRebinding(const ImportRebinding &) = delete;
    ImportRebinding &operator=(const ImportRebinding &) = delete;

private:
    void point(const QString &libraryFile)
    {
        TestAccess::libraryFile(m_import) = libraryFile;
        TestAccess::forgetAddress(m_import);
    }
    DeclaredImport &m_import;
    QString m_saved;
};

// Caps this process's address space at what it uses now plus extraMiB: what is asked for beyond
// that (an image, a thread's stack) cannot be had.
inline void capAddressSpace(long extraMiB)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    long vmKb = 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            vmKb = line.mid(7).trimmed().split(' ').first().toLong();
    struct rlimit cap;
    getrlimit(RLIMIT_AS, &cap);
    cap.rlim_cur = rlim_t(vmKb + extraMiB * 1024) * 1024;
    setrlimit(RLIMIT_AS, &cap);
}
