// The main() of our Qt Test programs: Qt Test's own, plus a bounded wait at the end until every
// other thread of the process has ended. A QThread's wait() returns before the thread has run its
// exit callback, which frees the thread's data; if main() returned first, Qt's thread key would be
// gone, the callback would never run and LeakSanitizer would report the data as leaked.
#pragma once

#include <QDir>
#include <QTest>
#include <chrono>
#include <thread>

namespace kvistra_test {

// Waits until this process is down to its main thread (the kernel's own count: a thread whose
// work has finished may still be leaving), five seconds at most.
inline void waitUntilAlone()
{
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    const auto threads
        = [] { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    while (threads() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
}

// The tests need no screen: started directly, as under ctest, they draw offscreen, unless the
// platform is chosen (QT_QPA_PLATFORM=xcb to watch them on the desktop).
inline void offscreenUnlessChosen()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Returns result once this process is down to its main thread, or after five seconds at most.
inline int whenAlone(int result)
{
    waitUntilAlone();
    return result;
}

}   // namespace kvistra_test

// As QTEST_MAIN (App = QApplication), QTEST_GUILESS_MAIN (App = QCoreApplication): the
// application and the test object are gone, and their threads with them, before the wait.
#define KVISTRA_TEST_MAIN_WITH(TestObject, App)                                                                        \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        int result;                                                                                                    \
        kvistra_test::offscreenUnlessChosen();                                                                         \
        {                                                                                                              \
            App app(argc, argv);                                                                                       \
            app.setAttribute(Qt::AA_Use96Dpi, true);                                                                   \
            TestObject test;                                                                                           \
            QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
            result = QTest::qExec(&test, argc, argv);                                                                  \
        }                                                                                                              \
        return kvistra_test::whenAlone(result);                                                                        \
    }

// As QTEST_APPLESS_MAIN.
#define KVISTRA_TEST_APPLESS_MAIN(TestObject)                                                                          \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        int result;                                                                                                    \
        {                                                                                                              \
            TestObject test;                                                                                           \
            QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
            result = QTest::qExec(&test, argc, argv);                                                                  \
        }                                                                                                              \
        return kvistra_test::whenAlone(result);                                                                        \
    }
