#include "scan.h"

#include "device_context.h"
#include "core/app_state.h"
#include "core/platform.h"
#include "logic/row_pipeline.h"
#include "view/fractalform.h"

#include <QPointer>
#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

namespace {

// A committed row reaches the screen within this long; rows committed faster than that are
// refreshed together. Painting a row costs more than counting it on a large screen.
constexpr auto kRefreshInterval = std::chrono::milliseconds(10);
// Columns counted and coloured together: their counts are still in the nearest cache.
constexpr int32_t kColourPart = 1024;

// After a row: let the interface run and honour a stop request (or the loss of the window).
bool yieldAndGoOn(const QPointer<FractalForm> &guard)
{
    platform::yieldEvents();
    if (App.StopRequested == kvistra::True || !guard) {
        App.StopRequested = kvistra::False;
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
        window.refreshRows(r, r);
        if (!yieldAndGoOn(guard))
            return false;
    }
    return true;
}

bool runRowsAhead(const ScanParameters &scan, FractalForm &window)
{
    // The workers count each row straight into its row of the image and turn the counts into
    // pixels there, so committing a row only lets it show. The image's memory is held here until
    // the workers are gone, whether or not the window is closed meanwhile.
    const FractalForm::DrawingRows image = window.drawingRows();
    if (image.isNull() || image.width() != scan.size || image.height() != scan.size)
        return runPerPoint(scan, window);
    QPointer<FractalForm> guard(&window);
    // The count-to-colour table in the image's own pixel format.
    std::vector<QRgb> rgb(size_t(scan.limit) + 1);
    for (int32_t n = 0; n <= scan.limit; ++n)
        rgb[size_t(n)] = rgbOfColourValue(scan.colourTable[n]);
    const auto colourOf
        = [&](int32_t n) { return n >= 0 && n <= scan.limit ? rgb[size_t(n)] : rgbOfColourValue(scan.colourOf(n)); };
    const bool julia = scan.isJulia();
    const int32_t tableLast = julia ? std::min<int32_t>(scan.limit, std::numeric_limits<int16_t>::max()) : scan.limit;
    // The kernels return counts in 0 .. limit, where the Julia rule changes nothing up to the
    // largest count it keeps: one table lookup a pixel. Anything else takes the full way. The
    // table and its bound are copied to locals: the pixels are written over the counts, and the
    // loop would otherwise read them again from memory for every pixel.
    const auto colourInPlace = [&](int32_t *counts, int32_t n) {
        const QRgb *const table = rgb.data();
        const auto last = uint32_t(tableLast);
        auto *pixels = reinterpret_cast<QRgb *>(counts);
        for (int32_t c = 0; c < n; ++c) {
            const int32_t count = counts[c];
            pixels[c] = uint32_t(count) <= last ? table[count] : colourOf(julia ? juliaCount(count) : count);
        }
    };

    // What the workers read (the scan, the tables) stays unchanged while they run.
    static_assert(sizeof(QRgb) == sizeof(int32_t));
    // The image's fresh memory is made ready a band of rows at a time, by the worker that takes
    // the band's first row.
    const int32_t bandRows = std::max<int32_t>(1, int32_t((256 << 10) / (int64_t(scan.size) * 4)));
    const auto countAndColour = [&](int32_t r, int32_t *counts) {
        if (r % bandRows == 0)
            image.prepareRows(r, bandRows);
        // A part of the row at a time, coloured while its counts are still in the nearest cache.
        for (int32_t first = 0; first < scan.size; first += kColourPart) {
            const int32_t n = std::min(kColourPart, scan.size - first);
            if (!scan.countRowByExport(r, first, n, counts + first))
                return false;
            colourInPlace(counts + first, n);
        }
        return true;
    };
    const int threads = RowPipeline::defaultThreads();
    // Rows the workers could not count (no thread could start, or the export failed) are counted
    // here, point by point: the image is the same either way. The image has room for every row,
    // so the workers may count as far ahead as they get.
    RowPipeline pipeline(scan.size, scan.size, countAndColour, threads, scan.size, {},
                         [&image](int32_t r) { return reinterpret_cast<int32_t *>(image.row(r)); });
    int32_t unshown = 0;   // rows unshown .. r - 1 are committed but not yet refreshed
    auto refreshed = std::chrono::steady_clock::now();
    const auto showCommitted = [&](int32_t last) {
        if (unshown <= last && guard)
            window.refreshRows(unshown, last);
        unshown = last + 1;
        refreshed = std::chrono::steady_clock::now();
    };
    for (int32_t r = 0; r < scan.size; ++r) {
        // Rows waiting to be shown are shown when the row to commit next is later than the interval.
        if (unshown < r && !pipeline.readyBy(r, refreshed + kRefreshInterval))
            showCommitted(r - 1);
        if (!pipeline.row(r)) {
            QRgb *line = image.row(r);
            const double y = scan.rowY(r);
            for (int32_t c = 0; c < scan.size; ++c)
                line[c] = colourOf(scan.count(scan.columnX(c), y));
        }
        window.commitRow(r);
        pipeline.release(r);
        // Refreshed when the interval is up, and at the end.
        if (r + 1 == scan.size || std::chrono::steady_clock::now() - refreshed >= kRefreshInterval)
            showCommitted(r);
        if (!yieldAndGoOn(guard)) {
            showCommitted(r);   // a stop shows every committed row
            return false;       // the pipeline's end drops the rows counted ahead
        }
    }
    return true;
}

}   // namespace

bool runScan(const ScanParameters &scan, FractalForm &window)
{
    return scan.hasRowExport() ? runRowsAhead(scan, window) : runPerPoint(scan, window);
}
