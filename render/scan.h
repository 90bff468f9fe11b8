// The one scan loop behind all six renderers: rows top to bottom, columns left to right, and
// after every row a yield to the interface and the stop test; committed rows are refreshed on
// screen together, within a few milliseconds, and all at once when the drawing ends or stops.
#pragma once
#include "kernel/kernel_api.h"
#include "logic/pixel_grid.h"

#include <cstdint>
#include <functional>

class FractalForm;

struct ScanParameters : PixelGrid {
    TPWZodireFn zodire = nullptr;   // exactly one of the two count functions is set
    TPWJuliaFn julia = nullptr;
    TPWZodireRowFn zodireRow = nullptr;   // the row exports, where the libraries have them
    TPWJuliaRowFn juliaRow = nullptr;
    double juliaRe = 0, juliaIm = 0;
    int32_t limit = 0;
    const int32_t *colourTable = nullptr;       // colour value of every count 0..limit
    std::function<int32_t(int32_t)> colourOf;   // colour of a count outside 0..limit; safe on any thread

    int32_t colour(int32_t n) const { return n >= 0 && n <= limit ? colourTable[n] : colourOf(n); }
    // The count of one point.
    int32_t count(double x, double y) const
    {
        return isJulia() ? juliaCount(julia(x, y, juliaRe, juliaIm, limit)) : zodire(x, y, limit);
    }
    bool isJulia() const { return zodire == nullptr; }
    bool hasRowExport() const { return isJulia() ? juliaRow != nullptr : zodireRow != nullptr; }
    // The counts of columns first .. first + n - 1 of row r from the row export, each what count()
    // gives for its pixel; false when the export reports a failure.
    bool countRowByExport(int32_t r, int32_t first, int32_t n, int32_t *counts) const
    {
        if (isJulia())
            return juliaRow(xMin, xMax, size - 1, rowY(r), juliaRe, juliaIm, first, n, limit, counts) == 0;
        return zodireRow(xMin, xMax, size - 1, rowY(r), first, n, limit, counts) == 0;
    }
};

// Draws into window through TargetDC. With a row export, rows are counted ahead on worker
// threads and committed here in order; without one, pixel by pixel through the count function.
// True when every row was drawn; false when a stop request (which it clears) or the loss of the
// window ended the drawing after a row.
bool runScan(const ScanParameters &scan, FractalForm &window);
