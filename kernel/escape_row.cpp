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

// The plan of the stays-inside tests carries over from row to row of a thread: a thread counts
// neighbouring rows one after another, where the tests pay much as they did on the last, so a row
// need not find out again with tests that do not pay. No count depends on the plan.
void CountRowPerTarget(const RowJob &job, int32_t *out)
{
    static thread_local row_detail::TestPlan plan;
    countRowChunks<ShippedRow>(job, out, NoCounts{}, plan);
}

}   // namespace HWY_NAMESPACE
}   // namespace kvistra
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kvistra {
HWY_EXPORT(CountRowPerTarget);

void countRow(const RowJob &job, int32_t *out) noexcept { HWY_DYNAMIC_DISPATCH(CountRowPerTarget)(job, out); }
}   // namespace kvistra
#endif
