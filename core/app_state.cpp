#include "app_state.h"

AppState App;

void setStartValues(AppState &state)
{
    state.XMin = -2.5;
    state.ColorMode = 1;
    state.FractalKind = 1;
    state.XMax = 0.5;
    state.YMin = -1.5;
    state.YMax = 1.5;
    state.ImageSize = 200;
    state.ZoomFactor = 2;
}
