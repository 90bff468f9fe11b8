// The exports of the two kernel libraries, as the program binds them by name.
#pragma once
#include <cstdint>

#define KVISTRA_EXPORT extern "C" __attribute__((visibility("default")))

// Escape-time count of c = a + b i under z <- z^2 + c from z = 0: the smallest n >= 1 with
// |z_n|^2 >= 100000, or limit when that never happens within limit steps; 0 when limit <= 0.
KVISTRA_EXPORT int32_t TPWZodire(double a, double b, int32_t limit);

// The same recurrence for the Julia set of JuliaRe + JuliaIm i, starting from z = x + y i.
KVISTRA_EXPORT int32_t TPWJulia(double x, double y, double JuliaRe, double JuliaIm, int32_t limit);

// Row exports: the counts of columns first .. first + count - 1 of one image row into counts[],
// each exactly what the per-point function gives for x = (XMax - XMin) * c / N + XMin and the
// row's y. Return 0. They allocate nothing and throw nothing, so they may run on any thread.
KVISTRA_EXPORT int32_t TPWZodireRow(double XMin, double XMax, int32_t N, double y, int32_t first, int32_t count,
                                    int32_t limit, int32_t *counts) noexcept;
KVISTRA_EXPORT int32_t TPWJuliaRow(double XMin, double XMax, int32_t N, double y, double JuliaRe, double JuliaIm,
                                   int32_t first, int32_t count, int32_t limit, int32_t *counts) noexcept;

using TPWZodireFn = int32_t (*)(double, double, int32_t);
using TPWJuliaFn = int32_t (*)(double, double, double, double, int32_t);
using TPWZodireRowFn = int32_t (*)(double, double, int32_t, double, int32_t, int32_t, int32_t, int32_t *);
using TPWJuliaRowFn
    = int32_t (*)(double, double, int32_t, double, double, double, int32_t, int32_t, int32_t, int32_t *);
