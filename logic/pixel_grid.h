// Where the pixels of a square image lie in the complex plane, the view of the first drawing, and
// how a count read from the Julia library is taken.
#pragma once
#include <cstdint>

struct PixelGrid {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int32_t size = 0;   // pixels a side; column and row N = size - 1 lie on the far edges

    // The point of row r and column c: the difference first, times the index, divided by N,
    // then the minimum added (the order the kernels' row exports use too).
    double rowY(int32_t r) const { return (yMax - yMin) * r / (size - 1) + yMin; }
    double columnX(int32_t c) const { return (xMax - xMin) * c / (size - 1) + xMin; }
};

// The view of the first drawing: the whole Zodirebrot set.
struct StartView {
    static constexpr double XMin = -2.5, XMax = 0.5, YMin = -1.5, YMax = 1.5;
};

// The Julia library's count is read as its low 16 bits, signed.
constexpr int32_t juliaCount(int32_t returned) { return int16_t(returned); }
