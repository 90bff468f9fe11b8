#pragma once
#include <QString>

// The directory of the program file with one trailing separator: palettes and the kernel
// libraries sit there. A directory that already ends in the separator (the root) is kept as is.
QString programDirectory();
QString programDirectoryOf(const QString &directory);
