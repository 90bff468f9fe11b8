#include "declared_import.h"

#include "core/platform.h"
#include "core/program_dir.h"
#include "logic/library_file.h"
#include "logic/regular_file.h"

#include <dlfcn.h>

DeclaredImport::DeclaredImport(QString libraryFile, QString functionName, bool reportMissing)
    : m_libraryFile(std::move(libraryFile)), m_functionName(std::move(functionName)), m_reportMissing(reportMissing)
{ }

QString DeclaredImport::libraryFile() const { return platform::importLibrary(m_libraryFile, m_functionName); }

QString DeclaredImport::libraryPath() const { return programDirectory() + libraryFile(); }

void DeclaredImport::report(const QString &reason) const
{
    if (m_reportMissing)
        platform::messageBox(QStringLiteral("Biblioteket %1 kunde inte laddas (funktionen %2).\n%3")
                                 .arg(libraryFile(), m_functionName, reason));
}

void *DeclaredImport::address()
{
    const QString file = libraryFile();
    if (m_address && file == m_boundFile)
        return m_address;
    m_address = nullptr;

    // Only a regular file is loaded: dlopen() would wait in open() on a named pipe for as long as
    // nobody writes to it. (Whoever could swap the file after this check owns the program's
    // directory and could replace the library itself, so the check need not hold the file.)
    const FileProblem problem = regularFileProblem(libraryPath());
    if (problem != FileProblem::None) {
        report(fileProblemReason(problem));
        return nullptr;
    }
    if (const LibraryProblem damage = libraryFileProblem(libraryPath()); damage != LibraryProblem::None) {
        report(libraryProblemReason(damage));
        return nullptr;
    }
    const QByteArray path = libraryPath().toLocal8Bit();
    void *library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // The loader's own words follow ours, for whoever knows what they mean.
        report(QStringLiteral("Filen är inget bibliotek som kan laddas (%1).").arg(QString::fromLocal8Bit(dlerror())));
        return nullptr;
    }
    dlerror();
    void *symbol = dlsym(library, m_functionName.toLatin1().constData());
    if (!symbol) {
        // Given back, so that the right library put in its place is loaded at the next call (the
        // loader hands out a library still loaded under the same name without reading the file).
        dlclose(library);
        if (m_reportMissing)
            platform::messageBox(QStringLiteral("Funktionen %2 finns inte i biblioteket %1.\n%3")
                                     .arg(file, m_functionName, programDirectory() + file));
        return nullptr;
    }
    m_address = symbol;
    m_boundFile = file;
    return m_address;
}
