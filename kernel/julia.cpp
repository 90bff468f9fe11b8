/*
 * Julia library exports: on load the caller's floating-point settings are put back, the per-point
 * export runs escapeTime from z = x + y i with c fixed to JuliaRe + JuliaIm i, and the row export
 * packs its arguments into a RowJob for countRow.
 */
#include "kernel_api.h"
#include "escape_row.h"
#include "escape_time.h"

// Runs once as the library is loaded, before any export can be called.
__attribute__((constructor)) static void onAttach() { kvistra::keepCallerFloatingPointSettings(); }

int32_t TPWJulia(double x, double y, double JuliaRe, double JuliaIm, int32_t limit)
{
    return kvistra::escapeTime(x, y, JuliaRe, JuliaIm, limit);
}

int32_t TPWJuliaRow(double XMin, double XMax, int32_t N, double y, double JuliaRe, double JuliaIm, int32_t first,
                    int32_t count, int32_t limit, int32_t *counts) noexcept
{
    const kvistra::RowJob job{.xMin = XMin,
                              .xMax = XMax,
                              .N = N,
                              .first = first,
                              .count = count,
                              .y = y,
                              .julia = true,
                              .cre = JuliaRe,
                              .cim = JuliaIm,
                              .limit = limit};
    // countRow writes the counts; the export returns 0 for every row.
    kvistra::countRow(job, counts);
    return 0;
}
