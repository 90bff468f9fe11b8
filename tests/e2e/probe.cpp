// Finds a drawn image on a screenshot: computes the image a renderer must draw from the
// libraries' counts and looks for it, pixel for pixel, on the screen.
//   probe SHOT.png zodire|julia MODE SIZE XMIN XMAX YMIN YMAX [JULIARE JULIAIM]
// MODE 256 takes its colours from the palette file named by the environment variable PALETTE.
// With PARTIAL=1 the image may be cut off by the screen or the workspace and drawn only down to
// some row: it prints "X Y DRAWN VISIBLE", the rows found drawn and the rows on the screen, and
// fails unless every visible row below the drawn ones is still the window's white background
// (DRAWN equals VISIBLE when every row in view is drawn).
// With CORNER=N it looks for the image's bottom-right N x N pixels only.
// Prints "X Y" of the image's top-left corner on the screen, or fails.
#include "kernel/kernel_api.h"
#include "logic/palette_table.h"
#include "render/declared_import.h"
#include "render/device_context.h"
#include "render/module1.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 9) {
        std::fprintf(stderr, "usage: probe SHOT zodire|julia MODE SIZE XMIN XMAX YMIN YMAX [RE IM]\n");
        return 2;
    }
    const QImage shot = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const bool julia = QByteArray(argv[2]) == "julia";
    const int mode = atoi(argv[3]), size = atoi(argv[4]);
    const double x0 = atof(argv[5]), x1 = atof(argv[6]), y0 = atof(argv[7]), y1 = atof(argv[8]);
    const double re = argc > 9 ? atof(argv[9]) : 0, im = argc > 10 ? atof(argv[10]) : 0;
    const auto zodire = reinterpret_cast<TPWZodireFn>(zodireImport().address());
    const auto juliaFn = reinterpret_cast<TPWJuliaFn>(juliaImport().address());
    if (shot.isNull() || !zodire || !juliaFn)
        return 2;

    const int limit = mode == 1 ? 64 : 256;
    int32_t palette[256] = {};   // entry k + 1 holds file colour k; entry 0 stays black
    if (mode == 256) {
        QFile file(qEnvironmentVariable("PALETTE"));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        const QByteArray bytes = file.read(kPaletteFileBytes);
        if (bytes.size() < kPaletteFileBytes)
            return 2;
        const auto *table = reinterpret_cast<const unsigned char *>(bytes.constData()) + kPaletteTableOffset;
        for (int k = 1; k < 256; ++k)
            palette[k] = colourValue(table[4 * (k - 1) + 2], table[4 * (k - 1) + 1], table[4 * (k - 1)]);
    }
    // The colour of image pixel (r, c), as the renderer draws it.
    const auto pixelOf = [&](int r, int c) {
        const double y = (y1 - y0) * r / (size - 1) + y0;
        const double x = (x1 - x0) * c / (size - 1) + x0;
        const int n = julia ? int16_t(juliaFn(x, y, re, im, limit)) : zodire(x, y, limit);
        const int32_t colour = mode == 1 ? (n == 64 ? kStandard16[0] : kStandard16[15])
            : mode == 256                ? palette[n % 256]
                                         : kStandard16[n % 16];
        return rgbOfColourValue(colour);
    };
    const auto at = [&](int x, int y) { return shot.pixel(x, y) | 0xFF000000u; };

    // With CORNER=N only the image's bottom-right N x N pixels are looked for (the rest may be
    // scrolled out of view): prints where that corner block starts on the screen.
    if (const int corner = qEnvironmentVariableIntValue("CORNER"); corner > 0) {
        std::vector<QRgb> block(size_t(corner) * corner);
        for (int r = 0; r < corner; ++r)
            for (int c = 0; c < corner; ++c)
                block[size_t(r) * corner + c] = pixelOf(size - corner + r, size - corner + c);
        for (int y = 0; y + corner <= shot.height(); ++y)
            for (int x = 0; x + corner <= shot.width(); ++x) {
                bool all = true;
                for (int r = 0; r < corner && all; ++r)
                    for (int c = 0; c < corner && all; ++c)
                        all = at(x + c, y + r) == block[size_t(r) * corner + c];
                if (all) {
                    std::printf("%d %d\n", x, y);
                    return 0;
                }
            }
        std::fprintf(stderr, "probe: the image's bottom-right %dx%d corner is not on the screen\n", corner, corner);
        return 1;
    }

    // Only the part of the image that can be on the screen.
    const int rows = std::min(size, shot.height()), cols = std::min(size, shot.width());
    std::vector<QRgb> expected(size_t(rows) * cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            expected[size_t(r) * cols + c] = pixelOf(r, c);
    if (qEnvironmentVariableIntValue("PARTIAL") == 1) {
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                if (at(x, y) != expected[0])
                    continue;
                // The visible width: as far as row 0 matches (the workspace may cut the window off).
                int w = 0;
                while (w < std::min(size, shot.width() - x) && at(x + w, y) == expected[size_t(w)])
                    ++w;
                const int h = std::min(size, shot.height() - y);
                const auto rowDrawn = [&](int r) {
                    for (int c = 0; c < w; ++c)
                        if (at(x + c, y + r) != expected[size_t(r) * cols + c])
                            return false;
                    return true;
                };
                if (w < 50)
                    continue;
                int drawn = 1;
                while (drawn < h && rowDrawn(drawn))
                    ++drawn;
                // Below the drawn rows the window still shows its background; the visible height
                // ends where the window's own white ends.
                int visible = drawn;
                while (visible < h && at(x, y + visible) == 0xFFFFFFFFu)
                    ++visible;
                // Every row in view drawn (the workspace cuts the window off) counts as well, once
                // enough rows match to rule out chance.
                bool clean = visible > drawn || drawn >= 50;
                for (int r = drawn; r < visible && clean; ++r)
                    for (int c = 0; c < w && clean; ++c)
                        clean = at(x + c, y + r) == 0xFFFFFFFFu;
                if (!clean)
                    continue;
                std::printf("%d %d %d %d\n", x, y, drawn, visible);
                return 0;
            }
        std::fprintf(stderr, "probe: no partly drawn image on the screen\n");
        return 1;
    }
    for (int y = 0; y + size <= shot.height(); ++y)
        for (int x = 0; x + size <= shot.width(); ++x) {
            if (at(x, y) != expected[0] || at(x + size - 1, y + size - 1) != expected.back())
                continue;
            bool all = true;
            for (int r = 0; r < size && all; ++r)
                for (int c = 0; c < size && all; ++c)
                    all = at(x + c, y + r) == expected[size_t(r) * cols + c];
            if (all) {
                std::printf("%d %d\n", x, y);
                return 0;
            }
        }
    std::fprintf(stderr, "probe: the expected %dx%d image is not on the screen\n", size, size);
    return 1;
}
