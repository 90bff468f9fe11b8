// The row kernel, compiled once per SIMD target by Highway and dispatched at run time.
//
// Each lane holds one pixel. All lanes step together; a lane whose point escapes (or reaches the
// limit) hands in its count and takes the next pixel of the row at once, so no lane idles on a
// long point. Several vectors are in flight to hide the latency of the dependent multiply-adds.
// Every operation is the scalar kernel's, in the same order and without fusing, so each count is
// bit for bit the one escapeTime() gives. The result of a lane is min(limit, k) where k is the
// first step count whose stored squares sum to at least 100000: exactly what the scalar loop
// returns with its limit test first.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "escape_row.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "escape_row.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

HWY_BEFORE_NAMESPACE();
namespace kvistra {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

namespace {

constexpr int kGroups = 4;          // vectors in flight
constexpr size_t kMaxLanes = 16;    // room for the widest vector of doubles
constexpr double kBound = 100000.0;
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

struct LaneState {
    HWY_ALIGN double x[kMaxLanes], y[kMaxLanes], xx[kMaxLanes], yy[kMaxLanes], cre[kMaxLanes];
    int64_t start[kMaxLanes];   // the step at which the lane took its pixel
    int32_t pixel[kMaxLanes];   // -1: no pixel (the lane holds NaN and never escapes)
    int64_t deadline;           // the step at which the earliest lane reaches the limit
};

class RowCounter {
public:
    RowCounter(const RowJob &job, int32_t *out) : m_job(job), m_out(out) {}

    // Gives the lane the next pixel that does not finish before its first step.
    void refill(LaneState &s, size_t lane, int64_t step)
    {
        while (m_next < m_job.count) {
            const int32_t index = m_next++;
            const int32_t c = m_job.first + index;
            const double px = (m_job.xMax - m_job.xMin) * c / m_job.N + m_job.xMin;
            const double x = m_job.julia ? px : 0.0;
            const double y = m_job.julia ? m_job.y : 0.0;
            const double xx = x * x, yy = y * y;
            if (xx + yy >= kBound) {   // already outside: no step is taken
                m_out[index] = 0;
                continue;
            }
            s.x[lane] = x;
            s.y[lane] = y;
            s.xx[lane] = xx;
            s.yy[lane] = yy;
            s.cre[lane] = m_job.julia ? m_job.cre : px;
            s.start[lane] = step;
            s.pixel[lane] = index;
            ++m_live;
            return;
        }
        const double nan = std::numeric_limits<double>::quiet_NaN();
        s.x[lane] = s.y[lane] = s.xx[lane] = s.yy[lane] = s.cre[lane] = nan;
        s.start[lane] = kNever;
        s.pixel[lane] = -1;
    }

    void updateDeadline(LaneState &s, size_t lanes)
    {
        s.deadline = kNever;
        for (size_t i = 0; i < lanes; ++i)
            if (s.pixel[i] >= 0)
                s.deadline = std::min(s.deadline, s.start[i] + m_job.limit);
    }

    // Hands in the counts of lanes that escaped or reached the limit and refills them.
    void settle(LaneState &s, size_t lanes, int64_t step)
    {
        for (size_t i = 0; i < lanes; ++i) {
            if (s.pixel[i] < 0)
                continue;
            const int64_t steps = step - s.start[i];
            if (s.xx[i] + s.yy[i] >= kBound || steps >= m_job.limit) {
                m_out[s.pixel[i]] = int32_t(std::min<int64_t>(steps, m_job.limit));
                --m_live;
                refill(s, i, step);
            }
        }
        updateDeadline(s, lanes);
    }

    void run()
    {
        if (m_job.count <= 0)
            return;
        if (m_job.limit <= 0) {
            std::fill(m_out, m_out + m_job.count, 0);
            return;
        }
        const hn::ScalableTag<double> d;
        using V = hn::Vec<decltype(d)>;
        const size_t lanes = std::min(hn::Lanes(d), kMaxLanes);

        LaneState state[kGroups];
        for (auto &s : state) {
            for (size_t i = 0; i < lanes; ++i)
                refill(s, i, 0);
            updateDeadline(s, lanes);
        }
        V x[kGroups], y[kGroups], xx[kGroups], yy[kGroups], cre[kGroups];
        const auto load = [&](int g) {
            x[g] = hn::Load(d, state[g].x);
            y[g] = hn::Load(d, state[g].y);
            xx[g] = hn::Load(d, state[g].xx);
            yy[g] = hn::Load(d, state[g].yy);
            cre[g] = hn::Load(d, state[g].cre);
        };
        for (int g = 0; g < kGroups; ++g)
            load(g);
        const V cim = hn::Set(d, m_job.julia ? m_job.cim : m_job.y);
        const V bound = hn::Set(d, kBound);

        int64_t step = 0;
        while (m_live > 0) {
            ++step;
            for (int g = 0; g < kGroups; ++g) {
                const V t = hn::Add(hn::Sub(xx[g], yy[g]), cre[g]);
                y[g] = hn::Add(hn::Mul(hn::Add(x[g], x[g]), y[g]), cim);
                x[g] = t;
                xx[g] = hn::Mul(t, t);
                yy[g] = hn::Mul(y[g], y[g]);
            }
            for (int g = 0; g < kGroups; ++g) {
                const auto escaped = hn::Ge(hn::Add(xx[g], yy[g]), bound);
                if (HWY_UNLIKELY(!hn::AllFalse(d, escaped) || step >= state[g].deadline)) {
                    hn::Store(x[g], d, state[g].x);
                    hn::Store(y[g], d, state[g].y);
                    hn::Store(xx[g], d, state[g].xx);
                    hn::Store(yy[g], d, state[g].yy);
                    hn::Store(cre[g], d, state[g].cre);
                    settle(state[g], lanes, step);
                    load(g);
                }
            }
        }
    }

private:
    const RowJob &m_job;
    int32_t *m_out;
    int32_t m_next = 0;
    int64_t m_live = 0;
};

} // namespace

void CountRow(const RowJob &job, int32_t *out)
{
    RowCounter(job, out).run();
}

} // namespace HWY_NAMESPACE
} // namespace kvistra
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kvistra {
HWY_EXPORT(CountRow);

void countRow(const RowJob &job, int32_t *out)
{
    HWY_DYNAMIC_DISPATCH(CountRow)(job, out);
}
} // namespace kvistra
#endif
