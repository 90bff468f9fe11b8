// Measures how the palette files in a folder colour real drawings, and checks each against the
// targets a palette worth choosing meets. Counts come from the kernel's loop, at 300 x 300 with
// limit 256, over the start-up view, two seahorse-valley zooms, an elephant-valley zoom and the
// first Julia preset; a count n takes palette row n mod 256 (row 0, and so the set, is black),
// as the palette renderers colour it.
//   measure_palettes FOLDER   prints the figures; exits 1 when a palette misses a target
#include "kernel/escape_time.h"
#include "logic/colour_map.h"
#include "logic/palette_list.h"
#include "logic/palette_table.h"
#include "logic/pixel_grid.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 300, kLimit = 256;
constexpr double kDarkLuma = 30;
constexpr double kMaxDarkShare = 0.10, kMinNeighbourDistance = 12, kMinPaletteDistance = 40;
constexpr size_t kMinStartUpColours = 16;

struct View {
    const char *name;
    double xMin, xMax, yMin, yMax;
    bool julia;
    double cre, cim;
};
const View kViews[] = {
    {"start-up", StartView::XMin, StartView::XMax, StartView::YMin, StartView::YMax, false, 0, 0},
    {"seahorse valley", -0.80, -0.70, 0.05, 0.15, false, 0, 0},
    {"seahorse, deeper", -0.7445, -0.7425, 0.1305, 0.1325, false, 0, 0},
    {"elephant valley", 0.25, 0.35, -0.05, 0.05, false, 0, 0},
    {"Julia preset 1", -1.5 + 0.74543, 1.5 + 0.74543, -1.5 - 0.11301, 1.5 - 0.11301, true, -0.74543, 0.11301},
};

std::vector<int32_t> counts(const View &v)
{
    std::vector<int32_t> out;
    out.reserve(size_t(kSide) * kSide);
    const PixelGrid grid{v.xMin, v.xMax, v.yMin, v.yMax, kSide};
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            const double x = grid.columnX(c), y = grid.rowY(r);
            out.push_back(v.julia ? juliaCount(kvistra::escapeTime(x, y, v.cre, v.cim, kLimit))
                                  : kvistra::escapeTime(0, 0, x, y, kLimit));
        }
    return out;
}

double luma(int32_t colour) { return 0.299 * redOf(colour) + 0.587 * greenOf(colour) + 0.114 * blueOf(colour); }

double distance(int32_t a, int32_t b)
{
    const double dr = redOf(a) - redOf(b), dg = greenOf(a) - greenOf(b), db = blueOf(a) - blueOf(b);
    return std::sqrt(dr * dr + dg * dg + db * db);
}

bool load(const std::string &path, PaletteTable &table)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return readPaletteTable(bytes.data(), bytes.size(), table);
}

}   // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: measure_palettes FOLDER\n");
        return 2;
    }
    std::vector<std::vector<int32_t>> drawings;
    for (const View &v : kViews)
        drawings.push_back(counts(v));

    const size_t n = std::size(kPaletteList);
    std::vector<PaletteTable> tables(n);
    bool allMet = true;
    std::printf("%-10s %9s %10s %9s   (targets: dark <= %.0f %%, step >= %.0f, colours >= %zu)\n", "palette", "dark %",
                "mean step", "colours", kMaxDarkShare * 100, kMinNeighbourDistance, kMinStartUpColours);
    for (size_t p = 0; p < n; ++p) {
        const std::string path = std::string(argv[1]) + "/" + kPaletteList[p].file;
        if (!load(path, tables[p])) {
            std::printf("%-10s cannot read %s\n", kPaletteList[p].text, path.c_str());
            allMet = false;
            continue;
        }
        const auto colour = [&](int32_t count) { return colourOfCount(ColourMap::Palette, count, kLimit, tables[p]); };
        // Outside pixels that merge with the black set.
        long outside = 0, dark = 0;
        for (const auto &drawing : drawings)
            for (int32_t count : drawing)
                if (count != kLimit) {
                    ++outside;
                    dark += luma(colour(count)) < kDarkLuma;
                }
        const double darkShare = double(dark) / double(outside);
        // How well neighbouring counts (the bands) stand apart.
        double step = 0;
        for (int32_t k = 1; k <= 40; ++k)
            step += distance(colour(k), colour(k + 1));
        step /= 40;
        std::set<int32_t> startUp;
        for (int32_t count : drawings.front())
            startUp.insert(colour(count));
        const bool met
            = darkShare <= kMaxDarkShare && step >= kMinNeighbourDistance && startUp.size() >= kMinStartUpColours;
        allMet = allMet && met;
        std::printf("%-10s %8.1f%% %10.1f %9zu   %s\n", kPaletteList[p].text, darkShare * 100, step, startUp.size(),
                    met ? "ok" : "MISSES A TARGET");
    }

    // Every two palettes look different where drawings use them most: entries 1 .. 64.
    double closest = 1e9;
    std::string closestPair;
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 1; b < n; ++b) {
            double sum = 0;
            for (int k = 1; k <= 64; ++k)
                sum += distance(colourOfCount(ColourMap::Palette, k, kLimit, tables[a]),
                                colourOfCount(ColourMap::Palette, k, kLimit, tables[b]));
            const double mean = sum / 64;
            if (mean < closest) {
                closest = mean;
                closestPair = std::string(kPaletteList[a].text) + " and " + kPaletteList[b].text;
            }
        }
    const bool apart = closest >= kMinPaletteDistance;
    std::printf("closest two palettes: %s, mean distance %.1f over entries 1 .. 64 (target >= %.0f)   %s\n",
                closestPair.c_str(), closest, kMinPaletteDistance, apart ? "ok" : "MISSES A TARGET");
    return allMet && apart ? 0 : 1;
}
