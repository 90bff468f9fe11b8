/*
 * Zodirebrot library exports: on load the caller's floating-point settings are put back, the
 * per-point export iterates from z = 0 with c = a + b i, and the row export builds a RowJob with
 * julia false and cre, cim at 0 for countRow.
 */
#include "kernel_api.h"
#include "escape_row.h"
#include "escape_time.h"

__attribute__((constructor)) static void onAttach() { kvistra::keepCallerFloatingPointSettings(); }

// From z = 0 the first step gives z = c, so with limit >= 1 a point with a^2 + b^2 >= 100000
// counts 1.
int32_t TPWZodire(double a, double b, int32_t limit) { return kvistra::escapeTime(0.0, 0.0, a, b, limit); }

int32_t TPWZodireRow(double XMin, double XMax, int32_t N, double y, int32_t first, int32_t count, int32_t limit,
                     int32_t *counts) noexcept
{
    const kvistra::RowJob job{.xMin = XMin,
                              .xMax = XMax,
                              .N = N,
                              .first = first,
                              .count = count,
                              .y = y,
                              .julia = false,
                              .cre = 0.0,
                              .cim = 0.0,
                              .limit = limit};
    kvistra::countRow(job, counts);
    return 0;
}
