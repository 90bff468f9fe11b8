// What the renderers and the draw command ask of the windows above them: a view window in a
// slot, and the draw button's caption. The main window answers and sets App.host at start-up.
#pragma once
#include <cstdint>

class FractalForm;
class QString;

class WindowHost {
public:
    // The view window of slot n; an empty slot gets a new window, hidden, in the workspace.
    virtual FractalForm *viewWindow(int32_t n) = 0;
    virtual void setDrawButtonCaption(const QString &caption) = 0;

protected:
    ~WindowHost() = default;
};
