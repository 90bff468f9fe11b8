// The row kernel's variants for the tests and the benchmark (see escape_row_variants.h), from
// the same algorithm as the shipped kernel, per SIMD target.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernel/escape_row_variants.cpp"
#include <hwy/foreach_target.h>   // IWYU pragma: keep
#include <hwy/highway.h>

#include "kernel/escape_row-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kvistra {
namespace HWY_NAMESPACE {

// A fresh plan for every row: what the statistics show of a row does not depend on the rows
// counted before it.
void CountRowWithStatsPerTarget(const RowJob &job, int32_t *out, RowStats *stats)
{
    row_detail::TestPlan plan;
    countRowChunks<RowWithStats>(job, out, StatsCounts{stats}, plan);
}

void CountRowWithoutShortcutsPerTarget(const RowJob &job, int32_t *out)
{
    row_detail::TestPlan plan;
    countRowChunks<RowWithoutShortcuts>(job, out, NoCounts{}, plan);
}

}   // namespace HWY_NAMESPACE
}   // namespace kvistra
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kvistra {
HWY_EXPORT(CountRowWithStatsPerTarget);
HWY_EXPORT(CountRowWithoutShortcutsPerTarget);

void countRowWithStats(const RowJob &job, int32_t *out, RowStats &stats) noexcept
{
    HWY_DYNAMIC_DISPATCH(CountRowWithStatsPerTarget)(job, out, &stats);
}

void countRowWithoutShortcuts(const RowJob &job, int32_t *out) noexcept
{
    HWY_DYNAMIC_DISPATCH(CountRowWithoutShortcutsPerTarget)(job, out);
}
}   // namespace kvistra
#endif
