#include "platform.h"

#include <QApplication>
#include <QCursor>
#include <QInputDialog>
#include <QMessageBox>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

const QString kTitle = QStringLiteral("Kvistra");

Hooks defaultHooks()
{
    Hooks h;
    h.messageBox = [](const QString &text) {
        QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
    };
    h.inputBox = [](const QString &prompt, const QString &title) {
        QInputDialog dialog;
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
    h.yield = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    h.busyPointer = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    h.endProgram = [] { QCoreApplication::exit(0); };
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

} // namespace

Hooks &hooks()
{
    static Hooks current = defaultHooks();
    return current;
}

void installDefaults() { hooks() = defaultHooks(); }

void messageBox(const QString &text) { hooks().messageBox(text); }
InputAnswer inputBox(const QString &prompt, const QString &title) { return hooks().inputBox(prompt, title); }
void beep() { hooks().beep(); }
void yieldEvents() { hooks().yield(); }
void endProgram() { hooks().endProgram(); }
MemoryRoom memoryRoom() { return hooks().memoryRoom(); }

BusyPointer::BusyPointer() { hooks().busyPointer(true); }
BusyPointer::~BusyPointer() { hooks().busyPointer(false); }

} // namespace platform
