// The row exports against the per-point exports on fuzzed views, segments, limits up to 20000
// and Julia constants, on each SIMD target the processor runs: every count of a segment must be
// the per-point count of its pixel, and nothing may be written outside the segment.
#include "kernel/kernel_api.h"

#include <hwy/targets.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <vector>

namespace {

// Reads the input front to back; past its end every value reads as zero.
class Input {
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) { }
    template <class T> T take()
    {
        T value{};
        const size_t n = std::min(sizeof(T), m_size - m_used);
        std::memcpy(&value, m_data + m_used, n);
        m_used += n;
        return value;
    }
    // Mostly a number in the plane's interesting part; now and then any double at all (not a
    // number and the infinities included), or one near +-1000, where the row kernel stops
    // stepping in blocks.
    double coordinate()
    {
        const uint8_t mode = take<uint8_t>();
        if (mode < 16)
            return take<double>();
        if (mode < 24)
            return (mode & 1 ? -1000.0 : 1000.0) + double(take<int16_t>()) / 256.0;
        return (double(take<uint32_t>()) / 4294967295.0) * 5.0 - 2.5;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_used = 0;
};

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    static const std::vector<int64_t> targets = hwy::SupportedAndGeneratedTargets();
    hwy::SetSupportedTargetsForTest(targets[in.take<uint8_t>() % targets.size()]);
    const bool julia = in.take<uint8_t>() & 1;
    const double xMin = in.coordinate(), xMax = in.coordinate(), y = in.coordinate();
    const double re = in.coordinate(), im = in.coordinate();
    const int32_t N = int32_t(in.take<uint16_t>() % 10000);
    const int32_t first = int32_t(in.take<uint16_t>() % 10000) - 100;   // may start left of column 0
    const int32_t count = int32_t(in.take<uint16_t>() % 300);
    const int32_t limit = int32_t(in.take<uint16_t>() % 20001) - 2;   // -2 .. 19999

    const int32_t guard = -123456;
    std::vector<int32_t> row(size_t(count) + 2, guard);
    const int32_t result = julia ? TPWJuliaRow(xMin, xMax, N, y, re, im, first, count, limit, row.data() + 1)
                                 : TPWZodireRow(xMin, xMax, N, y, first, count, limit, row.data() + 1);
    if (result != 0 || row.front() != guard || row.back() != guard)
        std::abort();
    for (int32_t i = 0; i < count; ++i) {
        const double x = (xMax - xMin) * (first + i) / N + xMin;
        const int32_t expected = julia ? TPWJulia(x, y, re, im, limit) : TPWZodire(x, y, limit);
        if (row[size_t(i) + 1] != expected)
            std::abort();
    }
    return 0;
}
