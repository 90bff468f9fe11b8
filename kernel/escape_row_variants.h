// Variants of the row kernel beside the one the libraries ship: the same counts, with counts of
// what each stays-inside test settled (so a test can make sure both tests still fire), and with
// the stays-inside tests switched off (so the benchmark can show they pay). Neither library
// calls them; escape_row_variants.cpp builds them from the same algorithm.
#pragma once
#include "escape_row.h"

#include <cstdint>

namespace kvistra {

struct RowStats {
    int64_t repeated = 0;       // z came back to an earlier z
    int64_t trapped = 0;        // caught near an attracting cycle of length one or two
    int64_t testedBlocks = 0;   // blocks of steps that ended with the stays-inside tests
    int64_t plainBlocks = 0;    // blocks that ended without them
};

// countRow(), counting into stats as well.
void countRowWithStats(const RowJob &job, int32_t *out, RowStats &stats) noexcept;

// countRow() with no stays-inside test: every point inside runs on to the limit.
void countRowWithoutShortcuts(const RowJob &job, int32_t *out) noexcept;

// How the algorithm is instantiated: whether the stays-inside tests run, and where the points
// they settle are counted.
struct NoCounts {
    void repeated() { }
    void trapped() { }
    void blocks(bool, int64_t) { }
};
struct StatsCounts {
    RowStats *stats;
    void repeated() { ++stats->repeated; }
    void trapped() { ++stats->trapped; }
    void blocks(bool tested, int64_t n) { (tested ? stats->testedBlocks : stats->plainBlocks) += n; }
};
template <bool kShortcuts, class SinkT> struct RowVariant {
    static constexpr bool shortcuts = kShortcuts;
    using Sink = SinkT;
};
using ShippedRow = RowVariant<true, NoCounts>;
using RowWithStats = RowVariant<true, StatsCounts>;
using RowWithoutShortcuts = RowVariant<false, NoCounts>;

}   // namespace kvistra
