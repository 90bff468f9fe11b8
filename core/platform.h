// The platform layer: the few things the system asks of the desktop that a test must be able to
// answer itself (a modal message box or input box would block an unattended test run).
#pragma once
#include "logic/memory_room.h"

#include <QString>
#include <functional>

class QWidget;

namespace platform {

struct InputAnswer {
    bool accepted = false;
    QString text;
};

struct Hooks {
    std::function<void(const QString &text)> messageBox;
    std::function<InputAnswer(const QString &prompt, const QString &title)> inputBox;
    std::function<void()> beep;
    std::function<void()> yield;
    std::function<void(bool busy)> busyPointer;
    std::function<void()> endProgram;
    std::function<MemoryRoom()> memoryRoom;
    // The library file a declared import of functionName from libraryFile loads (by default the
    // declared one; a test may point an import at another file beside the program).
    std::function<QString(const QString &libraryFile, const QString &functionName)> importLibrary;
};

// The hooks in force; tests replace members and restore them with installDefaults().
Hooks &hooks();
void installDefaults();

// Message box with only an OK button, titled "Kvistra". Modal boxes show the normal pointer, even
// during busy work, and the time they wait for the user is counted in modalWaitMs().
void messageBox(const QString &text);
// Modal input box; a cancel gives accepted = false and empty text.
InputAnswer inputBox(const QString &prompt, const QString &title);
// Milliseconds spent waiting in modal boxes since the start: work timed across a box leaves it out.
qint64 modalWaitMs();
void beep();
// Lets pending interface events run (a drawing calls this after every row).
void yieldEvents();
// Ends the program: its event loop returns as soon as the running handler has unwound.
void endProgram();
// The memory the program may still take (the system's and its cgroup's figures).
MemoryRoom memoryRoom();
// The library file a declared import loads.
QString importLibrary(const QString &libraryFile, const QString &functionName);

// Holds the application-wide busy pointer for its lifetime, on every way out of a scope; nested
// holders share one.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

}   // namespace platform
