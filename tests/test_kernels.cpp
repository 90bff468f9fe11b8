// The kernel libraries, loaded by name from the program directory as the program loads them.
// The row kernel is checked on every SIMD target compiled into it that this processor runs.
#include "kernel/kernel_api.h"
#include "kernel/escape_row_variants.h"
#include "kernel/escape_time.h"
#include "render/declared_import.h"
#include "test_main.h"

#include <QTest>
#include <hwy/targets.h>
#include <cfenv>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Makes the row kernel dispatch to one target for its lifetime, then to the best again.
class OnlyTarget {
public:
    // Restricts Highway's dynamic dispatch to this one target bit, so every kernel call made while
    // the object lives runs that target's code. The target must be one the processor runs; the
    // callers take it from hwy::SupportedAndGeneratedTargets.
    explicit OnlyTarget(int64_t target) { hwy::SetSupportedTargetsForTest(target); }
    // Running the reset in the destructor means a QCOMPARE or QFAIL that returns early from a test
    // function still restores dispatch before the next data row or test.
    ~OnlyTarget() { hwy::SetSupportedTargetsForTest(0); }
    // Copies are deleted so that exactly one object lifts the restriction; a copy's destructor
    // would otherwise reset dispatch while the original is still in scope.
    OnlyTarget(const OnlyTarget &) = delete;
    OnlyTarget &operator=(const OnlyTarget &) = delete;
};

// Counts one Zodirebrot row of row.size() columns through the statistics variant of the kernel.
kvistra::RowStats zodireRowWithStats(double xMin, double xMax, double y, int32_t limit, std::vector<int32_t> &row)
{
    // Filled by countRowWithStats. The callers read testedBlocks, plainBlocks, trapped and
    // repeated from it.
    kvistra::RowStats stats;
    // N is count - 1 so that column 0 maps to xMin and column count - 1 maps to xMax. This is the
    // same mapping the callers use for their per-point reference, x = (xMax - xMin) * c / (count -
    // 1) + xMin; with count 64, N is 63.
    const auto count = int32_t(row.size());
    // The whole row is counted in one piece (first 0, count columns), so row must already hold
    // row.size() entries.
    kvistra::countRowWithStats({.xMin = xMin,
                                .xMax = xMax,
                                .N = count - 1,
                                .first = 0,
                                .count = count,
                                .y = y,
                                .julia = false,
                                .cre = 0.0,
                                .cim = 0.0,
                                .limit = limit},
                               row.data(), stats);
    return stats;
}

}   // namespace

// The kernel entry points are loaded once in initTestCase and then called without null checks. If
// that slot's QVERIFYs fail, QtTest runs none of the other slots.
class TestKernels : public QObject {
    Q_OBJECT
    TPWZodireFn zodire = nullptr;
    TPWJuliaFn julia = nullptr;
    // The row exports take a whole row's view and write one count per column; the tests expect
    // them to return 0.
    TPWZodireRowFn zodireRow = nullptr;
    TPWJuliaRowFn juliaRow = nullptr;

private slots:
    // Loads the per-point and row exports of both libraries. It also checks that loading does not
    // disturb the caller's rounding mode.
    void initTestCase()
    {
        // Loading a kernel library leaves the caller's floating-point settings as they were.
        const int rounding = std::fegetround();
        // The mode is set to a non-default value first. A library that reset rounding while
        // loading would then show up as afterLoading differing from FE_UPWARD.
        std::fesetround(FE_UPWARD);
        DeclaredImport z(QStringLiteral("libZodire.so"), QStringLiteral("TPWZodire"), false);
        DeclaredImport j(QStringLiteral("libJulia.so"), QStringLiteral("TPWJulia"), false);
        zodire = reinterpret_cast<TPWZodireFn>(z.address());
        julia = reinterpret_cast<TPWJuliaFn>(j.address());
        // The mode is read before it is restored, so the check sees it as the loads left it. It is
        // restored before the QCOMPARE, so a failure does not leave upward rounding in place for
        // later tests.
        const int afterLoading = std::fegetround();
        std::fesetround(rounding);
        QCOMPARE(afterLoading, FE_UPWARD);
        QVERIFY(zodire);
        QVERIFY(julia);
        // Each row export is resolved through its own temporary DeclaredImport of the same library
        // name used for the per-point export.
        zodireRow = reinterpret_cast<TPWZodireRowFn>(
            DeclaredImport(QStringLiteral("libZodire.so"), QStringLiteral("TPWZodireRow"), false).address());
        juliaRow = reinterpret_cast<TPWJuliaRowFn>(
            DeclaredImport(QStringLiteral("libJulia.so"), QStringLiteral("TPWJuliaRow"), false).address());
        QVERIFY(zodireRow && juliaRow);
    }

    // The escape bound is x² + y² reaching 100000, as in the plain loop below. For c = 1, z goes
    // 0, 1, 2, 5, 26, 677, and 677² is past the bound, giving 5. A limit of zero or below gives 0,
    // because no step is taken.
    void zodireCounts_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("expected");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("limit 0") << 0.5 << 0.5 << 0 << 0;
        QTest::newRow("negative limit") << 1000.0 << 0.0 << -5 << 0;
        QTest::newRow("origin") << 0.0 << 0.0 << 256 << 256;
        QTest::newRow("origin limit 64") << 0.0 << 0.0 << 64 << 64;
        QTest::newRow("c = -2 settles at 2") << -2.0 << 0.0 << 256 << 256;
        QTest::newRow("c = i cycles") << 0.0 << 1.0 << 256 << 256;
        QTest::newRow("c = 0.25") << 0.25 << 0.0 << 256 << 256;
        QTest::newRow("c = 1") << 1.0 << 0.0 << 256 << 5;
        QTest::newRow("c = 2") << 2.0 << 0.0 << 256 << 4;
        QTest::newRow("c = 0.5+0.5i") << 0.5 << 0.5 << 256 << 8;
        QTest::newRow("c = -0.75+0.1i") << -0.75 << 0.1 << 256 << 36;
        QTest::newRow("top-left corner") << -2.5 << -1.5 << 256 << 4;
        QTest::newRow("c = 1000") << 1000.0 << 0.0 << 256 << 1;
        // For c = 300 + 100i, the first step gives 90000 + 10000 = 100000, which is not below the
        // bound, so the count is 1. For 299 + 100i the sum is 99401, so one more step is taken and
        // the count is 2.
        QTest::newRow("sum exactly at the bound") << 300.0 << 100.0 << 256 << 1;
        QTest::newRow("just below the bound") << 299.0 << 100.0 << 256 << 2;
        // A not-a-number coordinate is expected to give the limit itself: the point counts as
        // never escaping. The plain loop's `<` test would instead stop after one step.
        QTest::newRow("NaN real part") << nan << 0.0 << 256 << 256;
        QTest::newRow("NaN imaginary part") << 0.0 << nan << 77 << 77;
        QTest::newRow("limit 1 outside") << 2.0 << 2.0 << 1 << 1;
    }
    // zodire(a, b, limit) iterates from z = 0 with constant a + bi and returns the number of steps
    // taken.
    void zodireCounts()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(int, limit);
        QFETCH(int, expected);
        QCOMPARE(zodire(a, b, limit), expected);
    }

    // Whole images against a plain loop written out here, count for count.
    void wholeImagesMatchPlainLoop()
    {
        // Starts at z = (x, y) and adds (cre, cim) on each step. The Mandelbrot-style comparison
        // passes a start of 0 and the point as the constant; the Julia comparison passes the point
        // as the start.
        const auto plain = [](double x, double y, double cre, double cim, int limit) {
            double xx = x * x, yy = y * y;
            int n = 0;
            // The bound is tested before each step, so a start already at or past 100000 returns
            // 0. That is what juliaEdges expects for julia(1000, 0, ...).
            while (n < limit && std::fabs(xx + yy) < 100000.0) {
                // The new real part is held in t, so the update of y still uses the old x.
                const double t = (xx - yy) + cre;
                y = (2.0 * x) * y + cim;
                x = t;
                xx = x * x;
                yy = y * y;
                ++n;
            }
            return n;
        };
        const int side = 160;
        for (int r = 0; r < side; ++r) {
            // Dividing by side - 1 puts both edges on the grid: r = 0 gives -1.5 and r = 159 gives
            // 1.5. The columns span -2.5 to 0.5 the same way.
            const double y = (1.5 - -1.5) * r / (side - 1) + -1.5;
            for (int c = 0; c < side; ++c) {
                const double x = (0.5 - -2.5) * c / (side - 1) + -2.5;
                // Only finite points are used here, so the plain loop's `<` test and the kernels
                // agree at every one of the 160 × 160 points.
                QCOMPARE(zodire(x, y, 256), plain(0, 0, x, y, 256));
                QCOMPARE(julia(x, y, -0.74543, 0.11301, 256), plain(x, y, -0.74543, 0.11301, 256));
                QCOMPARE(julia(x, y, -0.16, 1.32, 64), plain(x, y, -0.16, 1.32, 64));
            }
        }
    }

    void juliaEdges()
    {
        QCOMPARE(julia(0, 0, 0, 0, 256), 256);    // the origin is fixed
        QCOMPARE(julia(1000, 0, 0, 0, 256), 0);   // already outside before a step
        // A limit of 0 returns 0 whatever the start and constant.
        QCOMPARE(julia(0.5, 0.5, 0.3, 0, 0), 0);
        QCOMPARE(julia(2, 0, 0, 0, 256), 4);   // 2, 4, 16, 256, 65536: 4 steps to reach 1e5
    }

    // The row exports give, pixel for pixel, the per-point count; also at the edges of the rules
    // (limits 0 and 1, the exact bound, points already outside, not-a-number views).
    void rowExportsEqualPerPoint_data()
    {
        // Every case is repeated for each target, with the target's name prefixed to the row name
        // so a failure shows which SIMD code produced it.
        QTest::addColumn<qint64>("target");
        QTest::addColumn<bool>("isJulia");
        QTest::addColumn<double>("xMin");
        QTest::addColumn<double>("xMax");
        QTest::addColumn<double>("yMin");
        QTest::addColumn<double>("yMax");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("limit");
        QTest::addColumn<double>("re");
        QTest::addColumn<double>("im");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // These are the targets that are both compiled into the kernel and runnable on this
        // processor. The list is never empty, because a baseline target is always present.
        const std::vector<int64_t> targets = hwy::SupportedAndGeneratedTargets();
        QVERIFY(!targets.empty());
        for (const int64_t target : targets) {
            const char *name = hwy::TargetName(target);
            QTest::addRow("%s: default view", name)
                << qint64(target) << false << -2.5 << 0.5 << -1.5 << 1.5 << 257 << 256 << 0.0 << 0.0;
            QTest::addRow("%s: black and white", name)
                << qint64(target) << false << -2.5 << 0.5 << -1.5 << 1.5 << 100 << 64 << 0.0 << 0.0;
            QTest::addRow("%s: deep zoom", name)
                << qint64(target) << false << -0.7454 << -0.7453 << 0.1130 << 0.1131 << 120 << 256 << 0.0 << 0.0;
            QTest::addRow("%s: interior", name)
                << qint64(target) << false << -0.5 << 0.0 << -0.25 << 0.25 << 64 << 256 << 0.0 << 0.0;
            QTest::addRow("%s: bulbs, long limit", name)
                << qint64(target) << false << -1.3 << -0.7 << -0.3 << 0.3 << 60 << 5000 << 0.0 << 0.0;
            QTest::addRow("%s: period-3 bulb", name)
                << qint64(target) << false << -0.2 << -0.05 << 0.65 << 0.8 << 60 << 3000 << 0.0 << 0.0;
            QTest::addRow("%s: cardioid edge", name)
                << qint64(target) << false << 0.2 << 0.3 << -0.05 << 0.05 << 80 << 2000 << 0.0 << 0.0;
            QTest::addRow("%s: Julia interior, long limit", name)
                << qint64(target) << true << -0.5 << 0.5 << -0.5 << 0.5 << 60 << 4000 << -0.12 << 0.75;
            QTest::addRow("%s: cardioid, limit 20000", name)
                << qint64(target) << false << -0.74 << 0.24 << -0.6 << 0.6 << 40 << 20000 << 0.0 << 0.0;
            QTest::addRow("%s: Julia of a cardioid point", name)
                << qint64(target) << true << -1.5 << 1.5 << -1.5 << 1.5 << 80 << 3000 << -0.2 << 0.1;
            QTest::addRow("%s: Julia, constant just inside", name)
                << qint64(target) << true << -1.2 << 1.2 << -1.2 << 1.2 << 60 << 3000 << 0.2499 << 0.0;
            QTest::addRow("%s: Julia of the period-2 bulb", name)
                << qint64(target) << true << -1.6 << 1.6 << -1.0 << 1.0 << 80 << 3000 << -1.0 << 0.05;
            QTest::addRow("%s: period-2 bulb edge", name)
                << qint64(target) << false << -0.78 << -0.72 << -0.05 << 0.05 << 60 << 3000 << 0.0 << 0.0;
            QTest::addRow("%s: limit 1", name)
                << qint64(target) << false << -2.5 << 0.5 << -1.5 << 1.5 << 50 << 1 << 0.0 << 0.0;
            QTest::addRow("%s: limit 0", name)
                << qint64(target) << false << -2.5 << 0.5 << -1.5 << 1.5 << 50 << 0 << 0.0 << 0.0;
            QTest::addRow("%s: negative limit", name)
                << qint64(target) << true << -2.0 << 2.0 << -2.0 << 2.0 << 50 << -3 << 0.3 << 0.0;
            // With yMin equal to yMax, every row has y = 100. Nine columns with N = 8 give x = 296
            // + c, so column 4 is 300 + 100i, which lands exactly on the bound.
            QTest::addRow("%s: exact bound", name)
                << qint64(target) << false << 296.0 << 304.0 << 100.0 << 100.0 << 9 << 256 << 0.0 << 0.0;
            QTest::addRow("%s: far outside", name)
                << qint64(target) << false << 1000.0 << 2000.0 << -1000.0 << 1000.0 << 30 << 256 << 0.0 << 0.0;
            // A NaN xMin makes every x NaN through (xMax - xMin) * c / N + xMin, so the whole row
            // exercises the not-a-number path.
            QTest::addRow("%s: NaN view", name)
                << qint64(target) << false << nan << 0.5 << -1.5 << 1.5 << 20 << 256 << 0.0 << 0.0;
            QTest::addRow("%s: Julia preset", name) << qint64(target) << true << -0.75457 << 2.24543 << -1.61301
                                                    << 1.38699 << 257 << 256 << -0.74543 << 0.11301;
            QTest::addRow("%s: Julia -.16+1.32i", name)
                << qint64(target) << true << -1.5 << 1.5 << -1.5 << 1.5 << 200 << 256 << -0.16 << 1.32;
            QTest::addRow("%s: Julia start outside", name)
                << qint64(target) << true << -400.0 << 400.0 << -400.0 << 400.0 << 60 << 256 << 0.32 << 0.043;
            QTest::addRow("%s: Julia NaN constant", name)
                << qint64(target) << true << -1.0 << 1.0 << -1.0 << 1.0 << 20 << 64 << nan << 0.0;
            // Limits that end inside one of the kernel's blocks of steps, late escapes, and the edges
            // of the blocks: constants near +-1000, infinities, not-a-number starts.
            QTest::addRow("%s: limit 25", name)
                << qint64(target) << false << -2.5 << 0.5 << -1.5 << 1.5 << 90 << 25 << 0.0 << 0.0;
            QTest::addRow("%s: Julia limit 37", name)
                << qint64(target) << true << -1.5 << 1.5 << -1.5 << 1.5 << 90 << 37 << -0.74543 << 0.11301;
            QTest::addRow("%s: seahorse, limit 2000", name)
                << qint64(target) << false << -0.80 << -0.70 << 0.05 << 0.15 << 70 << 2000 << 0.0 << 0.0;
            QTest::addRow("%s: Julia constant at 1000", name)
                << qint64(target) << true << -2.0 << 2.0 << -2.0 << 2.0 << 30 << 256 << 1000.0 << 0.0;
            QTest::addRow("%s: Julia constant past -1000", name)
                << qint64(target) << true << -2.0 << 2.0 << -2.0 << 2.0 << 30 << 256 << -0.5 << -1000.5;
            QTest::addRow("%s: view across 1000", name)
                << qint64(target) << false << 990.0 << 1010.0 << -1.0 << 1.0 << 30 << 256 << 0.0 << 0.0;
            // Here (xMax - xMin) is infinite. Column 0 gives inf * 0, which is NaN, and every
            // other column gives inf - inf, which is also NaN, so all columns are NaN points
            // rather than infinite ones.
            QTest::addRow("%s: infinite view", name)
                << qint64(target) << false << -inf << 0.5 << -1.5 << 1.5 << 20 << 256 << 0.0 << 0.0;
            // The same arithmetic applied to y makes every row's y NaN.
            QTest::addRow("%s: infinite rows", name)
                << qint64(target) << false << -2.5 << 0.5 << -inf << inf << 20 << 256 << 0.0 << 0.0;
            QTest::addRow("%s: Julia infinite constant", name)
                << qint64(target) << true << -1.0 << 1.0 << -1.0 << 1.0 << 20 << 256 << inf << 0.0;
            QTest::addRow("%s: Julia NaN start", name)
                << qint64(target) << true << nan << 1.0 << -1.0 << 1.0 << 20 << 300 << -0.12 << 0.75;
            // A row wider than the kernel's chunk of columns.
            QTest::addRow("%s: wide row", name)
                << qint64(target) << false << -2.5 << 0.5 << -1.5 << 1.5 << 2600 << 256 << 0.0 << 0.0;
            // Rows whose blocks switch between ending with the stays-inside tests and without them,
            // chunk after chunk; Julia sets of constants at and near parabolic points, where points
            // inside creep towards their cycle and the trap test is at the edge of passing.
            QTest::addRow("%s: seahorse, wide row", name)
                << qint64(target) << false << -0.80 << -0.70 << 0.05 << 0.15 << 2600 << 256 << 0.0 << 0.0;
            QTest::addRow("%s: Julia at the cusp 0.25", name)
                << qint64(target) << true << -1.2 << 1.2 << -1.2 << 1.2 << 70 << 3000 << 0.25 << 0.0;
            QTest::addRow("%s: Julia at the period-2 root", name)
                << qint64(target) << true << -1.6 << 1.6 << -1.0 << 1.0 << 70 << 3000 << -0.75 << 0.0;
            QTest::addRow("%s: Julia near the period-2 root", name)
                << qint64(target) << true << -1.6 << 1.6 << -1.0 << 1.0 << 70 << 3000 << -0.75 << 0.01;
            QTest::addRow("%s: Julia at the period-3 root", name)
                << qint64(target) << true << -1.5 << 1.5 << -1.5 << 1.5 << 70 << 3000 << -0.125 << 0.649519;
        }
    }
    void rowExportsEqualPerPoint()
    {
        QFETCH(qint64, target);
        QFETCH(bool, isJulia);
        QFETCH(double, xMin);
        QFETCH(double, xMax);
        QFETCH(double, yMin);
        QFETCH(double, yMax);
        QFETCH(int, size);
        QFETCH(int, limit);
        QFETCH(double, re);
        QFETCH(double, im);
        // One target is held for the whole data row, so both row pieces and the reference without
        // shortcuts run on the same SIMD code.
        const OnlyTarget only(target);
        const int N = size - 1;
        // The row is two entries longer than the image and filled with -7, so that a write past
        // column size - 1 leaves a detectable change in row[size].
        std::vector<int32_t> row(size + 2, -7);
        // A 2600-wide image checks every 26th row; images narrower than 200 check every row.
        const int rowStep = std::max(1, size / 100);   // wide images: every few rows
        for (int r = 0; r < size; r += rowStep) {
            const double y = (yMax - yMin) * r / N + yMin;
            // Counted in two pieces, as a renderer may split a row.
            const int split = size / 3;
            for (auto [first, count] : {std::pair{0, split}, std::pair{split, size - split}}) {
                if (isJulia)
                    QCOMPARE(juliaRow(xMin, xMax, N, y, re, im, first, count, limit, row.data() + first), 0);
                else
                    QCOMPARE(zodireRow(xMin, xMax, N, y, first, count, limit, row.data() + first), 0);
            }
            QCOMPARE(row[size], -7);   // nothing written past the row
            // The kernel with no stays-inside test at all: the plain blocks alone.
            std::vector<int32_t> plain(size);
            kvistra::countRowWithoutShortcuts({.xMin = xMin,
                                               .xMax = xMax,
                                               .N = N,
                                               .first = 0,
                                               .count = size,
                                               .y = y,
                                               .julia = isJulia,
                                               .cre = re,
                                               .cim = im,
                                               .limit = limit},
                                              plain.data());
            for (int c = 0; c < size; ++c) {
                // The reference x is derived with the kernel's view formula, in the same order of
                // operations, so a mismatch means a different count rather than a different point.
                const double x = (xMax - xMin) * c / N + xMin;
                const int expected = isJulia ? julia(x, y, re, im, limit) : zodire(x, y, limit);
                // A single QFAIL reports the exported row, the row without shortcuts and the
                // per-point count at the first mismatch, then ends the test function.
                if (row[c] != expected || plain[c] != expected)
                    QFAIL(qPrintable(QStringLiteral("row %1 column %2: %3, without the tests %4, per point %5")
                                         .arg(r)
                                         .arg(c)
                                         .arg(row[c])
                                         .arg(plain[c])
                                         .arg(expected)));
            }
        }
    }

    // In one row the blocks switch between ending with the stays-inside tests, where they settle
    // points, and without them, where they do not; every count stays the per-point one.
    void testsSwitchWithinARow()
    {
        // The row is wider than the kernel's chunk and taken across the seahorse region with a
        // long limit, so some blocks run the stays-inside tests and some do not.
        const int32_t count = 2600, limit = 2000;
        const double xMin = -0.80, xMax = -0.70, y = 0.1;
        for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
            const OnlyTarget only(target);
            std::vector<int32_t> row(count);
            const kvistra::RowStats stats = zodireRowWithStats(xMin, xMax, y, limit, row);
            // The test requires both kinds of block, and at least one trapped point, within this
            // one row. Without that, the switching it is meant to cover would not have happened.
            QVERIFY2(stats.testedBlocks > 0 && stats.plainBlocks > 0 && stats.trapped > 0,
                     qPrintable(QStringLiteral("%1: %2 blocks with the tests, %3 without, %4 trapped")
                                    .arg(hwy::TargetName(target))
                                    .arg(stats.testedBlocks)
                                    .arg(stats.plainBlocks)
                                    .arg(stats.trapped)));
            // Every one of the 2600 columns is compared, not a sample, since the switch can fall
            // at any column.
            for (int32_t c = 0; c < count; ++c)
                if (row[c] != zodire((xMax - xMin) * c / (count - 1) + xMin, y, limit))
                    QFAIL(qPrintable(QStringLiteral("%1: column %2").arg(hwy::TargetName(target)).arg(c)));
        }
    }

    // Both stays-inside tests still settle interior points: at a limit of a million, a row of the
    // period-3 bulb (an exact cycle of three) is settled by the return to an earlier z, a row of
    // the main cardioid by the disk around its attracting fixed point. Without them these rows
    // would take a million steps a point; with them their counts are still the limit exactly.
    void staysInsideTestsFire_data()
    {
        QTest::addColumn<double>("xMin");
        QTest::addColumn<double>("xMax");
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("byRepeat");
        QTest::newRow("period-3 bulb: z repeats") << -0.14 << -0.10 << 0.745 << true;
        QTest::newRow("cardioid: trapped near the fixed point") << -0.40 << -0.30 << 0.58 << false;
        QTest::newRow("period-2 bulb: trapped near the cycle") << -1.1 << -0.9 << 0.1 << false;
    }
    void staysInsideTestsFire()
    {
        QFETCH(double, xMin);
        QFETCH(double, xMax);
        QFETCH(double, y);
        QFETCH(bool, byRepeat);
        // At a limit of a million, a 64-column row of interior points is settled only if the
        // stays-inside tests fire.
        const int32_t limit = 1000000, count = 64;
        for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
            const OnlyTarget only(target);
            std::vector<int32_t> row(count);
            const kvistra::RowStats stats = zodireRowWithStats(xMin, xMax, y, limit, row);
            // byRepeat chooses which counter must account for the settled points: returns to an
            // earlier z for the period-3 bulb, the trap disk for the other rows.
            const int64_t settled = byRepeat ? stats.repeated : stats.trapped;
            // count * 3 / 4 is 48, so at least 48 of the 64 points must be settled by the chosen
            // test.
            QVERIFY2(settled >= count * 3 / 4,
                     qPrintable(QStringLiteral("%1: %2 of %3 settled (repeated %4, trapped %5)")
                                    .arg(hwy::TargetName(target))
                                    .arg(settled)
                                    .arg(count)
                                    .arg(stats.repeated)
                                    .arg(stats.trapped)));
            // Every ninth column is checked: 0, 9, …, 63. That covers 8 points, including both
            // ends of the row.
            for (int32_t c = 0; c < count; c += 9)
                QCOMPARE(row[c], zodire((xMax - xMin) * c / (count - 1) + xMin, y, limit));
        }
    }
};

KVISTRA_TEST_MAIN_WITH(TestKernels, QCoreApplication)
#include "test_kernels.moc"
