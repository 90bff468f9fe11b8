// Writes the program's icon as a PNG for the desktop's icon theme.
#include "core/art.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    return programIcon().pixmap(32, 32).toImage().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
