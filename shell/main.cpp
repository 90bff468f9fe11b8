// Kvistra: an interactive fractal viewer. The main window is the start-up object.
#include "shell/mdiform1.h"
#include "core/qt_pool.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// --help and --version are answered before any window, so they work without a display. Every
// other argument is left to Qt's own options (-platform, -display ...).
int answerCommandLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Kvistra draws the Zodirebrot set and Julia sets and zooms into them.\n"
        "Mark a rectangle in a drawing with the mouse and press the draw button to draw it magnified."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    parser.parse(arguments);
    if (parser.isSet(version)) {
        std::printf("Kvistra %s\n", KVISTRA_VERSION);
        return 0;
    }
    if (parser.isSet(help)) {
        const QString usage = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("kvistra"));
        std::fputs(usage.toLocal8Bit().constData(), stdout);
        return 0;
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int answered = answerCommandLine(argc, argv); answered >= 0)
        return answered;
    const bool haveDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
    if (!haveDisplay) {
        std::fputs("Kvistra: no display is available (DISPLAY is not set); start it on a desktop.\n", stderr);
        return 1;
    }
    // The design places two top-level windows side by side, which a Wayland desktop does not let
    // a program do: where an X server is at hand too (XWayland), use it, unless the user chose.
    bool platformChosen = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    for (int i = 1; i < argc; ++i)
        platformChosen = platformChosen || std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0;
    if (!platformChosen && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    if (!keepQtPoolThreads()) {
        // Qt would wait for ever on the first large fill, and on its pool again when it ends.
        std::fputs("Kvistra: the system lets the program start no threads; it cannot run.\n", stderr);
        std::_Exit(1);
    }
    MDIForm1 main;
    main.MDIForm_Load();
    return app.exec();
}
