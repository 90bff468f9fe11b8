// The one escape-time loop both kernel libraries are built from.
#pragma once
#include <cmath>
#include <cfenv>
#include <cstdint>

namespace kvistra {

// A point has escaped once the stored squares of z sum to at least this.
inline constexpr double kEscapeBound = 100000.0;

// Runs z <- z^2 + c from z = x + y i. The limit test comes before the magnitude test, and the
// magnitude test reads the stored squares, so a point inside the bound after limit steps returns
// exactly limit; a sum that is not a number never stops the loop.
inline int32_t escapeTime(double x, double y, double cre, double cim, int32_t limit)
{
    double xx = x * x;
    double yy = y * y;
    int32_t n = 0;
    for (;;) {
        if (n >= limit)
            return n;
        if (std::fabs(xx + yy) >= kEscapeBound)
            return n;
        const double t = (xx - yy) + cre;
        y = (2.0 * x) * y + cim;
        x = t;
        xx = x * x;
        yy = y * y;
        ++n;
    }
}

// Loading a kernel library leaves the caller's floating-point settings as they were: take them,
// reset the unit, install the same settings again.
inline void keepCallerFloatingPointSettings()
{
    std::fenv_t callers;
    if (std::fegetenv(&callers) == 0) {
        std::fesetenv(FE_DFL_ENV);
        std::fesetenv(&callers);
    }
}

}   // namespace kvistra
