#include "platform.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMessageBox>
#include <fstream>
#include <memory>
#include <sstream>

namespace platform {

namespace {

const QString kTitle = QStringLiteral("Kvistra");

// A box belongs to the window the user was working in (the dialog or the main window), so every
// desktop, Wayland's included, places it over that window and keeps it in front of it.
QWidget *ownerWindow() { return QApplication::activeWindow(); }

Hooks defaultHooks()
{
    Hooks h;
    h.messageBox = [](const QString &text) {
        QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok, ownerWindow());
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
    };
    h.inputBox = [](const QString &prompt, const QString &title) {
        QInputDialog dialog(ownerWindow());
        dialog.setWindowTitle(title);
        dialog.setLabelText(prompt);
        dialog.setTextValue(QString());
        InputAnswer answer;
        answer.accepted = dialog.exec() == QDialog::Accepted;
        if (answer.accepted)
            answer.text = dialog.textValue();
        return answer;
    };
    h.beep = [] { QApplication::beep(); };
    // A drawing yields after every row, thousands of times a second; looked at that often the
    // event queue is almost always empty, and every look is a pass through the event loop. So
    // the queue is looked at when a millisecond has passed since the last look, and a yield
    // before that returns at once: nothing waits longer than that, and the caller's own test
    // after the yield (the stop button's flag) runs every time.
    h.yield = [last = std::make_shared<QElapsedTimer>()] {
        if (last->isValid() && last->nsecsElapsed() < 1000000)
            return;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        last->start();
    };
    h.busyPointer = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    h.endProgram = [] { QCoreApplication::exit(0); };
    h.importLibrary = [](const QString &libraryFile, const QString &) { return libraryFile; };
    h.memoryRoom = [] {
        return readMemoryRoom([](const std::string &path) -> std::optional<std::string> {
            std::ifstream file(path);
            if (!file)
                return std::nullopt;
            std::ostringstream text;
            text << file.rdbuf();
            if (file.bad())
                return std::nullopt;
            return text.str();
        });
    };
    return h;
}

// The busy pointer is shown while at least one BusyPointer lives.
int busyHolders = 0;
// Milliseconds spent waiting for the user in modal boxes, since the start.
qint64 modalWaitTotal = 0;

// Around a modal box: the normal pointer while the user reads or types, and the time the box
// waits counted apart, so it is never shown as the program's work.
class ModalWait {
public:
    ModalWait() : m_busy(busyHolders > 0)
    {
        if (m_busy)
            hooks().busyPointer(false);
        m_clock.start();
    }
    ~ModalWait()
    {
        modalWaitTotal += m_clock.elapsed();
        if (m_busy)
            hooks().busyPointer(true);
    }
    ModalWait(const ModalWait &) = delete;
    ModalWait &operator=(const ModalWait &) = delete;

private:
    bool m_busy;
    QElapsedTimer m_clock;
};

}   // namespace

Hooks &hooks()
{
    static Hooks current = defaultHooks();
    return current;
}

void installDefaults() { hooks() = defaultHooks(); }

void messageBox(const QString &text)
{
    ModalWait wait;
    hooks().messageBox(text);
}

InputAnswer inputBox(const QString &prompt, const QString &title)
{
    ModalWait wait;
    return hooks().inputBox(prompt, title);
}

qint64 modalWaitMs() { return modalWaitTotal; }
void beep() { hooks().beep(); }
void yieldEvents() { hooks().yield(); }
void endProgram() { hooks().endProgram(); }
MemoryRoom memoryRoom() { return hooks().memoryRoom(); }
QString importLibrary(const QString &libraryFile, const QString &functionName)
{
    return hooks().importLibrary(libraryFile, functionName);
}

BusyPointer::BusyPointer()
{
    if (busyHolders++ == 0)
        hooks().busyPointer(true);
}

BusyPointer::~BusyPointer()
{
    if (--busyHolders == 0)
        hooks().busyPointer(false);
}

}   // namespace platform
