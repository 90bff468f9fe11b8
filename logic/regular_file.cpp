/*
 * Tells a path that is a regular file from the other kinds, and reads regular files into memory.
 * readRegularFile judges the path with stat, opens it without blocking, judges the open descriptor
 * again with fstat, refuses a file larger than largestFile and reads at most maxBytes.
 * fileProblemReason gives the Swedish sentence for each problem.
 */
#include "regular_file.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileProblem problemOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileProblem::None;
    if (S_ISDIR(mode))
        return FileProblem::Folder;
    if (S_ISFIFO(mode))
        return FileProblem::Pipe;
    if (S_ISSOCK(mode))
        return FileProblem::Socket;
    return FileProblem::Device;   // character or block device, or anything else that is no file
}

FileProblem problemOfError(int error)
{
    // A dangling link, a loop of links and a missing folder on the way all mean "no such file".
    return error == ENOENT || error == ELOOP || error == ENOTDIR ? FileProblem::Missing : FileProblem::Unreadable;
}

}   // namespace

FileProblem regularFileProblem(const QString &path)
{
    struct stat status { };
    // stat follows links, so a link to a regular file counts as a file and a dangling one fails
    // with ENOENT.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return problemOfError(errno);
    return problemOfMode(status.st_mode);
}

FileRead readRegularFile(const QString &path, qint64 maxBytes, qint64 largestFile)
{
    FileRead result;
    // Judged before opening, so opening never starts anything a device would do on open.
    result.problem = regularFileProblem(path);
    if (result.problem != FileProblem::None)
        return result;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.problem = problemOfError(errno);
        return result;
    }
    struct stat status { };
    // The descriptor is judged again because the path may have been replaced between stat and
    // open.
    if (::fstat(fd, &status) != 0)
        result.problem = FileProblem::Unreadable;
    else
        result.problem = problemOfMode(status.st_mode);
    // A negative largestFile turns the size limit off.
    if (result.problem == FileProblem::None && largestFile >= 0 && status.st_size > largestFile)
        result.problem = FileProblem::TooLarge;
    if (result.problem == FileProblem::None) {
        // maxBytes can cut the read short without a problem: a 10 MB file with maxBytes 1024 gives
        // its first 1024 bytes.
        const qint64 size = std::min<qint64>(maxBytes, std::max<qint64>(status.st_size, 0));
        result.bytes.resize(size);
        qint64 got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, result.bytes.data() + got, size_t(size - got));
            // A read interrupted by a signal is retried.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result.problem = FileProblem::Unreadable;
                break;
            }
            if (n == 0)
                break;   // the file shrank since fstat
            got += n;
        }
        // Keeps only the bytes actually read, so a file that shrank gives a shorter array.
        result.bytes.truncate(got);
    }
    ::close(fd);
    // With any problem the bytes are dropped, so a failed read never returns part of a file.
    if (result.problem != FileProblem::None)
        result.bytes.clear();
    return result;
}

QString fileProblemReason(FileProblem problem)
{
    switch (problem) {
    case FileProblem::None:
        return QString();
    case FileProblem::Missing:
        return QStringLiteral("Filen finns inte.");
    case FileProblem::Folder:
        return QStringLiteral("Det är en mapp, inte en fil.");
    case FileProblem::Pipe:
        return QStringLiteral("Det är en namngiven pipa, inte en fil.");
    case FileProblem::Device:
        return QStringLiteral("Det är en enhet, inte en fil.");
    case FileProblem::Socket:
        return QStringLiteral("Det är en sockel, inte en fil.");
    case FileProblem::Unreadable:
        return QStringLiteral("Filen kan inte läsas.");
    case FileProblem::TooLarge:
        return QStringLiteral("Filen är större än någon bild som programmet kan visa.");
    }
    return QString();
}
