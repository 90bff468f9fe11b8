// What the renderers and the dialog ask of the windows above them: a view window in a slot, the
// draw button's caption, and the next image's memory. The main window answers and sets App.host
// at start-up.
#pragma once
#include <QString>
#include <cstdint>

class FractalForm;

// The draw button's caption is the draw command's state: a drawing runs while it reads "STOP".
inline QString drawCaption() { return QStringLiteral("RITA FRACTAL"); }
inline QString stopCaption() { return QStringLiteral("STOP"); }

class WindowHost {
public:
    // The view window of slot n; an empty slot gets a new window, hidden, in the workspace.
    virtual FractalForm *viewWindow(int32_t n) = 0;
    virtual void setDrawButtonCaption(const QString &caption) = 0;
    // The user chose the size of the next image (App.ImageSize): its memory may be made ready.
    virtual void imageSizeChosen() = 0;

protected:
    ~WindowHost() = default;
};
