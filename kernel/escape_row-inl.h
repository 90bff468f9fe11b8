// The row kernel's algorithm, included once per SIMD target by Highway (see escape_row.cpp and
// escape_row_variants.cpp, which instantiate it).
//
// A first pass steps blocks of pixels together for a few steps, testing after every step, which
// settles the many points that escape at once. In the second pass each lane holds one of the
// remaining pixels and all lanes step together in blocks of steps with no test inside a block
// (bounded constants keep an escaped orbit outside, see outside()); the block keeps its lanes'
// points every few steps, and at its end a lane that escaped is stepped again from the last kept
// point inside to find its exact step, hands in its count and takes the next pixel, so no lane
// idles on a long point. Two exact tests settle a point that stays inside for ever with the limit
// as its count, without running on to it: its z came back to the z of the block's start
// (repeats()), or it is caught in a disk around a point of an attracting cycle of length one or
// two that every two computed steps map into itself (trapped()); they run at a block's end only
// while they pay (see TestPlan). Four vectors are in flight to hide the latency of the dependent
// multiplies and adds.
//
// Every operation is the scalar kernel's, in the same order and without fusing, so each count is
// bit for bit the one escapeTime() gives. The result of a lane is min(limit, k) where k is the
// first step count whose squares sum to at least kEscapeBound: exactly what the scalar loop
// returns with its limit test first. A lane that runs past its limit inside a block changes
// nothing: its count is the limit whatever it does after.

// The same for every target: an ordinary include guard.
#ifndef KVISTRA_KERNEL_ESCAPE_ROW_RANKS_
#define KVISTRA_KERNEL_ESCAPE_ROW_RANKS_
#include <cstdint>

namespace kvistra::row_ranks {

// For a set of lanes (bit i: lane i), each lane's rank among them: lanes that take new pixels take
// the next ones in lane order, the lane of rank k the k-th. A lane outside the set reads 0.
struct Ranks {
    int32_t of[256][8];
};

constexpr Ranks makeRanks()
{
    Ranks ranks{};
    for (int bits = 0; bits < 256; ++bits) {
        int32_t rank = 0;
        for (int lane = 0; lane < 8; ++lane)
            ranks.of[bits][lane] = (bits >> lane) & 1 ? rank++ : 0;
    }
    return ranks;
}

inline constexpr Ranks kRanks = makeRanks();

// For a set of lanes, the lane of each rank: the lanes of the set gathered to the front in lane
// order. Ranks past the set's size read 0.
constexpr Ranks makeSelect()
{
    Ranks select{};
    for (int bits = 0; bits < 256; ++bits) {
        int32_t rank = 0;
        for (int lane = 0; lane < 8; ++lane)
            if ((bits >> lane) & 1)
                select.of[bits][rank++] = lane;
    }
    return select;
}

inline constexpr Ranks kSelect = makeSelect();

}   // namespace kvistra::row_ranks
#endif

// Per-target include guard, as Highway's own -inl.h files have it: the file is read once for
// every target foreach_target.h compiles.
#if defined(KVISTRA_KERNEL_ESCAPE_ROW_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef KVISTRA_KERNEL_ESCAPE_ROW_INL_H_
#undef KVISTRA_KERNEL_ESCAPE_ROW_INL_H_
#else
#define KVISTRA_KERNEL_ESCAPE_ROW_INL_H_
#endif

#include <hwy/highway.h>

#include "kernel/escape_row.h"
#include "kernel/escape_time.h"
#include "kernel/escape_row_variants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

HWY_BEFORE_NAMESPACE();
namespace kvistra {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

namespace row_detail {

constexpr int kGroups = 4;         // vectors in flight
constexpr size_t kMaxLanes = 8;    // the widest vector of doubles the kernel uses (rank table)
constexpr int32_t kChunk = 1024;   // columns counted together: the survivors' room is fixed
constexpr double kBound = kEscapeBound;
constexpr int32_t kFirstSteps = 16;   // the first pass settles every point that escapes within these
// The second pass steps this many times between two looks at its lanes. 24 is a multiple of the
// short cycles' lengths 1, 2, 3, 4, 6, 8 and 12, so repeats() meets them at the next block's end.
constexpr int kBlockSteps = 24;
constexpr double kBlockBound = 1000.0;   // blocks only where |cre| and |cim| are at most this
constexpr int kCheckEvery = 4;           // a block keeps its lanes' points every this many steps
constexpr int64_t kTestCost = 14;        // what the stays-inside tests cost a lane at a block's end, in steps
constexpr int64_t kTrustedBlocks = 4;    // the tests' credit: this many blocks that spare nothing
constexpr int kMaxPlainBlocks = 256;     // the tests run at least once in this many blocks

// What a group's lanes hold beside the values the loop keeps in registers: the step at which each
// lane took its pixel (+infinity: no pixel) and the pixel (-1: none), as doubles, so that they are
// read and written as vectors.
struct LaneState {
    HWY_ALIGN double start[kMaxLanes];
    HWY_ALIGN double pixel[kMaxLanes];
};

// The pixels still running after the first pass, with their state after the steps they took,
// field by field so that lanes take them as vectors. kMaxLanes entries without a pixel (zeros,
// pixel -1, steps -infinity so the start is +infinity) follow the last.
struct Survivors {
    static constexpr size_t kRoom = size_t(kChunk) + kMaxLanes;
    HWY_ALIGN double x[kRoom], y[kRoom], xx[kRoom], yy[kRoom], cre[kRoom], steps[kRoom], pixel[kRoom];
};

// When the second pass runs its stays-inside tests, carried from chunk to chunk (and by the
// shipped kernel from row to row): the tests run at every block's end while the steps they spare
// pay for them (the credit, at most kTrustedBlocks blocks' cost, stays at or above zero). Once they
// stop paying, blocks run without them, and a single block with them (a probe) comes after 1, 2,
// 4 ... up to kMaxPlainBlocks plain blocks; a probe that pays turns them on again.
struct TestPlan {
    int64_t credit = 0;     // steps spared less the tests' cost, while the tests are on
    int plainStretch = 1;   // plain blocks before the next probe
    int plainAhead = 0;     // plain blocks still to run before it
};

// Counts one chunk of at most kChunk columns of a row. Variant says whether the stays-inside
// tests run (RowVariant::shortcuts) and where the counts of what they settled go
// (RowVariant::Sink).
template <class Variant> class RowCounter {
public:
    RowCounter(const RowJob &job, int32_t *out, typename Variant::Sink sink, TestPlan &plan)
        : m_job(job), m_out(out), m_sink(sink), m_plan(plan)
    { }

    // The first pass: kGroups vectors of pixels step together for at most kFirstSteps steps, which
    // settles the many points that escape quickly without any lane bookkeeping; the points still
    // running are kept, with their state, for the second pass.
    template <class D> void firstPass(D d)
    {
        using V = hn::Vec<D>;
        const size_t lanes = hn::Lanes(d);
        const int32_t maxSteps = std::min(kFirstSteps, m_job.limit);
        const V one = hn::Set(d, 1.0), bound = hn::Set(d, kBound);
        const V width = hn::Set(d, m_job.xMax - m_job.xMin), last = hn::Set(d, double(m_job.N));
        const V xMin = hn::Set(d, m_job.xMin), rowY = hn::Set(d, m_job.y);
        const V cim = hn::Set(d, m_job.julia ? m_job.cim : m_job.y);
        const V juliaRe = hn::Set(d, m_job.cre);
        const V limit = hn::Set(d, double(m_job.limit));
        const hn::Rebind<int32_t, D> di;

        for (int32_t base = 0; base < m_job.count; base += int32_t(kGroups * lanes)) {
            V x[kGroups], y[kGroups], xx[kGroups], yy[kGroups], cre[kGroups], n[kGroups];
            hn::Mask<D> active[kGroups];
            for (int h = 0; h < kGroups; ++h) {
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
            const auto anyActive
                = [&] { return !hn::AllFalse(d, hn::Or(hn::Or(active[0], active[1]), hn::Or(active[2], active[3]))); };
            for (int32_t k = 0; k < maxSteps && anyActive(); ++k) {
                for (int h = 0; h < kGroups; ++h) {
                    const V t = hn::Add(hn::Sub(xx[h], yy[h]), cre[h]);
                    y[h] = hn::Add(hn::Mul(hn::Add(x[h], x[h]), y[h]), cim);
                    x[h] = t;
                    xx[h] = hn::Mul(t, t);
                    yy[h] = hn::Mul(y[h], y[h]);
                    n[h] = hn::Add(n[h], hn::IfThenElseZero(active[h], one));
                    active[h] = hn::AndNot(hn::Ge(hn::Add(xx[h], yy[h]), bound), active[h]);
                }
            }
            for (int h = 0; h < kGroups; ++h) {
                const int32_t first = base + int32_t(h * lanes);
                const int32_t valid = std::max(0, std::min(int32_t(lanes), m_job.count - first));
                if (valid == 0)
                    break;
                if (valid == int32_t(lanes) && hn::AllFalse(d, active[h])) {
                    // Every point of the block escaped: the step counts are the results.
                    hn::StoreU(hn::DemoteTo(di, n[h]), di, m_counts + first);
                    continue;
                }
                // Deep inside, a point is often caught near its attracting cycle already: it needs
                // no second pass (looked at while the stays-inside tests pay, see TestPlan).
                const bool atLimit = maxSteps == m_job.limit;
                const auto caught = Variant::shortcuts && !atLimit && m_plan.credit >= 0
                    ? hn::And(active[h], trapped(d, Group<D>{x[h], y[h], xx[h], yy[h], cre[h], active[h]}, cim))
                    : hn::FirstN(d, 0);
                // An escaped lane counts its steps; one still inside at the limit, or caught, the
                // limit; a survivor's count is written when the second pass finds it.
                hn::StoreU(hn::DemoteTo(di, hn::IfThenElse(active[h], limit, n[h])), di, m_counts + first);
                for (size_t k = hn::CountTrue(d, caught); k > 0; --k)
                    m_sink.trapped();
                const auto survives = atLimit ? hn::FirstN(d, 0) : hn::AndNot(caught, active[h]);
                if (!hn::AllFalse(d, survives))
                    keepSurvivors(d, survives, Group<D>{x[h], y[h], xx[h], yy[h], cre[h], survives},
                                  hn::Add(hn::Iota(d, 0.0), hn::Set(d, double(first))), maxSteps);
            }
        }
    }

    // The lanes of one vector, held in registers while they step; live marks the lanes that hold
    // a pixel (the others hold zeros and are never asked about).
    template <class D> struct Group {
        hn::Vec<D> x, y, xx, yy, cre;
        hn::Mask<D> live;
    };

    // One step of the recurrence for every lane: t = (xx - yy) + cre, y = (2 x) y + cim, x = t.
    template <class D> static HWY_INLINE void step(Group<D> &g, hn::Vec<D> cim)
    {
        const auto t = hn::Add(hn::Sub(g.xx, g.yy), g.cre);
        g.y = hn::Add(hn::Mul(hn::Add(g.x, g.x), g.y), cim);
        g.x = t;
        g.xx = hn::Mul(t, t);
        g.yy = hn::Mul(g.y, g.y);
    }

    // Puts the lanes of keep at the end of the survivors, in lane order.
    template <class D>
    HWY_INLINE void keepSurvivors(D d, hn::Mask<D> keep, const Group<D> &g, hn::Vec<D> pixel, int32_t steps)
    {
        uint8_t keepBits[8] = {};
        hn::StoreMaskBits(d, keep, keepBits);
        const hn::RebindToSigned<D> di;
        const hn::Rebind<int32_t, D> d32;
        const auto lane = hn::IndicesFromVec(d, hn::PromoteTo(di, hn::LoadU(d32, row_ranks::kSelect.of[keepBits[0]])));
        Survivors &p = m_survivors;
        const size_t at = m_survivorCount;
        hn::StoreU(hn::TableLookupLanes(g.x, lane), d, p.x + at);
        hn::StoreU(hn::TableLookupLanes(g.y, lane), d, p.y + at);
        hn::StoreU(hn::TableLookupLanes(g.xx, lane), d, p.xx + at);
        hn::StoreU(hn::TableLookupLanes(g.yy, lane), d, p.yy + at);
        hn::StoreU(hn::TableLookupLanes(g.cre, lane), d, p.cre + at);
        hn::StoreU(hn::Set(d, double(steps)), d, p.steps + at);
        hn::StoreU(hn::TableLookupLanes(pixel, lane), d, p.pixel + at);
        m_survivorCount += hn::CountTrue(d, keep);
        // The largest |cre| among them; a constant that is not a number stays the answer.
        if (!std::isnan(m_largestCre)) {
            if (!hn::AllFalse(d, hn::And(keep, hn::Ne(g.cre, g.cre))))
                m_largestCre = std::numeric_limits<double>::quiet_NaN();
            else
                m_largestCre
                    = std::max(m_largestCre, hn::GetLane(hn::MaxOfLanes(d, hn::IfThenElseZero(keep, hn::Abs(g.cre)))));
        }
    }

    // The points a block passes through, kept every kEvery steps (index 0: the block's start), so
    // that the step at which a lane escaped can be found again. Storing every step's squares
    // would take the store unit as long as the arithmetic takes.
    template <int kSteps> struct Points {
        static constexpr int kEvery = kSteps % kCheckEvery == 0 ? kCheckEvery : 1;
        static constexpr int kCount = kSteps / kEvery;
        HWY_ALIGN double at[kCount + 1][2][kMaxLanes];   // [index][x, y][lane]
    };

    // The step of the block (0 for its first) at which each lane escaped, or -1 where it did not,
    // for every lane at once. The first kept point outside bounds it (see outside(): once outside,
    // the sums stay at or above the bound or become not a number, so the kept points inside come
    // first), and the steps from the kept point before it are taken again with the plain loop's
    // test after each. They are the very steps the block took: the same operations in the same
    // order on the same values. A lane that is not a number from the start never escapes.
    template <int kSteps, class D>
    HWY_INLINE hn::Vec<D> escapeSteps(D d, const Group<D> &g, const Points<kSteps> &points) const
    {
        constexpr int kEvery = Points<kSteps>::kEvery, kCount = Points<kSteps>::kCount;
        const auto bound = hn::Set(d, kBound), one = hn::Set(d, 1.0);
        auto inside = hn::Zero(d);   // the kept points (after the start) still inside
        for (int c = 1; c <= kCount; ++c) {
            const auto x = hn::Load(d, points.at[c][0]), y = hn::Load(d, points.at[c][1]);
            inside = hn::Add(inside, hn::IfThenElseZero(hn::Lt(hn::Add(hn::Mul(x, x), hn::Mul(y, y)), bound), one));
        }
        Group<D> from{
            hn::Load(d, points.at[0][0]), hn::Load(d, points.at[0][1]), hn::Zero(d), hn::Zero(d), g.cre, g.live};
        for (int c = 1; c < kCount; ++c) {
            const auto later = hn::Ge(inside, hn::Set(d, double(c)));
            from.x = hn::IfThenElse(later, hn::Load(d, points.at[c][0]), from.x);
            from.y = hn::IfThenElse(later, hn::Load(d, points.at[c][1]), from.y);
        }
        from.xx = hn::Mul(from.x, from.x);
        from.yy = hn::Mul(from.y, from.y);
        const auto cim = hn::Set(d, m_job.julia ? m_job.cim : m_job.y);
        const auto base = hn::Mul(inside, hn::Set(d, double(kEvery)));
        auto at = hn::Set(d, -1.0);
        auto found = hn::FirstN(d, 0);
        for (int k = 0; k < kEvery; ++k) {
            step(from, cim);
            const auto now = hn::AndNot(found, hn::Ge(hn::Add(from.xx, from.yy), bound));
            at = hn::IfThenElse(now, hn::Add(base, hn::Set(d, double(k))), at);
            found = hn::Or(found, now);
        }
        return at;
    }

    // The lanes of take (bits: the same lanes as a number, taking of them) get the next pixels
    // in lane order, or none once every pixel has been given out: zeros, which stay zeros.
    template <class D>
    HWY_INLINE void takePixels(D d, Group<D> &g, LaneState &s, int64_t steps, hn::Mask<D> take, unsigned bits,
                               size_t taking)
    {
        const hn::RebindToSigned<D> di;
        const hn::Rebind<int32_t, D> d32;
        const auto rank = hn::IndicesFromVec(d, hn::PromoteTo(di, hn::LoadU(d32, row_ranks::kRanks.of[bits])));
        const Survivors &p = m_survivors;
        const size_t at = m_next;
        const auto next = [&](const double *field, hn::Vec<D> held) {
            return hn::IfThenElse(take, hn::TableLookupLanes(hn::LoadU(d, field + at), rank), held);
        };
        g.x = next(p.x, g.x);
        g.y = next(p.y, g.y);
        g.xx = next(p.xx, g.xx);
        g.yy = next(p.yy, g.yy);
        g.cre = next(p.cre, g.cre);
        const auto pixel = next(p.pixel, hn::Load(d, s.pixel));
        const auto start = hn::IfThenElse(
            take, hn::Sub(hn::Set(d, double(steps)), hn::TableLookupLanes(hn::LoadU(d, p.steps + at), rank)),
            hn::Load(d, s.start));
        hn::Store(pixel, d, s.pixel);
        hn::Store(start, d, s.start);
        g.live = hn::Ge(pixel, hn::Zero(d));
        const size_t given = std::min(taking, m_survivorCount - m_next);
        m_next += given;
        m_live += int64_t(given);
    }

    // The slow path, taken at the end of a block when a lane of the group is done: hands in the
    // counts of lanes that escaped in the block, are known to stay inside for ever (see
    // repeats() and trapped()), or reached the limit, and gives them the next pixels. The step at
    // which a lane found outside escaped is the first of the block whose squares sum to at least
    // the bound (see escapeSteps()): the very sums the plain loop tests. A lane that stays inside
    // counts the limit: the answer the plain loop reaches by running on to it. A sum that is not a
    // number never escapes: that lane runs on to the limit. Every lane is worked on at once, as
    // vectors, with no branch on which lanes are done, inside the block loop: the groups stay in
    // registers and the out-of-order core carries on with the other groups meanwhile.
    template <int kSteps, class D>
    HWY_INLINE Group<D> settleGroup(D d, Group<D> g, LaneState &s, const Points<kSteps> &points, int64_t steps,
                                    hn::Mask<D> outside, hn::Mask<D> repeated, hn::Mask<D> trappedNow)
    {
        const auto limit = hn::Set(d, double(m_job.limit));
        const auto age = hn::Sub(hn::Set(d, double(steps)), hn::Load(d, s.start));
        const auto escapedAt = hn::AllFalse(d, hn::And(g.live, outside)) ? hn::Set(d, -1.0) : escapeSteps(d, g, points);
        const auto escaped = hn::And(g.live, hn::Ge(escapedAt, hn::Zero(d)));
        const auto stays = hn::AndNot(escaped, hn::And(g.live, hn::Or(repeated, trappedNow)));
        const auto done = hn::Or(hn::Or(escaped, stays), hn::And(g.live, hn::Ge(age, limit)));
        const auto spared = hn::And(stays, hn::Lt(age, limit));
        if (!hn::AllFalse(d, spared)) {
            m_saved += int64_t(hn::GetLane(hn::SumOfLanes(d, hn::IfThenElseZero(spared, hn::Sub(limit, age)))));
            for (size_t n = hn::CountTrue(d, hn::And(spared, repeated)); n > 0; --n)
                m_sink.repeated();
            for (size_t n = hn::CountTrue(d, hn::AndNot(repeated, spared)); n > 0; --n)
                m_sink.trapped();
        }
        uint8_t doneBits[8] = {};
        hn::StoreMaskBits(d, done, doneBits);
        const unsigned bits = doneBits[0];
        if (bits == 0)
            return g;
        // Every lane writes, a done lane its count at its pixel, the others into the spare slot
        // after the chunk's counts: no branch depends on which lanes are done.
        const hn::Rebind<int32_t, D> d32;
        const auto count = hn::IfThenElse(
            escaped, hn::Min(hn::Add(hn::Sub(age, hn::Set(d, double(kSteps - 1))), escapedAt), limit), limit);
        const auto slot = hn::IfThenElse(done, hn::Load(d, s.pixel), hn::Set(d, double(kChunk)));
        hn::ScatterIndex(hn::DemoteTo(d32, count), d32, m_counts, hn::DemoteTo(d32, slot));
        const size_t handed = hn::CountTrue(d, done);
        m_live -= int64_t(handed);
        takePixels(d, g, s, steps, done, bits, handed);
        return g;
    }

    // Outside after a block: the stored squares sum to at least the bound, or the sum is not a
    // number. In a bounded row (|cre|, |cim| <= kBlockBound, see run()) an orbit that has
    // escaped stays outside: from finite squares summing to at least kEscapeBound, the next
    // computed z has |z'| >= |z|^2 (1 - 2^-50) - |c| > |z|, as |c| <= 1415 is far below |z|^2, so
    // the sum keeps growing until a square overflows to infinity, and from there on every sum is
    // infinite or not a number (inf - inf, inf * 0), and a sum that is not a number stays one. A
    // point with finite values that has not escaped has finite values after its next step too. So
    // for a lane that had not escaped at the block's start, outside() at its end is true exactly
    // when the point escaped at one of the block's steps. (A lane that starts as not a number is
    // outside at every block's end, is found in none of the stored sums and runs on to the limit,
    // as in the plain loop.)
    template <class D> static HWY_INLINE hn::Mask<D> outside(const Group<D> &g, hn::Vec<D> bound)
    {
        return hn::Not(hn::Lt(hn::Add(g.xx, g.yy), bound));
    }

    // Back at the z of the block's start: the orbit repeats for ever without escaping (z
    // determines its squares, the constant is the lane's own, and no step of the block escaped).
    // Zeros of either sign compare equal; their sign never reaches a square or the escape test.
    template <class D, int kSteps>
    static HWY_INLINE hn::Mask<D> repeats(D d, const Group<D> &g, const Points<kSteps> &points)
    {
        return hn::And(hn::Eq(g.x, hn::Load(d, points.at[0][0])), hn::Eq(g.y, hn::Load(d, points.at[0][1])));
    }

    // Caught for good near an attracting cycle of length one or two. Let g = f o f, f(z) = z^2 + c,
    // p the lane's z, q1 = f(p), and D the disk of radius r around p. For w in D:
    // g(w) - g(p) = (w - p)(w + p)(f(w) + f(p)), so |g(w) - g(p)| <= L r with
    // L = (2|p| + r)(2|q1| + r(2|p| + r)). If L < 1 and |g(p) - p| + delta <= (1 - L) r, where delta
    // bounds the rounding of two computed steps there (|z| < 2 and |c| <= 2 keep it a few units in
    // the last place; 1e-13 is taken), every second computed step stays in D, the steps between
    // stay below |z| = 2, and the point never escapes. |g(p) - p| is bounded by the computed two
    // steps q2: |q2 - p| + delta. Every quantity that decides is rounded towards safety; r itself is
    // only a guess, and any r > 0 that passes is sound. The guess: L grows from 4|p||q1| with slope
    // about 2|q1| + 4|p|^2 as r grows, and r = (1 - 4|p||q1|) / (2 slope), at most 0.1, comes close
    // to the largest gap the test can let through. A cheap first look without square roots spares
    // the full test when no lane can pass it; a lane it lets through is still tested in full.
    template <class D> static HWY_INLINE hn::Mask<D> trapped(D d, const Group<D> &g, hn::Vec<D> cim)
    {
        const auto q1x = hn::Add(hn::Sub(g.xx, g.yy), g.cre);
        const auto q1y = hn::Add(hn::Mul(hn::Add(g.x, g.x), g.y), cim);
        const auto q1xx = hn::Mul(q1x, q1x), q1yy = hn::Mul(q1y, q1y);
        const auto q2x = hn::Add(hn::Sub(q1xx, q1yy), g.cre);
        const auto q2y = hn::Add(hn::Mul(hn::Add(q1x, q1x), q1y), cim);
        const auto dx = hn::Sub(q2x, g.x), dy = hn::Sub(q2y, g.y);
        // The first look, without square roots. With a = 4|p||q1| and m = 16 |p|^2 |q1|^2 = a^2,
        // the full test needs gap <= (1 - L) r < (1 - a) r, r <= 0.1 and r <= (1 - a) / (2 slope),
        // where 1 - a = (1 - m) / (1 + a) <= (1 - m) / (1 + m), slope >= 2 |q1| and slope >= 4 |p|^2:
        // so gap^2 4 slope^2 (1 + m)^4 <= (1 - m)^4. It only spares the full test lanes that would
        // fail it.
        const auto gap2 = hn::Add(hn::Mul(dx, dx), hn::Mul(dy, dy));
        const auto p2 = hn::Add(g.xx, g.yy), q2 = hn::Add(q1xx, q1yy);
        const auto m = hn::Mul(hn::Set(d, 16.0), hn::Mul(p2, q2));
        const auto room = hn::Sub(hn::Set(d, 1.0), m), room2 = hn::Mul(room, room);
        const auto grown = hn::Add(hn::Set(d, 1.0), m), grown2 = hn::Mul(grown, grown);
        const auto slope2 = hn::Max(hn::Mul(hn::Set(d, 4.0), q2), hn::Mul(hn::Set(d, 16.0), hn::Mul(p2, p2)));
        const auto need = hn::Mul(hn::Mul(hn::Mul(hn::Set(d, 4.0), gap2), slope2), hn::Mul(grown2, grown2));
        const auto near = hn::And(hn::And(g.live, hn::Gt(room, hn::Zero(d))),
                                  hn::And(hn::Le(gap2, hn::Set(d, 0.01)), hn::Le(need, hn::Mul(room2, room2))));
        if (hn::AllFalse(d, near))
            return near;
        const auto up = hn::Set(d, 1.0 + 1e-9);
        const auto one = hn::Set(d, 1.0), two = hn::Set(d, 2.0);
        // |p| and |q1|, each rounded up by a margin.
        const auto pAbs = hn::Mul(hn::Sqrt(hn::Add(g.xx, g.yy)), up);
        const auto q1Abs = hn::Mul(hn::Sqrt(hn::Add(q1xx, q1yy)), up);
        const auto gap = hn::Mul(hn::Add(hn::Sqrt(gap2), hn::Set(d, 2e-13)), up);
        const auto slope = hn::Add(hn::Mul(two, q1Abs), hn::Mul(hn::Set(d, 4.0), hn::Mul(pAbs, pAbs)));
        const auto r
            = hn::Min(hn::Div(hn::Sub(one, hn::Mul(hn::Set(d, 4.0), hn::Mul(pAbs, q1Abs))), hn::Mul(two, slope)),
                      hn::Set(d, 0.1));
        const auto a = hn::Add(hn::Mul(two, pAbs), r);
        const auto lipschitz = hn::Mul(hn::Mul(a, hn::Add(hn::Mul(two, q1Abs), hn::Mul(r, a))), up);
        const auto limits = hn::Set(d, 1.5);
        const auto bounded = hn::And(hn::And(hn::Le(pAbs, limits), hn::Le(q1Abs, limits)),
                                     hn::And(hn::Gt(r, hn::Zero(d)), hn::Le(r, hn::Set(d, 0.1))));
        const auto smallC = hn::And(hn::Le(hn::Abs(g.cre), two), hn::Le(hn::Abs(cim), two));
        const auto contracts = hn::And(hn::Lt(lipschitz, one), hn::Le(gap, hn::Mul(r, hn::Sub(one, lipschitz))));
        return hn::And(near, hn::And(hn::And(bounded, smallC), contracts));
    }

    // The lanes of the second pass between two runs of blocks.
    template <int kSteps, class D> struct Lanes {
        LaneState state[kGroups];
        Group<D> group[kGroups];
        int64_t steps = 0;
        Points<kSteps> points[kGroups];
    };

    // Runs at most maxBlocks blocks of the second pass, or until every pixel is counted; returns
    // how many it ran. In a block every lane steps kSteps times with no test at all, keeping its
    // points every few steps (see Points); then outside(), the limit and, with kTests, the
    // stays-inside tests are looked at once. Without kTests the trap test's arithmetic is left
    // out: the plain loop, for rows where the tests do not pay. Not inlined, so that the plain
    // loop is the same code in every variant of the kernel.
    template <bool kTests, int kSteps, class D> HWY_NOINLINE int runBlocks(D d, Lanes<kSteps, D> &lanes, int maxBlocks)
    {
        int blocks = 0;
        static_assert(kGroups == 4, "the loop below holds four groups");
        LaneState *state = lanes.state;
        auto g0 = lanes.group[0], g1 = lanes.group[1], g2 = lanes.group[2], g3 = lanes.group[3];
        auto &points = lanes.points;
        constexpr int kEvery = Points<kSteps>::kEvery;
        int64_t steps = lanes.steps;
        const auto cim = hn::Set(d, m_job.julia ? m_job.cim : m_job.y);
        const auto bound = hn::Set(d, kBound);
        for (; blocks < maxBlocks && m_live > 0; ++blocks) {
            const auto keep = [&](int c) {
                hn::Store(g0.x, d, points[0].at[c][0]);
                hn::Store(g0.y, d, points[0].at[c][1]);
                hn::Store(g1.x, d, points[1].at[c][0]);
                hn::Store(g1.y, d, points[1].at[c][1]);
                hn::Store(g2.x, d, points[2].at[c][0]);
                hn::Store(g2.y, d, points[2].at[c][1]);
                hn::Store(g3.x, d, points[3].at[c][0]);
                hn::Store(g3.y, d, points[3].at[c][1]);
            };
            keep(0);
            for (int c = 1; c <= Points<kSteps>::kCount; ++c) {
                for (int k = 0; k < kEvery; ++k) {
                    step(g0, cim);
                    step(g1, cim);
                    step(g2, cim);
                    step(g3, cim);
                }
                keep(c);
            }
            steps += kSteps;
            const auto o0 = outside(g0, bound), o1 = outside(g1, bound), o2 = outside(g2, bound),
                       o3 = outside(g3, bound);
            const auto none = hn::FirstN(d, 0);
            const auto r0 = kTests ? repeats(d, g0, points[0]) : none, r1 = kTests ? repeats(d, g1, points[1]) : none,
                       r2 = kTests ? repeats(d, g2, points[2]) : none, r3 = kTests ? repeats(d, g3, points[3]) : none;
            const auto t0 = kTests ? trapped(d, g0, cim) : none, t1 = kTests ? trapped(d, g1, cim) : none,
                       t2 = kTests ? trapped(d, g2, cim) : none, t3 = kTests ? trapped(d, g3, cim) : none;
            // A lane that took its pixel at or before this step has reached the limit.
            const auto old = hn::Set(d, double(steps - m_job.limit));
            const auto a0 = hn::Le(hn::Load(d, state[0].start), old), a1 = hn::Le(hn::Load(d, state[1].start), old),
                       a2 = hn::Le(hn::Load(d, state[2].start), old), a3 = hn::Le(hn::Load(d, state[3].start), old);
            const auto d0 = hn::And(g0.live, hn::Or(hn::Or(o0, a0), hn::Or(r0, t0)));
            const auto d1 = hn::And(g1.live, hn::Or(hn::Or(o1, a1), hn::Or(r1, t1)));
            const auto d2 = hn::And(g2.live, hn::Or(hn::Or(o2, a2), hn::Or(r2, t2)));
            const auto d3 = hn::And(g3.live, hn::Or(hn::Or(o3, a3), hn::Or(r3, t3)));
            if (HWY_UNLIKELY(!hn::AllFalse(d, hn::Or(hn::Or(d0, d1), hn::Or(d2, d3))))) {
                if (!hn::AllFalse(d, d0))
                    g0 = settleGroup(d, g0, state[0], points[0], steps, o0, r0, t0);
                if (!hn::AllFalse(d, d1))
                    g1 = settleGroup(d, g1, state[1], points[1], steps, o1, r1, t1);
                if (!hn::AllFalse(d, d2))
                    g2 = settleGroup(d, g2, state[2], points[2], steps, o2, r2, t2);
                if (!hn::AllFalse(d, d3))
                    g3 = settleGroup(d, g3, state[3], points[3], steps, o3, r3, t3);
            }
        }
        lanes.group[0] = g0;
        lanes.group[1] = g1;
        lanes.group[2] = g2;
        lanes.group[3] = g3;
        lanes.steps = steps;
        m_sink.blocks(kTests, blocks);
        return blocks;
    }

    // The second pass, in blocks of kSteps steps. The stays-inside tests cost every lane about
    // kTestCost steps a block; they run at every block's end while the steps they spare pay for
    // them (see TestPlan). Leaving the tests out only lets a point that stays inside run on: its
    // count is the limit either way, so no count depends on which blocks test.
    template <int kSteps, class D> void secondPassInBlocks(D d)
    {
        const size_t lanes = hn::Lanes(d);
        Lanes<kSteps, D> all;
        const auto none = hn::Set(d, -1.0), never = hn::Set(d, std::numeric_limits<double>::infinity());
        const auto zero = hn::Zero(d);
        for (int h = 0; h < kGroups; ++h) {
            LaneState &s = all.state[h];
            hn::Store(never, d, s.start);
            hn::Store(none, d, s.pixel);
            all.group[h] = {zero, zero, zero, zero, zero, hn::FirstN(d, 0)};
            takePixels(d, all.group[h], s, 0, hn::FirstN(d, lanes), (1u << lanes) - 1, lanes);
        }
        if (!Variant::shortcuts) {
            runBlocks<false>(d, all, std::numeric_limits<int>::max());
            return;
        }
        const int64_t testCost = kTestCost * int64_t(kGroups * lanes);
        TestPlan &plan = m_plan;
        while (m_live > 0) {
            if (plan.plainAhead > 0) {
                plan.plainAhead -= runBlocks<false>(d, all, plan.plainAhead);
                continue;
            }
            const int64_t savedBefore = m_saved;
            runBlocks<true>(d, all, 1);
            const int64_t gain = m_saved - savedBefore - testCost;
            plan.credit = plan.credit >= 0 ? std::min(kTrustedBlocks * testCost, plan.credit + gain) : gain;
            if (plan.credit >= 0) {
                plan.plainStretch = 1;
            } else {
                plan.plainAhead = plan.plainStretch;
                plan.plainStretch = std::min(2 * plan.plainStretch, kMaxPlainBlocks);
            }
        }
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
        firstPass(d);
        if (m_survivorCount > 0)
            secondPass(d);
        std::copy(m_counts, m_counts + m_job.count, m_out);
    }

    // The pixels the first pass left, on blocks where the constants allow.
    template <class D> void secondPass(D d)
    {
        Survivors &p = m_survivors;
        for (size_t j = m_survivorCount; j < m_survivorCount + kMaxLanes; ++j) {
            p.x[j] = p.y[j] = p.xx[j] = p.yy[j] = p.cre[j] = 0.0;
            p.steps[j] = -std::numeric_limits<double>::infinity();
            p.pixel[j] = -1.0;
        }
        // Blocks need the constants bounded (see outside()); a row with a larger or not-a-number
        // constant, far outside the set, tests after every step.
        const double cim = m_job.julia ? m_job.cim : m_job.y;
        const bool bounded = std::fabs(cim) <= kBlockBound && m_largestCre <= kBlockBound;
        if (bounded)
            secondPassInBlocks<kBlockSteps>(d);
        else
            secondPassInBlocks<1>(d);
    }

private:
    const RowJob &m_job;
    int32_t *m_out;
    int32_t m_counts[kChunk + kMaxLanes];   // the chunk's counts as they are found; room for whole vectors
    Survivors m_survivors;                  // the pixels still running after the first pass
    size_t m_survivorCount = 0;
    size_t m_next = 0;
    int64_t m_live = 0;
    int64_t m_saved = 0;         // steps the stays-inside tests spared the second pass
    double m_largestCre = 0.0;   // the survivors' largest |cre|, or not a number
    typename Variant::Sink m_sink;
    TestPlan &m_plan;
};

}   // namespace row_detail

// Counts a row chunk by chunk, so the survivors fit in the counter's fixed room; each pixel's
// count depends on its own column only, so the chunks change nothing. The plan of the
// stays-inside tests goes from chunk to chunk, and on to the next row as the caller keeps it.
template <class Variant>
void countRowChunks(const RowJob &job, int32_t *out, typename Variant::Sink sink, row_detail::TestPlan &plan)
{
    for (int32_t done = 0; done < job.count; done += row_detail::kChunk) {
        RowJob part = job;
        part.first = job.first + done;
        part.count = std::min(row_detail::kChunk, job.count - done);
        row_detail::RowCounter<Variant>(part, out + done, sink, plan).run();
    }
}

}   // namespace HWY_NAMESPACE
}   // namespace kvistra
HWY_AFTER_NAMESPACE();

#endif   // KVISTRA_KERNEL_ESCAPE_ROW_INL_H_
