// AppState: the one record of shared state. Everything runs on the interface thread, so it
// needs no lock; handlers that run inside a drawing's per-row yield see it as the drawing left it.
#pragma once
#include "logic/colour_map.h"
#include "logic/pixel_grid.h"

#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>

class FractalForm;
class MDIForm1;
class Form1;
class WindowHost;

// The designed constants, always written with their namespace (kvistra::True): beside a header
// that defines True and False as macros, as X11's Xlib.h does, such a name fails to compile
// instead of silently meaning 1.
namespace kvistra {
constexpr int32_t True = -1;   // flags hold -1 for True and 0 for False
constexpr int32_t False = 0;
constexpr int MaxWindows = 64;

// The codes FractalKind holds; those of ColorMode are kColourModes' (logic/colour_map.h).
constexpr int32_t KindZodirebrot = 1;
constexpr int32_t KindJulia = 2;
}   // namespace kvistra

struct AppState {
    int32_t StopRequested = 0;   // flag: stop the running drawing after its row
    int16_t Drawing = 0;         // flag: a drawing is being set up or rendered
    std::array<QPointer<FractalForm>, kvistra::MaxWindows + 1> ViewWindows{};   // slot n: window n; slot 0 unused
    double SavedViews[kvistra::MaxWindows + 1][5] = {};                         // row n: (n,1) XMin .. (n,4) YMax
    int32_t TargetDC = 0;                            // device context of the window being drawn (0 = none)
    int32_t WindowCount = 0;                         // view windows created since start-up, 0..64
    int32_t CurrentWindow = 0;                       // the window being drawn, or the one last activated
    int32_t ColorMode = 0;                           // a code of kColourModes: 1 black and white, 16, 256 palette
    int32_t ZoomFactor = 0;                          // 2, 4 or 8
    int32_t ImageSize = 0;                           // side of the next image in pixels, 100..9999
    int32_t FractalKind = 0;                         // 1 Zodirebrot, 2 Julia
    QString PaletteFile;                             // full path of the chosen palette file
    int32_t Palette[257][4] = {};                    // row k: (k,1) red, (k,2) green, (k,3) blue; row 0 stays 0
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0;   // view of the next drawing
    int32_t AnchorX = 0;                             // centre of the selection marker last drawn
    double AnchorY = 0;
    double JuliaRe = 0, JuliaIm = 0;   // the Julia constant of the current drawing

    // The main window and the parameter dialog exist once each and are addressed by name; the
    // floors below them reach what they need of the windows through host, which the main window
    // sets at start-up.
    QPointer<MDIForm1> mainWindow;
    QPointer<Form1> dialog;
    WindowHost *host = nullptr;
};

// Whether the chosen kind is the Julia set.
inline bool isJulia(const AppState &state) { return state.FractalKind == kvistra::KindJulia; }

// The process-wide record, zero until the main window's load sets the start values.
extern AppState App;

// Sets the start values of a run (the main window's load does this once).
void setStartValues(AppState &state);
