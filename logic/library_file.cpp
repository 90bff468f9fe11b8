/*
 * Checks a kernel library without loading it: libraryFileProblem opens the path without blocking,
 * and judge reads the ELF header and each program header through readAt, comparing class, byte
 * order, type and machine with the running program's own. A mismatch is NotLoadable, and a header
 * table or loadable segment reaching past the file's size is Cut. libraryProblemReason turns the
 * verdict into the sentence shown.
 */
#include "library_file.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);

// Loops because pread may return fewer bytes than asked; end of file (0) or an error gives false,
// so a short file never passes as a whole header.
bool readAt(int fd, void *into, size_t bytes, off_t offset)
{
    size_t got = 0;
    while (got < bytes) {
        const ssize_t n = ::pread(fd, static_cast<char *>(into) + got, bytes - got, offset + off_t(got));
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

// The machine this program runs as: a library for another one cannot be loaded into it.
int ownMachine()
{
    Header own{};
    const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    // The running executable's own header; -1 when it cannot be read.
    const bool read = fd >= 0 && readAt(fd, &own, sizeof own, 0);
    if (fd >= 0)
        ::close(fd);
    return read ? own.e_machine : -1;
}

LibraryProblem judge(int fd)
{
    struct stat status { };
    if (::fstat(fd, &status) != 0 || status.st_size < 0)
        return LibraryProblem::NotLoadable;
    const auto size = static_cast<unsigned long long>(status.st_size);
    Header header{};
    // A file smaller than the header reads only its size in bytes, and the rest of header stays
    // zero from its value initialisation.
    if (!readAt(fd, &header, std::min<size_t>(sizeof header, size), 0))
        return LibraryProblem::NotLoadable;
    if (size < sizeof header)   // an ELF file cut inside its own header is a cut library
        return size >= SELFMAG && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 ? LibraryProblem::Cut
                                                                                    : LibraryProblem::NotLoadable;
    const bool littleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != (sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32)
        || header.e_ident[EI_DATA] != (littleEndian ? ELFDATA2LSB : ELFDATA2MSB) || header.e_type != ET_DYN
        || header.e_phentsize != sizeof(ProgramHeader) || header.e_phnum == 0)
        return LibraryProblem::NotLoadable;
    // A machine of -1 skips this test instead of refusing every library.
    if (const int machine = ownMachine(); machine >= 0 && header.e_machine != machine)
        return LibraryProblem::NotLoadable;
    // Every count below is at most 64 bits wide and compared without overflow.
    const unsigned long long headersEnd = header.e_phoff + 1ull * header.e_phnum * sizeof(ProgramHeader);
    // With 64-bit program headers of 56 bytes, e_phoff 64 and e_phnum 3 end at 232, so a 200-byte
    // file is Cut.
    if (header.e_phoff > size || headersEnd > size)
        return LibraryProblem::Cut;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ProgramHeader segment{};
        if (!readAt(fd, &segment, sizeof segment, off_t(header.e_phoff + i * sizeof(ProgramHeader))))
            return LibraryProblem::Cut;
        // p_filesz is compared with size - p_offset only after p_offset <= size holds, so no sum
        // can overflow; segments of other types are not checked.
        if (segment.p_type == PT_LOAD && (segment.p_offset > size || segment.p_filesz > size - segment.p_offset))
            return LibraryProblem::Cut;
    }
    return LibraryProblem::None;
}

}   // namespace

LibraryProblem libraryFileProblem(const QString &path)
{
    // Opened without waiting, as every file the program reads: whoever put a pipe here gets the
    // loader's own refusal later, never a wait.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return LibraryProblem::NotLoadable;
    const LibraryProblem problem = judge(fd);
    ::close(fd);
    return problem;
}

QString libraryProblemReason(LibraryProblem problem)
{
    switch (problem) {
    case LibraryProblem::None:
        return QString();
    case LibraryProblem::NotLoadable:
        return QStringLiteral("Filen är skadad eller inget bibliotek som programmet kan ladda.");
    case LibraryProblem::Cut:
        return QStringLiteral("Filen är skadad: den slutar innan biblioteket den beskriver gör det.");
    }
    return QString();
}
