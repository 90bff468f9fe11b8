// The row kernel, compiled once per SIMD target by Highway and dispatched at run time.
//
// A first pass steps blocks of pixels together for a few steps, which settles the many points that
// escape at once. In the second pass each lane holds one of the remaining pixels; all lanes step
// together, and a lane whose point escapes or reaches the limit hands in its count and takes the
// next pixel at once, so no lane idles on a long point. Two exact tests settle a point that stays
// inside for ever with the limit as its count, without running on to it: its z came back to an
// earlier z (repeats()), or it is caught in a disk around a point of an attracting cycle of length
// one or two that every two computed steps map into itself (trapped()). Four vectors are in
// flight to hide the latency of the dependent multiplies and adds.
// Every operation is the scalar kernel's, in the same order and without fusing, so each count is
// bit for bit the one escapeTime() gives. The result of a lane is min(limit, k) where k is the
// first step count whose stored squares sum to at least 100000: exactly what the scalar loop
// returns with its limit test first.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernel/escape_row.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "escape_row.h"
#include "escape_time.h"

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
constexpr size_t kMaxLanes = 16;    // room for the widest vector of doubles the kernel uses
constexpr int32_t kChunk = 1024;    // columns counted together: the survivors' room is fixed
constexpr double kBound = kEscapeBound;
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
constexpr int32_t kFirstSteps = 24;       // the first pass settles every point that escapes within these
constexpr int64_t kSnapshotSteps = 16;     // the second pass keeps each lane's z this often
constexpr int64_t kCycleCheckStep = 12;    // and compares with it at this step of the period

struct LaneState {
    HWY_ALIGN double x[kMaxLanes], y[kMaxLanes], xx[kMaxLanes], yy[kMaxLanes], cre[kMaxLanes];
    HWY_ALIGN double sx[kMaxLanes], sy[kMaxLanes];   // the lane's z at the last snapshot (NaN: none yet)
    int64_t start[kMaxLanes];   // the step at which the lane took its pixel
    int32_t pixel[kMaxLanes];   // -1: no pixel (the lane holds NaN and never escapes)
    int64_t deadline;           // the step at which the earliest lane reaches the limit
};

// A pixel still running after the first pass, with its state after the steps it took.
struct Survivor {
    double x, y, xx, yy, cre;
    int32_t index;
    int32_t steps;
};

// Counts one chunk of at most kChunk columns of a row.
class RowCounter {
public:
    RowCounter(const RowJob &job, int32_t *out) : m_job(job), m_out(out) {}

    // Gives the lane the next surviving pixel, or nothing (NaN never escapes).
    void refill(LaneState &s, size_t lane, int64_t step)
    {
        if (m_next < m_survivorCount) {
            const Survivor &p = m_survivors[m_next++];
            s.x[lane] = p.x;
            s.y[lane] = p.y;
            s.xx[lane] = p.xx;
            s.yy[lane] = p.yy;
            s.cre[lane] = p.cre;
            s.start[lane] = step - p.steps;
            s.pixel[lane] = p.index;
            s.sx[lane] = s.sy[lane] = std::numeric_limits<double>::quiet_NaN();
            ++m_live;
            return;
        }
        const double nan = std::numeric_limits<double>::quiet_NaN();
        s.x[lane] = s.y[lane] = s.xx[lane] = s.yy[lane] = s.cre[lane] = s.sx[lane] = s.sy[lane] = nan;
        s.start[lane] = kNever;
        s.pixel[lane] = -1;
    }

    // The first pass: blocks of pixels step together for at most kFirstSteps steps, which
    // settles the many points that escape quickly without any lane bookkeeping; the points still
    // running are kept, with their state, for the second pass.
    template <class D>
    void firstPass(D d)
    {
        using V = hn::Vec<D>;
        const size_t lanes = hn::Lanes(d);
        const int32_t maxSteps = std::min(kFirstSteps, m_job.limit);
        const V one = hn::Set(d, 1.0), bound = hn::Set(d, kBound);
        const V width = hn::Set(d, m_job.xMax - m_job.xMin), last = hn::Set(d, double(m_job.N));
        const V xMin = hn::Set(d, m_job.xMin), rowY = hn::Set(d, m_job.y);
        const V cim = hn::Set(d, m_job.julia ? m_job.cim : m_job.y);
        const V juliaRe = hn::Set(d, m_job.cre);
        HWY_ALIGN double lx[2][kMaxLanes], ly[2][kMaxLanes], lxx[2][kMaxLanes], lyy[2][kMaxLanes],
            lcre[2][kMaxLanes], ln[2][kMaxLanes], lactive[2][kMaxLanes];

        for (int32_t base = 0; base < m_job.count; base += int32_t(2 * lanes)) {
            V x[2], y[2], xx[2], yy[2], cre[2], n[2];
            hn::Mask<D> active[2];
            for (int h = 0; h < 2; ++h) {
                const int32_t first = base + int32_t(h * lanes);
                // x of column c: the difference first, times c, divided by N, then the minimum added.
                const V c = hn::Add(hn::Iota(d, 0.0), hn::Set(d, double(m_job.first + first)));
                const V px = hn::Add(hn::Div(hn::Mul(width, c), last), xMin);
                x[h] = m_job.julia ? px : hn::Zero(d);
                y[h] = m_job.julia ? rowY : hn::Zero(d);
                cre[h] = m_job.julia ? juliaRe : px;
                xx[h] = hn::Mul(x[h], x[h]);
                yy[h] = hn::Mul(y[h], y[h]);
                n[h] = hn::Zero(d);
                const int32_t valid = std::max(0, std::min(int32_t(lanes), m_job.count - first));
                // A point already outside takes no step; lanes past the row's end take none either.
                active[h] = hn::AndNot(hn::Ge(hn::Add(xx[h], yy[h]), bound), hn::FirstN(d, size_t(valid)));
            }
            for (int32_t k = 0; k < maxSteps && !hn::AllFalse(d, hn::Or(active[0], active[1])); ++k) {
                for (int h = 0; h < 2; ++h) {
                    const V t = hn::Add(hn::Sub(xx[h], yy[h]), cre[h]);
                    y[h] = hn::Add(hn::Mul(hn::Add(x[h], x[h]), y[h]), cim);
                    x[h] = t;
                    xx[h] = hn::Mul(t, t);
                    yy[h] = hn::Mul(y[h], y[h]);
                    n[h] = hn::Add(n[h], hn::IfThenElseZero(active[h], one));
                    active[h] = hn::AndNot(hn::Ge(hn::Add(xx[h], yy[h]), bound), active[h]);
                }
            }
            for (int h = 0; h < 2; ++h) {
                const int32_t first = base + int32_t(h * lanes);
                const int32_t valid = std::max(0, std::min(int32_t(lanes), m_job.count - first));
                if (valid == 0)
                    break;
                if (valid == int32_t(lanes) && hn::AllFalse(d, active[h])) {
                    // Every point of the block escaped: the step counts are the results.
                    const hn::Rebind<int32_t, D> di;
                    hn::StoreU(hn::DemoteTo(di, n[h]), di, m_out + first);
                    continue;
                }
                hn::Store(x[h], d, lx[h]);
                hn::Store(y[h], d, ly[h]);
                hn::Store(xx[h], d, lxx[h]);
                hn::Store(yy[h], d, lyy[h]);
                hn::Store(cre[h], d, lcre[h]);
                hn::Store(n[h], d, ln[h]);
                hn::Store(hn::IfThenElseZero(active[h], one), d, lactive[h]);
                for (int32_t i = 0; i < valid; ++i) {
                    const int32_t index = first + i;
                    if (lactive[h][i] == 0.0)
                        m_out[index] = int32_t(ln[h][i]);        // escaped after n steps (or at once)
                    else if (maxSteps == m_job.limit)
                        m_out[index] = m_job.limit;              // still inside at the limit
                    else
                        m_survivors[m_survivorCount++] = {lx[h][i], ly[h][i], lxx[h][i], lyy[h][i], lcre[h][i], index, maxSteps};
                }
            }
        }
    }

    void updateDeadline(LaneState &s, size_t lanes)
    {
        s.deadline = kNever;
        for (size_t i = 0; i < lanes; ++i)
            if (s.pixel[i] >= 0)
                s.deadline = std::min(s.deadline, s.start[i] + m_job.limit);
    }

    // The lanes of one vector, held in registers while they step.
    template <class D>
    struct Group {
        hn::Vec<D> x, y, xx, yy, cre, sx, sy;
    };

    template <class D>
    static HWY_INLINE Group<D> load(D d, const LaneState &s)
    {
        return {hn::Load(d, s.x),  hn::Load(d, s.y),  hn::Load(d, s.xx), hn::Load(d, s.yy),
                hn::Load(d, s.cre), hn::Load(d, s.sx), hn::Load(d, s.sy)};
    }

    // One step of the recurrence for every lane: t = (xx - yy) + cre, y = (2 x) y + cim, x = t.
    template <class D>
    static HWY_INLINE void step(Group<D> &g, hn::Vec<D> cim)
    {
        const auto t = hn::Add(hn::Sub(g.xx, g.yy), g.cre);
        g.y = hn::Add(hn::Mul(hn::Add(g.x, g.x), g.y), cim);
        g.x = t;
        g.xx = hn::Mul(t, t);
        g.yy = hn::Mul(g.y, g.y);
    }

    // The slow path, taken when a lane of the group is done: hands in the counts of lanes that
    // escaped, are known to stay inside for ever (see repeats() and trapped()), or reached
    // the limit, and gives them the next pixels. A lane that stays inside counts the limit: the
    // answer the plain loop reaches by running on to it. The group travels by value so that the
    // hot loop keeps it in registers; new pixels are blended into their lanes.
    template <class D>
    HWY_NOINLINE Group<D> settleGroup(D d, Group<D> g, LaneState &s, size_t lanes, int64_t steps, hn::Vec<D> bound,
                                      hn::Mask<D> repeated, hn::Mask<D> trappedNow)
    {
        uint8_t escapedBits[8] = {}, repeatedBits[8] = {}, trappedBits[8] = {};
        hn::StoreMaskBits(d, hn::Ge(hn::Add(g.xx, g.yy), bound), escapedBits);
        hn::StoreMaskBits(d, repeated, repeatedBits);
        hn::StoreMaskBits(d, trappedNow, trappedBits);
        const auto bit = [](const uint8_t *bits, size_t i) { return (bits[i / 8] >> (i % 8)) & 1; };
        const auto iota = hn::Iota(d, 0.0);
        const auto nan = hn::Set(d, std::numeric_limits<double>::quiet_NaN());
        for (size_t i = 0; i < lanes; ++i) {
            if (s.pixel[i] < 0)
                continue;
            const int64_t age = steps - s.start[i];
            const bool escaped = bit(escapedBits, i);
            const bool repeats = bit(repeatedBits, i), trapped = bit(trappedBits, i);
            if (!escaped && !repeats && !trapped && age < m_job.limit)
                continue;
            if (m_job.stats && !escaped && age < m_job.limit) {
                if (repeats)
                    ++m_job.stats->repeated;
                else if (trapped)
                    ++m_job.stats->trapped;
            }
            m_out[s.pixel[i]] = escaped ? int32_t(std::min<int64_t>(age, m_job.limit)) : m_job.limit;
            --m_live;
            const auto lane = hn::Eq(iota, hn::Set(d, double(i)));
            if (m_next < m_survivorCount) {
                const Survivor &p = m_survivors[m_next++];
                g.x = hn::IfThenElse(lane, hn::Set(d, p.x), g.x);
                g.y = hn::IfThenElse(lane, hn::Set(d, p.y), g.y);
                g.xx = hn::IfThenElse(lane, hn::Set(d, p.xx), g.xx);
                g.yy = hn::IfThenElse(lane, hn::Set(d, p.yy), g.yy);
                g.cre = hn::IfThenElse(lane, hn::Set(d, p.cre), g.cre);
                s.start[i] = steps - p.steps;
                s.pixel[i] = p.index;
                ++m_live;
            } else {
                g.x = hn::IfThenElse(lane, nan, g.x);   // NaN never escapes: the lane idles
                g.y = hn::IfThenElse(lane, nan, g.y);
                g.xx = hn::IfThenElse(lane, nan, g.xx);
                g.yy = hn::IfThenElse(lane, nan, g.yy);
                s.start[i] = kNever;
                s.pixel[i] = -1;
            }
            g.sx = hn::IfThenElse(lane, nan, g.sx);   // no snapshot of the new pixel yet
            g.sy = hn::IfThenElse(lane, nan, g.sy);
        }
        updateDeadline(s, lanes);
        return g;
    }

    template <class D>
    static HWY_INLINE hn::Mask<D> escaped(const Group<D> &g, hn::Vec<D> bound)
    {
        return hn::Ge(hn::Add(g.xx, g.yy), bound);
    }

    // Back at the z of the last snapshot: the orbit repeats for ever without escaping (z
    // determines its squares, and the constant is the lane's own). Zeros of either sign compare
    // equal; their sign never reaches a square or the escape test.
    template <class D>
    static HWY_INLINE hn::Mask<D> repeats(const Group<D> &g)
    {
        return hn::And(hn::Eq(g.x, g.sx), hn::Eq(g.y, g.sy));
    }

    // Caught for good near an attracting cycle of length one or two. Let g = f o f, f(z) = z^2 + c,
    // p the lane's z, q1 = f(p), and D the disk of radius r around p. For w in D:
    // g(w) - g(p) = (w - p)(w + p)(f(w) + f(p)), so |g(w) - g(p)| <= L r with
    // L = (2|p| + r)(2|q1| + r(2|p| + r)). If L < 1 and |g(p) - p| + delta <= (1 - L) r, where delta
    // bounds the rounding of two computed steps there (|z| < 2 and |c| <= 2 keep it a few units in
    // the last place; 1e-13 is taken), every second computed step stays in D, the steps between
    // stay below |z| = 2, and the point never escapes. |g(p) - p| is bounded by the computed two
    // steps q2: |q2 - p| + delta. Every quantity that decides is rounded towards safety; r itself is
    // just a good guess.
    template <class D>
    static HWY_INLINE hn::Mask<D> trapped(D d, const Group<D> &g, hn::Vec<D> cim)
    {
        const auto q1x = hn::Add(hn::Sub(g.xx, g.yy), g.cre);
        const auto q1y = hn::Add(hn::Mul(hn::Add(g.x, g.x), g.y), cim);
        const auto q1xx = hn::Mul(q1x, q1x), q1yy = hn::Mul(q1y, q1y);
        const auto q2x = hn::Add(hn::Sub(q1xx, q1yy), g.cre);
        const auto q2y = hn::Add(hn::Mul(hn::Add(q1x, q1x), q1y), cim);
        const auto dx = hn::Sub(q2x, g.x), dy = hn::Sub(q2y, g.y);
        const auto up = hn::Set(d, 1.0 + 1e-9);
        const auto one = hn::Set(d, 1.0), two = hn::Set(d, 2.0);
        // |p| and |q1|, each rounded up by a margin.
        const auto pAbs = hn::Mul(hn::Sqrt(hn::Add(g.xx, g.yy)), up);
        const auto q1Abs = hn::Mul(hn::Sqrt(hn::Add(q1xx, q1yy)), up);
        const auto gap = hn::Mul(hn::Add(hn::Sqrt(hn::Add(hn::Mul(dx, dx), hn::Mul(dy, dy))), hn::Set(d, 2e-13)), up);
        const auto spread = hn::Add(one, hn::Mul(two, hn::Add(pAbs, q1Abs)));
        const auto r = hn::Div(hn::Sub(one, hn::Mul(hn::Set(d, 4.0), hn::Mul(pAbs, q1Abs))), hn::Mul(hn::Set(d, 8.0), hn::Mul(spread, spread)));
        const auto a = hn::Add(hn::Mul(two, pAbs), r);
        const auto lipschitz = hn::Mul(hn::Mul(a, hn::Add(hn::Mul(two, q1Abs), hn::Mul(r, a))), up);
        const auto limits = hn::Set(d, 1.5);
        const auto bounded = hn::And(hn::And(hn::Le(pAbs, limits), hn::Le(q1Abs, limits)),
                                     hn::And(hn::Gt(r, hn::Zero(d)), hn::Le(r, hn::Set(d, 0.1))));
        const auto smallC = hn::And(hn::Le(hn::Abs(g.cre), two), hn::Le(hn::Abs(cim), two));
        const auto contracts = hn::And(hn::Lt(lipschitz, one), hn::Le(gap, hn::Mul(r, hn::Sub(one, lipschitz))));
        return hn::And(hn::And(bounded, smallC), contracts);
    }

    template <class D>
    static HWY_INLINE void snapshot(Group<D> &g)
    {
        g.sx = g.x;
        g.sy = g.y;
    }

    void run()
    {
        if (m_job.count <= 0)
            return;
        if (m_job.limit <= 0) {
            std::fill(m_out, m_out + m_job.count, 0);
            return;
        }
        // At most kMaxLanes lanes, however wide the target's vectors: the lane buffers hold no more.
        const hn::CappedTag<double, kMaxLanes> d;
        const size_t lanes = hn::Lanes(d);
        firstPass(d);
        if (m_survivorCount == 0)
            return;

        static_assert(kGroups == 4, "the loop below holds four groups");
        LaneState state[kGroups];
        for (auto &s : state) {
            for (size_t i = 0; i < lanes; ++i)
                refill(s, i, 0);
            updateDeadline(s, lanes);
        }
        auto g0 = load(d, state[0]), g1 = load(d, state[1]), g2 = load(d, state[2]), g3 = load(d, state[3]);
        const auto cim = hn::Set(d, m_job.julia ? m_job.cim : m_job.y);
        const auto bound = hn::Set(d, kBound);
        const auto none = hn::FirstN(d, 0);

        const auto nextDeadline = [&] {
            return std::min(std::min(state[0].deadline, state[1].deadline), std::min(state[2].deadline, state[3].deadline));
        };
        int64_t deadline = nextDeadline();
        int64_t steps = 0;
        while (m_live > 0) {
            ++steps;
            step(g0, cim);
            step(g1, cim);
            step(g2, cim);
            step(g3, cim);
            auto m0 = escaped(g0, bound), m1 = escaped(g1, bound), m2 = escaped(g2, bound), m3 = escaped(g3, bound);
            // Known to stay inside for ever? Asked once per snapshot period, a few steps before
            // the next snapshot, so cycles of length 1, 2, 3, 4, 6 and 12 are met.
            auto r0 = none, r1 = none, r2 = none, r3 = none;   // repeated
            auto t0 = none, t1 = none, t2 = none, t3 = none;   // trapped
            if (steps % kSnapshotSteps == kCycleCheckStep) {
                r0 = repeats(g0), t0 = trapped(d, g0, cim);
                r1 = repeats(g1), t1 = trapped(d, g1, cim);
                r2 = repeats(g2), t2 = trapped(d, g2, cim);
                r3 = repeats(g3), t3 = trapped(d, g3, cim);
                m0 = hn::Or(m0, hn::Or(r0, t0));
                m1 = hn::Or(m1, hn::Or(r1, t1));
                m2 = hn::Or(m2, hn::Or(r2, t2));
                m3 = hn::Or(m3, hn::Or(r3, t3));
            }
            if (HWY_UNLIKELY(!hn::AllFalse(d, hn::Or(hn::Or(m0, m1), hn::Or(m2, m3))) || steps >= deadline)) {
                if (!hn::AllFalse(d, m0) || steps >= state[0].deadline)
                    g0 = settleGroup(d, g0, state[0], lanes, steps, bound, r0, t0);
                if (!hn::AllFalse(d, m1) || steps >= state[1].deadline)
                    g1 = settleGroup(d, g1, state[1], lanes, steps, bound, r1, t1);
                if (!hn::AllFalse(d, m2) || steps >= state[2].deadline)
                    g2 = settleGroup(d, g2, state[2], lanes, steps, bound, r2, t2);
                if (!hn::AllFalse(d, m3) || steps >= state[3].deadline)
                    g3 = settleGroup(d, g3, state[3], lanes, steps, bound, r3, t3);
                deadline = nextDeadline();
            }
            // A snapshot every kSnapshotSteps steps: an orbit that has fallen into a short cycle
            // (the interior's fixed points and the bulbs' cycles) is met within two periods.
            if (steps % kSnapshotSteps == 0) {
                snapshot(g0);
                snapshot(g1);
                snapshot(g2);
                snapshot(g3);
            }
        }
    }

private:
    const RowJob &m_job;
    int32_t *m_out;
    Survivor m_survivors[kChunk];   // the pixels still running after the first pass
    size_t m_survivorCount = 0;
    size_t m_next = 0;
    int64_t m_live = 0;
};

} // namespace

void CountRowPerTarget(const RowJob &job, int32_t *out)
{
    // Chunk by chunk, so the survivors fit in the counter's fixed room; each pixel's count depends
    // on its own column only, so the chunks change nothing.
    for (int32_t done = 0; done < job.count; done += kChunk) {
        RowJob part = job;
        part.first = job.first + done;
        part.count = std::min(kChunk, job.count - done);
        RowCounter(part, out + done).run();
    }
}

} // namespace HWY_NAMESPACE
} // namespace kvistra
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kvistra {
HWY_EXPORT(CountRowPerTarget);

void countRow(const RowJob &job, int32_t *out) noexcept
{
    HWY_DYNAMIC_DISPATCH(CountRowPerTarget)(job, out);
}
} // namespace kvistra
#endif
