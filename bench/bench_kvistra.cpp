// Speed of the drawing, the row kernel on worker threads against the plain per-point path, side
// by side in one run on the same images: the kernel alone and whole drawings through the real
// renderer into a view window (row commit, refresh and yield included), for five views at two
// sizes. Beside them, the same kernel with its stays-inside tests switched off: the tests must
// never cost more than they spare. The protocol's share is what a drawing costs beyond counting its rows:
// (drawing - kernel) / drawing, for each drawing against the kernel counting the same image just
// before it, the median over the drawings; beside it, the share of the drawing
// the interface thread spends in the yields after the rows (timed through the platform layer's
// yield), where the committed rows are painted and the interface runs.
//   bench_kvistra [benchmark flags]   the timings, their ratios and the protocol's share
//   bench_kvistra --display ...       the same with the windows shown on $DISPLAY (not offscreen)
//   bench_kvistra --peak-memory       the peak memory of one 9999 x 9999 drawing
//   bench_kvistra --baseline DIR ...  the kernel also through the row exports of the libraries in
//                                     DIR (an earlier build), run for run in turn with this one
#include "core/app_state.h"
#include "core/platform.h"
#include "dialog/form1.h"
#include "dialog/threed.h"
#include "kernel/escape_row_variants.h"
#include "kernel/kernel_api.h"
#include "logic/row_pipeline.h"
#include "render/declared_import.h"
#include "render/module1.h"
#include "shell/mdiform1.h"
#include "view/fractalform.h"

#include <QApplication>
#include <QLibrary>
#include <QElapsedTimer>
#include <QFile>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct View {
    const char *name;
    double xMin, xMax, yMin, yMax;
    bool julia = false;
    double cre = 0, cim = 0;   // the Julia constant
};
constexpr double kDeepWidth = 3.0 / 262144;   // six zooms by 8 from the start view's width 3
const View kViews[] = {
    {"default", -2.5, 0.5, -1.5, 1.5},
    {"interior", -0.55, 0.15, -0.35, 0.35},   // almost every point stays inside: 256 steps each
    {"seahorse", -0.80, -0.70, 0.05, 0.15},   // the valley's spirals: long orbits that escape late
    // Deep into a spiral: most points take 150 steps or more, a third more than 256, none inside.
    {"deep", -0.7436439 - kDeepWidth / 2, -0.7436439 + kDeepWidth / 2, 0.1318259 - kDeepWidth / 2,
     0.1318259 + kDeepWidth / 2},
    // The dialog's Julia set, in the square the program draws it in at first.
    {"julia", -1.5 + 0.74543, 1.5 + 0.74543, -1.5 - 0.11301, 1.5 - 0.11301, true, -0.74543, 0.11301},
};
constexpr int kSizes[] = {1000, 4000};
bool onDisplay = false;   // windows shown on a real X server

// The started program: the real main window and dialog, as main() makes them. A message box
// (none is expected) is printed instead of waiting for a click.
struct Session {
    MDIForm1 *main = nullptr;

    Session()
    {
        App = AppState{};
        platform::hooks().messageBox
            = [](const QString &text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); };
        main = new MDIForm1;
        main->MDIForm_Load();
    }
    ~Session()
    {
        delete main;
        platform::installDefaults();
        App = AppState{};
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // A press of the draw button, as a click would make it; returns when the drawing has ended.
    void press() { App.dialog->Command3D1->click(); }
};

// Draws without the row exports: the libraries' per-point functions only, for as long as it lives.
class PerPointOnly {
public:
    PerPointOnly() : m_saved(platform::hooks().importLibrary)
    {
        platform::hooks().importLibrary = [saved = m_saved](const QString &library, const QString &function) {
            return function.endsWith(QLatin1String("Row")) ? QStringLiteral("libNoRowExport.so")
                                                           : saved(library, function);
        };
    }
    ~PerPointOnly() { platform::hooks().importLibrary = m_saved; }
    PerPointOnly(const PerPointOnly &) = delete;
    PerPointOnly &operator=(const PerPointOnly &) = delete;

private:
    std::function<QString(const QString &, const QString &)> m_saved;
};

// The row exports of an earlier build's libraries, when given.
struct Baseline {
    TPWZodireRowFn zodire = nullptr;
    TPWJuliaRowFn julia = nullptr;
};
Baseline baseline;

bool loadBaseline(const QString &dir)
{
    QLibrary zodire(dir + QStringLiteral("/libZodire.so")), julia(dir + QStringLiteral("/libJulia.so"));
    baseline.zodire = reinterpret_cast<TPWZodireRowFn>(zodire.resolve("TPWZodireRow"));
    baseline.julia = reinterpret_cast<TPWJuliaRowFn>(julia.resolve("TPWJuliaRow"));
    return baseline.zodire && baseline.julia;
}

// One image row through the libraries' row export, through the kernel with its stays-inside
// tests switched off, or through the earlier build's row export.
enum class Kernel { Shipped, WithoutShortcuts, Baseline };
void countRow(const View &v, int size, int r, int32_t *counts, Kernel kernel = Kernel::Shipped)
{
    const double y = (v.yMax - v.yMin) * r / (size - 1) + v.yMin;
    if (kernel == Kernel::Baseline) {
        if (v.julia)
            baseline.julia(v.xMin, v.xMax, size - 1, y, v.cre, v.cim, 0, size, 256, counts);
        else
            baseline.zodire(v.xMin, v.xMax, size - 1, y, 0, size, 256, counts);
    } else if (kernel == Kernel::WithoutShortcuts) {
        kvistra::countRowWithoutShortcuts({.xMin = v.xMin,
                                           .xMax = v.xMax,
                                           .N = size - 1,
                                           .first = 0,
                                           .count = size,
                                           .y = y,
                                           .julia = v.julia,
                                           .cre = v.cre,
                                           .cim = v.cim,
                                           .limit = 256},
                                          counts);
    } else if (v.julia) {
        static const auto julia = reinterpret_cast<TPWJuliaRowFn>(juliaRowImport().address());
        julia(v.xMin, v.xMax, size - 1, y, v.cre, v.cim, 0, size, 256, counts);
    } else {
        static const auto zodire = reinterpret_cast<TPWZodireRowFn>(zodireRowImport().address());
        zodire(v.xMin, v.xMax, size - 1, y, 0, size, 256, counts);
    }
}

// The total number of steps an image takes: what "iterations per second" counts.
int64_t totalSteps(const View &v, int size)
{
    static std::map<std::pair<const View *, int>, int64_t> known;
    auto &total = known[{&v, size}];
    if (total == 0) {
        std::vector<int32_t> row(static_cast<size_t>(size));
        for (int r = 0; r < size; ++r) {
            countRow(v, size, r, row.data());
            for (int32_t n : row)
                total += n;
        }
    }
    return total;
}

void kernelPerPoint(benchmark::State &state, const View *v)
{
    const int size = int(state.range(0));
    const auto zodire = reinterpret_cast<TPWZodireFn>(zodireImport().address());
    const auto julia = reinterpret_cast<TPWJuliaFn>(juliaImport().address());
    const int N = size - 1;
    for (auto _ : state) {
        int64_t sum = 0;
        for (int r = 0; r < size; ++r) {
            const double y = (v->yMax - v->yMin) * r / N + v->yMin;
            for (int c = 0; c < size; ++c) {
                const double x = (v->xMax - v->xMin) * c / N + v->xMin;
                sum += v->julia ? julia(x, y, v->cre, v->cim, 256) : zodire(x, y, 256);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * totalSteps(*v, size));
}

// Counts every row of an image through the row pipeline's workers, as a drawing does, and
// nothing else; returns a checksum.
int64_t countRowsAhead(const View &v, int size, Kernel kernel = Kernel::Shipped)
{
    const int threads = RowPipeline::defaultThreads();
    RowPipeline pipeline(
        size, size,
        [&](int32_t r, int32_t *counts) {
            countRow(v, size, r, counts, kernel);
            return true;
        },
        threads, RowPipeline::windowFor(size, threads));
    int64_t sum = 0;
    for (int r = 0; r < size; ++r) {
        sum += pipeline.row(r)[size / 2];
        pipeline.release(r);
    }
    return sum;
}

void kernelRowsAhead(benchmark::State &state, const View *v, Kernel kernel)
{
    const int size = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(countRowsAhead(*v, size, kernel));
    state.SetItemsProcessed(state.iterations() * totalSteps(*v, size));
}

// Shows the main window and lets the X server and the window manager finish with it, as on a
// desktop where the program has been open for a while before the draw button is pressed.
void showAndSettle(QWidget &main)
{
    main.show();
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 2000 && !(main.windowHandle() && main.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    settling.restart();
    while (settling.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Per view and size, for every fast drawing: its time, the time of the kernel alone counting the
// same image just before it (on the same settled desktop, so both meet the same machine), and
// the time the interface thread spent in the yields after the rows (where the committed rows are
// painted and the interface runs).
struct DrawingRecord {
    std::vector<double> drawings, kernels;
    double yields = 0;

    // What a drawing costs beyond counting its rows, as a share of the drawing: the median over
    // the pairs of a drawing and its kernel run.
    double protocolShare() const
    {
        std::vector<double> shares;
        for (size_t i = 0; i < drawings.size() && i < kernels.size(); ++i)
            shares.push_back(std::max(0.0, drawings[i] - kernels[i]) / drawings[i]);
        if (shares.empty())
            return 0;
        std::sort(shares.begin(), shares.end());
        const size_t n = shares.size();
        return n % 2 ? shares[n / 2] : (shares[n / 2 - 1] + shares[n / 2]) / 2;
    }
    double yieldShare() const
    {
        double total = 0;
        for (double d : drawings)
            total += d;
        return total > 0 ? yields / total : 0;
    }
};
std::map<std::string, DrawingRecord> drawingRecords;

// A whole drawing through the draw button, the renderer and a view window.
void drawing(benchmark::State &state, const View *v, bool rowsAhead)
{
    const int size = int(state.range(0));
    std::unique_ptr<PerPointOnly> perPointOnly;
    if (!rowsAhead)
        perPointOnly = std::make_unique<PerPointOnly>();
    DrawingRecord &record = drawingRecords[std::string(v->name) + "/" + std::to_string(size)];
    for (auto _ : state) {
        state.PauseTiming();
        {
            Session h;
            App.ColorMode = kvistra::Colours16;
            App.FractalKind
                = v->julia ? kvistra::KindJulia : kvistra::KindZodirebrot;   // the dialog's constant is the view's
            App.XMin = v->xMin;
            App.XMax = v->xMax;
            App.YMin = v->yMin;
            App.YMax = v->yMax;
            App.ImageSize = size;
            if (onDisplay)
                showAndSettle(*h.main);
            if (rowsAhead) {
                QElapsedTimer counting;
                counting.start();
                benchmark::DoNotOptimize(countRowsAhead(*v, size));
                record.kernels.push_back(double(counting.nsecsElapsed()) / 1e9);
                platform::hooks().yield = [&record, yield = platform::hooks().yield] {
                    QElapsedTimer inYield;
                    inYield.start();
                    yield();
                    record.yields += double(inYield.nsecsElapsed()) / 1e9;
                };
            }
            QElapsedTimer whole;
            whole.start();
            state.ResumeTiming();
            h.press();
            state.PauseTiming();
            if (rowsAhead)
                record.drawings.push_back(double(whole.nsecsElapsed()) / 1e9);
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * totalSteps(*v, size));
}

// Keeps each run's time to print the ratios at the end: single runs of one name (registered
// again and again to alternate with another) all count; of repetitions, the median.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> seconds;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (single || median)
                seconds[run.run_name.function_name].push_back(run.GetAdjustedRealTime() / 1e3);   // the unit is ms
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

long statusKilobytes(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

int peakMemory()
{
    Session h;
    App.ColorMode = 16;
    const long before = statusKilobytes("VmRSS:");
    App.ImageSize = 9999;
    h.press();
    const long peak = statusKilobytes("VmHWM:");
    const double image = double(App.ViewWindows[1]->backingImage().sizeInBytes()) / 1024.0;
    std::printf("9999 x 9999 drawing: backing image %.0f MiB, process peak %.0f MiB (%.0f MiB before the drawing)\n",
                image / 1024, peak / 1024.0, before / 1024.0);
    std::printf("peak / backing image: %.3f; growth during the drawing / backing image: %.3f\n", peak / image,
                (peak - before) / image);
    return 0;
}

}   // namespace

// The median seconds of a benchmark, or 0 when it did not run.
double secondsOf(const RatioReporter &reporter, const std::string &name)
{
    const auto found = reporter.seconds.find(name);
    if (found == reporter.seconds.end() || found->second.empty())
        return 0.0;
    std::vector<double> times = found->second;
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--display") == 0) {
        onDisplay = true;
        std::memmove(argv + 1, argv + 2, sizeof(char *) * size_t(argc - 1));   // argv[argc] is null
        --argc;
    }
    if (!onDisplay)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--baseline") == 0) {
        if (!loadBaseline(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "bench_kvistra: no row exports in %s\n", argv[2]);
            return 2;
        }
        std::memmove(argv + 1, argv + 3, sizeof(char *) * size_t(argc - 2));   // argv[argc] is null
        argc -= 2;
    }
    if (argc > 1 && std::strcmp(argv[1], "--peak-memory") == 0)
        return peakMemory();

    // The fast paths are repeated and their median taken; the slow per-point paths run once.
    for (int size : kSizes) {
        for (const View &v : kViews) {
            const std::string suffix = std::string(v.name) + "/" + std::to_string(size);
            benchmark::RegisterBenchmark(("kernel/per-point/" + suffix).c_str(), kernelPerPoint, &v)
                ->Arg(size)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            // The kernel with and without its stays-inside tests (and the earlier build's), in turn run
            // by run.
            for (int i = 0; i < (size > 1000 ? 11 : 15); ++i)
                for (auto [name, kernel] : {std::pair{"kernel/rows-ahead/", Kernel::Shipped},
                                            std::pair{"kernel/no-shortcuts/", Kernel::WithoutShortcuts},
                                            std::pair{"kernel/baseline/", Kernel::Baseline}})
                    if (kernel != Kernel::Baseline || baseline.zodire)
                        benchmark::RegisterBenchmark((name + suffix).c_str(), kernelRowsAhead, &v, kernel)
                            ->Arg(size)
                            ->Iterations(1)
                            ->Unit(benchmark::kMillisecond)
                            ->UseRealTime();
            benchmark::RegisterBenchmark(("drawing/per-point/" + suffix).c_str(), drawing, &v, false)
                ->Arg(size)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("drawing/rows-ahead/" + suffix).c_str(), drawing, &v, true)
                ->Arg(size)
                ->Iterations(1)
                ->Repetitions(size > 1000 ? 11 : 15)
                ->ReportAggregatesOnly()
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRows ahead (%d threads) against the per-point path, same image, same run (%s):\n",
                RowPipeline::defaultThreads(), onDisplay ? "windows on the display" : "offscreen");
    std::printf("  %-15s %13s %14s %12s %12s %14s %15s %10s %10s\n", "view", "kernel G it/s", "kernel ratio",
                "tests pay", "vs baseline", "drawing ratio", "drawing s", "protocol", "in yields");
    for (int size : kSizes) {
        for (const View &v : kViews) {
            const std::string suffix = std::string(v.name) + "/" + std::to_string(size);
            const double kernelFast = secondsOf(reporter, "kernel/rows-ahead/" + suffix);
            const double kernelPlain = secondsOf(reporter, "kernel/per-point/" + suffix);
            const double kernelWithoutTests = secondsOf(reporter, "kernel/no-shortcuts/" + suffix);
            const double kernelBaseline = secondsOf(reporter, "kernel/baseline/" + suffix);
            const double drawFast = secondsOf(reporter, "drawing/rows-ahead/" + suffix);
            const double drawPlain = secondsOf(reporter, "drawing/per-point/" + suffix);
            if (kernelFast == 0 && drawFast == 0)
                continue;
            const auto ratio = [](double plain, double fast) { return plain > 0 && fast > 0 ? plain / fast : 0.0; };
            std::printf("  %-15s %13.2f %13.1fx %11.2fx %11.2fx %13.1fx %7.3f/%-7.3f", suffix.c_str(),
                        kernelFast > 0 ? double(totalSteps(v, size)) / kernelFast / 1e9 : 0.0,
                        ratio(kernelPlain, kernelFast), ratio(kernelWithoutTests, kernelFast),
                        ratio(kernelBaseline, kernelFast), ratio(drawPlain, drawFast), drawFast, drawPlain);
            const DrawingRecord &record = drawingRecords[suffix];
            if (!record.drawings.empty())
                std::printf(" %9.0f%% %9.0f%%", 100.0 * record.protocolShare(), 100.0 * record.yieldShare());
            std::printf("\n");
        }
    }
    std::printf("  (tests pay: the kernel without its stays-inside tests over the kernel with them, run for run in\n"
                "   turn; vs baseline: the earlier build's kernel over this one, in turn too (with --baseline);\n"
                "   drawing s: rows ahead / per point; protocol: (drawing - kernel) / drawing, everything a drawing\n"
                "   costs beyond counting, the median over the drawings, each against the kernel counting its image\n"
                "   just before it; in yields: the interface thread's time in the yields after the rows, where\n"
                "   committed rows are painted, over the drawings' time)\n");
    return 0;
}
