/*
 * Turns a view window's number into its backing image and writes single pixels into it. Handles
 * outside 1 .. MaxWindows, windows that are gone and points off the image are ignored.
 */
#include "device_context.h"

#include "core/app_state.h"
#include "view/fractalform.h"

#include <QImage>

int32_t GetDC(const FractalForm *window) { return window ? window->number() : 0; }

QImage *imageOf(int32_t dc)
{
    if (dc < 1 || dc > kvistra::MaxWindows)
        return nullptr;
    FractalForm *window = App.ViewWindows[dc];
    return window ? &window->backingImage() : nullptr;
}

void SetPixel(int32_t dc, int32_t x, int32_t y, int32_t colour)
{
    QImage *image = imageOf(dc);
    if (!image || x < 0 || y < 0 || x >= image->width() || y >= image->height())
        return;
    reinterpret_cast<QRgb *>(image->scanLine(y))[x] = rgbOfColourValue(colour);
}
