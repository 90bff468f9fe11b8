// Files the user names (palette files) and the kernel libraries are read only when they are
// regular files: a named pipe or a device would block the interface thread in open() or read()
// for as long as nobody writes to it.
#pragma once
#include <QByteArray>
#include <QString>

enum class FileProblem { None, Missing, Folder, Pipe, Device, Socket, Unreadable, TooLarge };

struct FileRead {
    FileProblem problem = FileProblem::None;
    QByteArray bytes;
};

// What stands at path after following links, without opening it.
FileProblem regularFileProblem(const QString &path);

// Reads at most maxBytes from the start of the regular file at path. Never blocks: the file is
// opened without waiting and judged by the descriptor it gave, so a file swapped for a pipe
// between the check and the open is refused all the same. With largestFile, a longer file is
// refused by its size (TooLarge) before anything is read.
FileRead readRegularFile(const QString &path, qint64 maxBytes, qint64 largestFile = -1);

// The reason shown to the user, a Swedish sentence ("Filen finns inte."); empty for None.
QString fileProblemReason(FileProblem problem);
