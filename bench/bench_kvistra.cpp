// Speed of the drawing, the row kernel on worker threads against the plain per-point path, side
// by side in one run on the same images: the kernel alone and whole drawings through the real
// renderer into an offscreen view window (row commit, refresh and yield included).
//   bench_kvistra [benchmark flags]   the timings and their ratios
//   bench_kvistra --peak-memory       the peak memory of one 9999 x 9999 drawing
#include "../tests/harness.h"
#include "kernel/kernel_api.h"
#include "render/declared_import.h"
#include "render/module1.h"
#include "logic/row_pipeline.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace {

struct View {
    const char *name;
    double xMin, xMax, yMin, yMax;
};
const View kViews[] = {
    {"default", -2.5, 0.5, -1.5, 1.5},
    {"interior", -0.55, 0.15, -0.35, 0.35},   // almost every point stays inside: 256 steps each
};

TPWZodireFn perPoint()
{
    return reinterpret_cast<TPWZodireFn>(zodireImport().address());
}
TPWZodireRowFn rowExport()
{
    return reinterpret_cast<TPWZodireRowFn>(zodireRowImport().address());
}

// The total number of steps an image takes: what "iterations per second" counts.
int64_t totalSteps(const View &v, int size)
{
    static std::map<std::pair<const View *, int>, int64_t> known;
    auto &total = known[{&v, size}];
    if (total == 0) {
        std::vector<int32_t> row(static_cast<size_t>(size));
        for (int r = 0; r < size; ++r) {
            rowExport()(v.xMin, v.xMax, size - 1, (v.yMax - v.yMin) * r / (size - 1) + v.yMin, 0, size, 256, row.data());
            for (int32_t n : row)
                total += n;
        }
    }
    return total;
}

void kernelPerPoint(benchmark::State &state, const View *v)
{
    const int size = int(state.range(0));
    const TPWZodireFn count = perPoint();
    const int N = size - 1;
    for (auto _ : state) {
        int64_t sum = 0;
        for (int r = 0; r < size; ++r) {
            const double y = (v->yMax - v->yMin) * r / N + v->yMin;
            for (int c = 0; c < size; ++c)
                sum += count((v->xMax - v->xMin) * c / N + v->xMin, y, 256);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * totalSteps(*v, size));
}

void kernelRowsAhead(benchmark::State &state, const View *v)
{
    const int size = int(state.range(0));
    const TPWZodireRowFn rowExportFn = rowExport();
    const int threads = RowPipeline::defaultThreads();
    for (auto _ : state) {
        RowPipeline pipeline(size, size, [&](int32_t r, int32_t *counts) {
            return 0 == rowExportFn(v->xMin, v->xMax, size - 1, (v->yMax - v->yMin) * r / (size - 1) + v->yMin, 0, size, 256, counts);
        }, threads, RowPipeline::windowFor(size, threads));
        int64_t sum = 0;
        for (int r = 0; r < size; ++r) {
            sum += pipeline.row(r)[size / 2];
            pipeline.release(r);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * totalSteps(*v, size));
}

// A whole drawing through the draw button, the renderer and an offscreen view window.
void drawing(benchmark::State &state, const View *v, bool rowsAhead)
{
    const int size = int(state.range(0));
    std::optional<ImportRebinding> perPointOnly;
    if (!rowsAhead)
        perPointOnly.emplace(zodireRowImport(), QStringLiteral("libNoRowExport.so"));
    for (auto _ : state) {
        state.PauseTiming();
        {
            Harness h;
            App.ColorMode = 16;
            App.XMin = v->xMin; App.XMax = v->xMax; App.YMin = v->yMin; App.YMax = v->yMax;
            App.ImageSize = size;
            state.ResumeTiming();
            h.press();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * totalSteps(*v, size));
}

// Keeps each run's time to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                seconds[run.run_name.function_name] = run.GetAdjustedRealTime() / 1e3;   // the unit is ms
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
    Harness h;
    App.ColorMode = 16;
    const long before = statusKilobytes("VmRSS:");
    h.draw(9999);
    const long peak = statusKilobytes("VmHWM:");
    const double image = double(h.window(1)->backingImage().sizeInBytes()) / 1024.0;
    std::printf("9999 x 9999 drawing: backing image %.0f MiB, process peak %.0f MiB (%.0f MiB before the drawing)\n",
                image / 1024, peak / 1024.0, before / 1024.0);
    std::printf("peak / backing image: %.3f; growth during the drawing / backing image: %.3f\n", peak / image,
                (peak - before) / image);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--peak-memory") == 0)
        return peakMemory();

    for (const View &v : kViews) {
        for (int size : {2000, 4000}) {
            if (std::strcmp(v.name, "interior") == 0 && size == 4000)
                continue;
            const std::string suffix = std::string(v.name) + "/" + std::to_string(size);
            benchmark::RegisterBenchmark(("kernel/per-point/" + suffix).c_str(), kernelPerPoint, &v)
                ->Arg(size)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark(("kernel/rows-ahead/" + suffix).c_str(), kernelRowsAhead, &v)
                ->Arg(size)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark(("drawing/per-point/" + suffix).c_str(), drawing, &v, false)
                ->Arg(size)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark(("drawing/rows-ahead/" + suffix).c_str(), drawing, &v, true)
                ->Arg(size)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nFast path (rows ahead, %d threads) against the per-point path, same image, same run:\n",
                RowPipeline::defaultThreads());
    for (const auto &[name, time] : reporter.seconds) {
        const auto at = name.find("/rows-ahead/");
        if (at == std::string::npos)
            continue;
        std::string plainName = name;
        plainName.replace(at, 12, "/per-point/");
        const auto plain = reporter.seconds.find(plainName);
        if (plain != reporter.seconds.end())
            std::printf("  %-28s %6.1fx  (%.3f s against %.3f s)\n", name.substr(0, at).append(name.substr(at + 11)).c_str(),
                        plain->second / time, time, plain->second);
    }
    return 0;
}
