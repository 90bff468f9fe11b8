#include "draw_command.h"

#include "choice_box.h"
#include "form1.h"
#include "threed.h"
#include "core/app_state.h"
#include "core/platform.h"
#include "logic/memory_room.h"
#include "logic/number_text.h"
#include "render/module1.h"
#include "render/window_host.h"
#include "view/fractalform.h"

#include <QElapsedTimer>

namespace {

// Window n shows the view of the next drawing: its SavedViews row keeps it for zoom selections.
void saveView(int32_t n)
{
    App.SavedViews[n][1] = App.XMin;
    App.SavedViews[n][2] = App.XMax;
    App.SavedViews[n][3] = App.YMin;
    App.SavedViews[n][4] = App.YMax;
}

}   // namespace

void runDrawCommand(Form1 &dialog)
{
    // A press that was queued behind Exit or the closing of the windows starts nothing.
    if (dialog.isUnloaded())
        return;
    SSCommand *button = dialog.Command3D1;
    // The caption is the command's state.
    if (button->caption() == stopCaption()) {
        App.StopRequested = kvistra::True;
        button->setCaption(drawCaption());
        return;
    }
    // A start that arrives in the same yield as a stop press would nest a second drawing inside
    // the stopping one: one drawing at a time.
    if (App.Drawing == kvistra::True) {
        platform::beep();
        return;
    }
    button->setCaption(stopCaption());
    App.StopRequested = kvistra::False;

    const int32_t n = App.WindowCount + 1;
    if (n > kvistra::MaxWindows) {
        platform::messageBox(QStringLiteral("För många Fönster öppnade"));
        return;
    }
    App.WindowCount = n;
    App.CurrentWindow = n;
    App.Drawing = kvistra::True;

    FractalForm *window = App.host->viewWindow(n);
    window->show();
    window->Tag = QString::number(n);
    const bool julia = dialog.Combo2->isVisibleTo(&dialog);
    window->setWindowTitle((julia ? QStringLiteral("Fractal Julia ") : QStringLiteral("Fractal Zodirebrot "))
                           + QString::number(n));
    saveView(n);

    // The image must fit in the memory the program may still take (the rows counted ahead are
    // counted into the image itself): an image the system only pretends to have would bring the
    // out-of-memory killer later, and every window drawn so far would be lost with it. Memory the
    // window holds ready for the image is taken already: the room lacks it, so the need does too.
    const ColourMode *colours = colourModeOf(App.ColorMode);
    const int64_t needed = drawingBytes(App.ImageSize, 0, colours && colours->paletteFile);
    const bool fits = fitsInMemory(needed - window->readyImageBytes(App.ImageSize), platform::memoryRoom());
    if (fits)
        window->setClientPixels(App.ImageSize, App.ImageSize);
    if (!fits || !window->hasBackingImage()) {
        platform::messageBox(QStringLiteral("Bilden på %1 × %1 bildpunkter behöver %2 MB och får inte plats i minnet: "
                                            "det finns inte tillräckligt med ledigt minne.")
                                 .arg(App.ImageSize)
                                 .arg((needed + (1 << 20) - 1) >> 20));
        window->setClientPixels(1, 1);
        App.Drawing = kvistra::False;
        button->setCaption(drawCaption());
        return;
    }

    // Monotonic, so a drawing across midnight shows its true seconds; a message box the drawing
    // raised waited for the user, not for the program, and is left out.
    QElapsedTimer clock;
    clock.start();
    const qint64 waitedBefore = platform::modalWaitMs();
    const Renderer renderer = rendererFor(App.FractalKind, App.ColorMode);
    if (renderer && isJulia(App)) {
        App.JuliaRe = readNumber(dialog.Combo2->currentText());
        App.JuliaIm = readNumber(dialog.Combo3->currentText());
        // The start-up view becomes the square of side 3 around -c, where the Julia set lies.
        if (App.XMin == StartView::XMin && App.XMax == StartView::XMax && App.YMin == StartView::YMin
            && App.YMax == StartView::YMax) {
            App.XMin = -1.5 - App.JuliaRe;
            App.XMax = 1.5 - App.JuliaRe;
            App.YMin = -1.5 - App.JuliaIm;
            App.YMax = 1.5 - App.JuliaIm;
            saveView(n);
        }
    }
    if (renderer) {
        platform::BusyPointer busy;
        renderer();
    }
    const qint64 seconds = (clock.elapsed() - (platform::modalWaitMs() - waitedBefore)) / 1000;

    // A dialog closed during the drawing stays closed: the program is ending.
    if (!dialog.isUnloaded()) {
        dialog.setWindowTitle(QStringLiteral("     ") + QString::number(seconds) + QStringLiteral("  sek"));
        // Brought to the front also from the task bar: a dialog minimised during the drawing is
        // restored first.
        dialog.setWindowState(dialog.windowState() & ~Qt::WindowMinimized);
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
    }
    App.Drawing = kvistra::False;
}
