#include "scan.h"

#include "device_context.h"
#include "core/app_state.h"
#include "core/platform.h"
#include "logic/row_pipeline.h"
#include "view/fractalform.h"

#include <QPointer>
#include <algorithm>
#include <vector>

namespace {

// After a row: show it, let the interface run, and honour a stop request (or the loss of the window).
bool rowDone(FractalForm &window, const QPointer<FractalForm> &guard, int32_t r)
{
    window.refreshRows(r, r);
    platform::yieldEvents();
    if (App.StopRequested == True || !guard) {
        App.StopRequested = False;
        return false;
    }
    return true;
}

bool runPerPoint(const ScanParameters &scan, FractalForm &window)
{
    QPointer<FractalForm> guard(&window);   // the user can close the window during the yield
    const int32_t last = scan.size - 1;
    for (int32_t r = 0; r <= last; ++r) {
        const double y = scan.rowY(r);
        for (int32_t c = 0; c <= last; ++c)
            SetPixel(App.TargetDC, c, r, scan.colour(scan.count(scan.columnX(c), y)));
        if (!rowDone(window, guard, r))
            return false;
    }
    return true;
}

bool runRowsAhead(const ScanParameters &scan, FractalForm &window)
{
    QPointer<FractalForm> guard(&window);
    // The count-to-colour table in the image's own pixel format.
    std::vector<QRgb> rgb(size_t(scan.limit) + 1);
    for (int32_t n = 0; n <= scan.limit; ++n)
        rgb[size_t(n)] = rgbOfColourValue(scan.colourTable[n]);
    const auto colourOf = [&](int32_t n) {
        return n >= 0 && n <= scan.limit ? rgb[size_t(n)] : rgbOfColourValue(scan.colourOf(n));
    };
    const bool julia = scan.zodire == nullptr;

    const int threads = RowPipeline::defaultThreads();
    // Rows the workers could not count (no thread could start, or the export failed) are counted
    // here, point by point: the image is the same either way.
    RowPipeline pipeline(scan.size, scan.size, [&scan](int32_t r, int32_t *counts) { return scan.countRowByExport(r, counts); },
                         threads, RowPipeline::windowFor(scan.size, threads));
    for (int32_t r = 0; r < scan.size; ++r) {
        const int32_t *counts = pipeline.row(r);
        QImage *image = imageOf(App.TargetDC);
        if (image && r < image->height()) {
            auto *line = reinterpret_cast<QRgb *>(image->scanLine(r));
            const int32_t width = std::min(scan.size, int32_t(image->width()));
            if (counts) {
                for (int32_t c = 0; c < width; ++c)
                    line[c] = colourOf(julia ? juliaCount(counts[c]) : counts[c]);
            } else {
                const double y = scan.rowY(r);
                for (int32_t c = 0; c < width; ++c)
                    line[c] = colourOf(scan.count(scan.columnX(c), y));
            }
        }
        pipeline.release(r);
        if (!rowDone(window, guard, r))
            return false;   // the pipeline's end drops the rows counted ahead
    }
    return true;
}

} // namespace

bool runScan(const ScanParameters &scan, FractalForm &window)
{
    return scan.hasRowExport() ? runRowsAhead(scan, window) : runPerPoint(scan, window);
}
