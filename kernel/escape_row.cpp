// The row kernel the libraries ship, compiled once per SIMD target by Highway and dispatched at
// run time; the algorithm is in escape_row-inl.h.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernel/escape_row.cpp"
#include <hwy/foreach_target.h>   // IWYU pragma: keep
#include <hwy/highway.h>

#include "kernel/escape_row-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kvistra {
namespace HWY_NAMESPACE {

void CountRowPerTarget(const RowJob &job, int32_t *out) { countRowChunks<ShippedRow>(job, out, NoCounts{}); }

}   // namespace HWY_NAMESPACE
}   // namespace kvistra
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kvistra {
HWY_EXPORT(CountRowPerTarget);

void countRow(const RowJob &job, int32_t *out) noexcept { HWY_DYNAMIC_DISPATCH(CountRowPerTarget)(job, out); }
}   // namespace kvistra
#endif
