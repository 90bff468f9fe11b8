// A kernel library whose row exports fail now and then (every third call reports an error and
// writes nothing): the renderers must count those rows themselves and draw the same image.
#include "kernel/escape_time.h"
#include "kernel/kernel_api.h"

#include <atomic>

namespace {
std::atomic<int> calls{0};
bool failsNow() { return calls.fetch_add(1) % 3 == 1; }
}   // namespace

int32_t TPWZodire(double a, double b, int32_t limit) { return kvistra::escapeTime(0.0, 0.0, a, b, limit); }

int32_t TPWJulia(double x, double y, double JuliaRe, double JuliaIm, int32_t limit)
{
    return kvistra::escapeTime(x, y, JuliaRe, JuliaIm, limit);
}

int32_t TPWZodireRow(double XMin, double XMax, int32_t N, double y, int32_t first, int32_t count, int32_t limit,
                     int32_t *counts) noexcept
{
    if (failsNow())
        return -1;
    for (int32_t i = 0; i < count; ++i)
        counts[i] = TPWZodire((XMax - XMin) * (first + i) / N + XMin, y, limit);
    return 0;
}

int32_t TPWJuliaRow(double XMin, double XMax, int32_t N, double y, double JuliaRe, double JuliaIm, int32_t first,
                    int32_t count, int32_t limit, int32_t *counts) noexcept
{
    if (failsNow())
        return -1;
    for (int32_t i = 0; i < count; ++i)
        counts[i] = TPWJulia((XMax - XMin) * (first + i) / N + XMin, y, JuliaRe, JuliaIm, limit);
    return 0;
}
