// Helpers the tests share.
#pragma once
#include "core/platform.h"
#include "render/declared_import.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <sys/resource.h>

// Points a declared import at another library file beside the program for its lifetime, through
// the platform layer's import hook, and puts the hook back after, so a failing check cannot leave
// it rebound for the next case.
class ImportRebinding {
public:
    ImportRebinding(const DeclaredImport &import, const QString &libraryFile) : m_saved(platform::hooks().importLibrary)
    {
        platform::hooks().importLibrary = [previous = m_saved, function = import.functionName(),
                                           libraryFile](const QString &declared, const QString &name) {
            return name == function ? libraryFile : previous(declared, name);
        };
    }
    ~ImportRebinding() { platform::hooks().importLibrary = m_saved; }
    ImportRebinding(const ImportRebinding &) = delete;
    ImportRebinding &operator=(const ImportRebinding &) = delete;

private:
    std::function<QString(const QString &, const QString &)> m_saved;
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
