// A kernel library is judged by its ELF header before the loader is given it. The loader maps
// each loadable segment as the program headers describe it; where a cut file ends before a
// segment does, the mapping reaches past the end of the file, and the loader's first write there
// ends the program (SIGBUS) with every window in it.
#pragma once
#include <QString>

enum class LibraryProblem { None, NotLoadable, Cut };

// Whether the file at path is a shared library of this program's kind (class, byte order,
// machine) whose program headers and loadable segments all lie inside the file.
LibraryProblem libraryFileProblem(const QString &path);

// The reason shown to the user, a Swedish sentence; empty for None.
QString libraryProblemReason(LibraryProblem problem);
