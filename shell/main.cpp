// Kvistra: an interactive fractal viewer. The main window is the start-up object.
#include "shell/mdiform1.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    const bool haveDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
    if (!haveDisplay) {
        std::fputs("Kvistra: no display is available (DISPLAY is not set); start it on a desktop.\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    MDIForm1 main;
    main.MDIForm_Load();
    return app.exec();
}
