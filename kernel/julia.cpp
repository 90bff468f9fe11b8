#include "kernel_api.h"
#include "escape_time.h"

__attribute__((constructor)) static void onAttach()
{
    kvistra::keepCallerFloatingPointSettings();
}

int32_t TPWJulia(double x, double y, double JuliaRe, double JuliaIm, int32_t limit)
{
    return kvistra::escapeTime(x, y, JuliaRe, JuliaIm, limit);
}
