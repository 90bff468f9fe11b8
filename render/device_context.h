// The device context the renderers plot through: a small handle onto a view window's backing
// image. The handle is the window's number, so a handle never outlives what it names.
#pragma once
#include "logic/colour_map.h"

#include <QRgb>
#include <cstdint>

class QImage;
class FractalForm;

// The handle of a view window's drawing surface (0 for none).
int32_t GetDC(const FractalForm *window);

// Plots one pixel; colour is red + 256 green + 65536 blue. Points outside the image are ignored.
void SetPixel(int32_t dc, int32_t x, int32_t y, int32_t colour);

// The image behind a handle, or nullptr.
QImage *imageOf(int32_t dc);

// A colour value as the backing image stores it.
inline QRgb rgbOfColourValue(int32_t colour) { return qRgb(redOf(colour), greenOf(colour), blueOf(colour)); }
