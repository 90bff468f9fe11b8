#include "kernel_api.h"
#include "escape_time.h"

__attribute__((constructor)) static void onAttach()
{
    kvistra::keepCallerFloatingPointSettings();
}

int32_t TPWZodire(double a, double b, int32_t limit)
{
    return kvistra::escapeTime(0.0, 0.0, a, b, limit);
}
