// The statistics build of the row kernel (escape_row.cpp compiled with KVISTRA_ROW_STATS): the
// same counts, and how many pixels each stays-inside test settled, so a test can make sure both
// tests still fire. Neither library is built from it.
#pragma once
#include "escape_row.h"

#include <cstdint>

namespace kvistra {

struct RowStats {
    int64_t repeated = 0;   // z came back to an earlier z
    int64_t trapped = 0;    // caught near an attracting cycle of length one or two
};

// countRow(), counting into stats as well.
void countRowWithStats(const RowJob &job, int32_t *out, RowStats &stats) noexcept;

} // namespace kvistra
