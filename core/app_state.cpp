/*
 * Holds the process-wide state record, which stays zero until setStartValues gives it the start
 * view, colours, kind, image size and zoom.
 */
#include "app_state.h"

AppState App;

void setStartValues(AppState &state)
{
    state.XMin = StartView::XMin;
    state.ColorMode = kvistra::ColoursBlackWhite;
    state.FractalKind = kvistra::KindZodirebrot;
    state.XMax = StartView::XMax;
    state.YMin = StartView::YMin;
    state.YMax = StartView::YMax;
    state.ImageSize = 200;
    state.ZoomFactor = 2;
}
