/*
 * Gives the program file's directory, in native separators, ending in exactly one separator.
 */
#include "program_dir.h"

#include <QCoreApplication>
#include <QDir>

QString programDirectoryOf(const QString &directory)
{
    const QChar separator = QDir::separator();
    // Example: "/opt/app" becomes "/opt/app/", while a root "/" is kept as is.
    return directory.endsWith(separator) ? directory : directory + separator;
}

QString programDirectory()
{
    return programDirectoryOf(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}
