// Counting a whole row at once: the same counts as escapeTime() for every pixel, many pixels at
// a time in SIMD lanes, with the best instruction set the processor has chosen at run time.
#pragma once
#include <cstdint>

namespace kvistra {

struct RowJob {
    double xMin, xMax;      // the row's x of column c is (xMax - xMin) * c / N + xMin
    int32_t N;              // the last column index of the image (ImageSize - 1)
    int32_t first, count;   // the columns to count: first .. first + count - 1
    double y;               // the row's imaginary part
    bool julia;             // false: z from 0 with c = x + y i; true: z from x + y i with c = (cre, cim)
    double cre, cim;        // the Julia constant
    int32_t limit;
};

// Writes count results into out[0 .. count - 1]. Allocates nothing and throws nothing.
void countRow(const RowJob &job, int32_t *out) noexcept;

}   // namespace kvistra
