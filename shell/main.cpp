// Kvistra: an interactive fractal viewer. The main window is the start-up object.
#include "shell/mdiform1.h"
#include "core/qt_pool.h"
#include "core/swedish_texts.h"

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
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    parser.parse(arguments);
    if (parser.isSet(version)) {
        std::printf("Kvistra %s\n", KVISTRA_VERSION);
        return 0;
    }
    if (parser.isSet(help)) {
        // Written out here: Qt's own help texts would need an application to be translated.
        std::fputs("Användning: kvistra [flaggor]\n"
                   "Kvistra ritar Zodirebrotmängden och Juliamängder och zoomar in i dem.\n"
                   "Markera en rektangel i en ritning med musen och tryck på ritknappen för att rita\n"
                   "den förstorad i ett nytt fönster.\n"
                   "\n"
                   "Flaggor:\n"
                   "  -h, --help     Visa den här hjälpen och avsluta.\n"
                   "  -v, --version  Visa versionen och avsluta.\n",
                   stdout);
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
    if (!installSwedishQtTexts(app))
        std::fputs("Kvistra: Qt's Swedish texts (qt_sv) were not found; some of Qt's own texts stay English.\n",
                   stderr);
    MDIForm1 main;
    main.MDIForm_Load();
    return app.exec();
}
