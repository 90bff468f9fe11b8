// Kvistra: an interactive fractal viewer. The main window is the start-up object.
#include "shell/mdiform1.h"
#include "core/qt_pool.h"
#include "core/swedish_texts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibrary>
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

// The display Qt will be asked to open answers: Qt itself ends the program with an abort when it
// cannot connect. Asked through the same client libraries Qt uses, loaded only for this question.
bool displayAnswers(const QByteArray &platform, const char *displayName)
{
    if (platform.startsWith("xcb")) {
        QLibrary xcb(QStringLiteral("xcb"), 1);
        using Connect = void *(*)(const char *, int *);
        using HasError = int (*)(void *);
        using Disconnect = void (*)(void *);
        auto connect = reinterpret_cast<Connect>(xcb.resolve("xcb_connect"));
        auto hasError = reinterpret_cast<HasError>(xcb.resolve("xcb_connection_has_error"));
        auto disconnect = reinterpret_cast<Disconnect>(xcb.resolve("xcb_disconnect"));
        if (!connect || !hasError || !disconnect)
            return true;   // no client library to ask: Qt will say what it finds
        void *connection = connect(displayName, nullptr);
        const bool answers = hasError(connection) == 0;
        disconnect(connection);
        return answers;
    }
    if (platform.startsWith("wayland")) {
        QLibrary wayland(QStringLiteral("wayland-client"), 0);
        using Connect = void *(*)(const char *);
        using Disconnect = void (*)(void *);
        auto connect = reinterpret_cast<Connect>(wayland.resolve("wl_display_connect"));
        auto disconnect = reinterpret_cast<Disconnect>(wayland.resolve("wl_display_disconnect"));
        if (!connect || !disconnect)
            return true;
        void *display = connect(nullptr);
        if (display)
            disconnect(display);
        return display != nullptr;
    }
    return true;   // offscreen and the other platforms need no server
}

// The value following the option in the arguments ("-platform xcb"), or nullptr.
const char *argumentAfter(int argc, char *argv[], const char *option, const char *longOption)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], option) == 0 || std::strcmp(argv[i], longOption) == 0)
            return argv[i + 1];
    return nullptr;
}

}   // namespace

int main(int argc, char *argv[])
{
    if (const int answered = answerCommandLine(argc, argv); answered >= 0)
        return answered;
    const bool haveDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
    if (!haveDisplay) {
        std::fputs("Kvistra: ingen skärm finns (DISPLAY är inte satt); starta programmet på ett skrivbord.\n", stderr);
        return 1;
    }
    // The design places two top-level windows side by side, which a Wayland desktop does not let
    // a program do: where an X server is at hand too (XWayland), use it, unless the user chose.
    const char *platformArgument = argumentAfter(argc, argv, "-platform", "--platform");
    if (!platformArgument && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    const QByteArray platform = platformArgument       ? QByteArray(platformArgument)
        : qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM")
                                                       : QByteArray("wayland");
    const char *displayName = argumentAfter(argc, argv, "-display", "--display");
    if (!displayAnswers(platform, displayName)) {
        const QByteArray shown = displayName ? QByteArray(displayName)
            : platform.startsWith("xcb")     ? qgetenv("DISPLAY")
                                             : qgetenv("WAYLAND_DISPLAY");
        std::fprintf(stderr, "Kvistra: skärmen \"%s\" svarar inte; starta programmet på ett skrivbord som är igång.\n",
                     shown.isEmpty() ? "wayland-0" : shown.constData());
        return 1;
    }
    // A desktop shell ties the windows to the launcher by this name (the Wayland app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kvistra.Kvistra"));
    QApplication app(argc, argv);
    if (!keepQtPoolThreads()) {
        // Qt would wait for ever on the first large fill, and on its pool again when it ends.
        std::fputs("Kvistra: systemet låter programmet starta inga trådar; det kan inte köras.\n", stderr);
        std::_Exit(1);
    }
    if (!installSwedishQtTexts(app))
        std::fputs("Kvistra: Qts svenska texter (qt_sv) hittades inte; en del av Qts egna texter förblir engelska.\n",
                   stderr);
    MDIForm1 main;
    main.MDIForm_Load();
    return app.exec();
}
