// A started program for widget tests: the real main window and dialog, offscreen, with the
// platform's modal boxes, beep, busy pointer and program end answered here.
#pragma once
#include "dialog/choice_box.h"
#include "dialog/form1.h"
#include "core/app_state.h"
#include "shell/mdiform1.h"
#include "core/platform.h"
#include "dialog/threed.h"
#include "dialog/thumbnail.h"
#include "support.h"
#include "view/fractalform.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QStringList>
#include <deque>
#include <functional>

struct Harness {
    QStringList messages;
    int beeps = 0;
    int busyDepth = 0;
    int busyPeak = 0;
    int ends = 0;
    int yields = 0;
    QStringList inputTitles;
    std::deque<platform::InputAnswer> answers;          // given to the input box in turn
    std::function<void(int yieldNumber)> duringYield;   // runs inside every yield
    MemoryRoom memory;                                  // what the memory check is told (nothing known)
    MDIForm1 *main = nullptr;

    explicit Harness(bool start = true)
    {
        App = AppState{};
        auto &h = platform::hooks();
        h.messageBox = [this](const QString &text) { messages << text; };
        h.inputBox = [this](const QString &, const QString &title) {
            inputTitles << title;
            platform::InputAnswer a;
            if (!answers.empty()) {
                a = answers.front();
                answers.pop_front();
            }
            return a;
        };
        h.beep = [this] { ++beeps; };
        h.busyPointer = [this](bool busy) {
            busyDepth += busy ? 1 : -1;
            busyPeak = std::max(busyPeak, busyDepth);
        };
        h.endProgram = [this] { ++ends; };
        h.memoryRoom = [this] { return memory; };
        h.yield = [this] {
            ++yields;
            QCoreApplication::processEvents();
            if (duringYield)
                duringYield(yields);
        };
        if (start) {
            main = new MDIForm1;
            main->MDIForm_Load();
        }
    }
    ~Harness()
    {
        duringYield = nullptr;
        delete main;
        platform::installDefaults();
        App = AppState{};
    }
    Form1 *dialog() const { return App.dialog; }
    FractalForm *window(int n) const { return App.ViewWindows[n]; }
    QMdiArea *workspace() const { return main->findChild<QMdiArea *>(); }

    // A press of the draw button, as a click would make it.
    void press() { dialog()->Command3D1->click(); }
    // Starts a drawing with the given choices and lets it finish.
    void draw(int size = 100)
    {
        App.ImageSize = size;
        press();
    }
};
