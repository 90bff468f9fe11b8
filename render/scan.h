// The one scan loop behind all six renderers: rows top to bottom, columns left to right, and
// after every row a refresh of that row, a yield to the interface and the stop test.
#pragma once
#include "kernel_api.h"

#include <cstdint>
#include <functional>

class FractalForm;

struct ScanParameters {
    TPWZodireFn zodire = nullptr;   // exactly one of the two count functions is set
    TPWJuliaFn julia = nullptr;
    TPWZodireRowFn zodireRow = nullptr;   // the row exports, where the libraries have them
    TPWJuliaRowFn juliaRow = nullptr;
    double juliaRe = 0, juliaIm = 0;
    int32_t limit = 0;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    int32_t size = 0;                       // ImageSize, read once at the start
    const int32_t *colourTable = nullptr;   // colour value of every count 0..limit
    std::function<int32_t(int32_t)> colourOf;   // colour of a count outside 0..limit

    int32_t colour(int32_t n) const { return n >= 0 && n <= limit ? colourTable[n] : colourOf(n); }
    // The count of one point; a Julia count is read as its low 16 bits, signed.
    int32_t count(double x, double y) const
    {
        return zodire ? zodire(x, y, limit) : int16_t(julia(x, y, juliaRe, juliaIm, limit));
    }
    // The point of row r and column c: the difference first, times the index, divided by N,
    // then the minimum added.
    bool hasRowExport() const { return zodire ? zodireRow != nullptr : juliaRow != nullptr; }
    // The counts of a whole row from the row export, each what count() gives for its pixel.
    void countRow(int32_t r, int32_t *counts) const
    {
        if (zodireRow && zodire)
            zodireRow(xMin, xMax, size - 1, rowY(r), 0, size, limit, counts);
        else
            juliaRow(xMin, xMax, size - 1, rowY(r), juliaRe, juliaIm, 0, size, limit, counts);
    }
    double rowY(int32_t r) const { return (yMax - yMin) * r / (size - 1) + yMin; }
    double columnX(int32_t c) const { return (xMax - xMin) * c / (size - 1) + xMin; }
};

// Draws into window through TargetDC. With a row export, rows are counted ahead on worker
// threads and committed here in order; without one, pixel by pixel through the count function. True when every row was drawn; false when a stop request
// (which it clears) or the loss of the window ended the drawing after a row.
bool runScan(const ScanParameters &scan, FractalForm &window);
