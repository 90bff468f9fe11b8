// Draws the program's icon and the dialog's two thumbnails with our own kernel and writes them
// as bitmaps: the icon 32, 48, 128 and 256 pixels square in the sixteen standard colours, the
// thumbnails 40 x 40 with a 256-colour table.
#include "palettes/designs.h"
#include "kernel/escape_time.h"
#include "logic/colour_map.h"
#include "logic/pixel_grid.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

std::vector<uint8_t> countImage(int side, double x0, double x1, double y0, double y1,
                                const std::function<int(double, double)> &count)
{
    const PixelGrid grid{x0, x1, y0, y1, side};
    std::vector<uint8_t> pixels(size_t(side) * side);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            pixels[size_t(r) * side + c] = uint8_t(count(grid.columnX(c), grid.rowY(r)));
    return pixels;
}

}   // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_art FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];

    // Thumbnails: counts into the smooth palette, the set itself black.
    std::vector<Rgb> smooth = paletteDesigns().front().colours;
    smooth[0] = {0, 0, 0};
    const auto zodire = [](double a, double b) {
        const int n = kvistra::escapeTime(0, 0, a, b, 256);
        return n == 256 ? 0 : 1 + (n * 7) % 255;
    };
    const auto julia = [](double x, double y) {
        const int n = kvistra::escapeTime(x, y, -0.74543, 0.11301, 256);
        return n == 256 ? 0 : 1 + (n * 9) % 255;
    };
    bool ok = writeDib(folder + "/zodirebrot40.bmp", 40, 40, 8, smooth, countImage(40, -2.3, 0.7, -1.5, 1.5, zodire));
    ok = writeDib(folder + "/julia40.bmp", 40, 40, 8, smooth, countImage(40, -1.7, 1.7, -1.2, 1.2, julia)) && ok;

    // The icon: the set in the sixteen standard colours.
    std::vector<Rgb> standard16;
    for (const int32_t colour : kStandard16)
        standard16.push_back({uint8_t(redOf(colour)), uint8_t(greenOf(colour)), uint8_t(blueOf(colour))});
    const auto icon = [](double a, double b) {
        const int n = kvistra::escapeTime(0, 0, a, b, 256);
        return n == 256 ? 0 : 9 + n % 7;
    };
    // The windows carry the 32 x 32 icon; the desktop's icon theme gets the larger ones too.
    for (const int side : {32, 48, 128, 256})
        ok = writeDib(folder + "/kvistra" + std::to_string(side) + ".bmp", side, side, 4, standard16,
                      countImage(side, -2.2, 0.8, -1.5, 1.5, icon))
            && ok;
    if (!ok) {
        std::fprintf(stderr, "make_art: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
