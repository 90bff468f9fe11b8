#include "designs.h"

#include "logic/palette_list.h"

#include <cmath>
#include <iterator>

namespace {

// Counts are low where users look (most pixels of the start-up view count ten or less), and a
// count picks its palette entry directly. So each design is a short cycle of colours, repeated
// through the whole table: every band of counts gets its own colour at the start-up view and in
// deep zooms alike. The period divides 256, so the cycle runs on smoothly past entry 255 too, and
// every colour stays well above black, which is the set's own.

uint8_t mix(uint8_t a, uint8_t b, double t) { return uint8_t(std::lround(a + (b - a) * t)); }

// A closed loop through the stops, evenly spaced over period entries, eased between stops.
std::vector<Rgb> cycle(int period, const std::vector<Rgb> &stops)
{
    std::vector<Rgb> colours(256);
    const int n = int(stops.size());
    for (int i = 0; i < 256; ++i) {
        const double at = double(i % period) / period * n;
        const int k = int(at) % n;
        const double u = at - std::floor(at);
        const double t = 0.5 - 0.5 * std::cos(u * 3.141592653589793);
        const Rgb &from = stops[size_t(k)], &to = stops[size_t((k + 1) % n)];
        colours[size_t(i)] = {mix(from.red, to.red, t), mix(from.green, to.green, t), mix(from.blue, to.blue, t)};
    }
    return colours;
}

// Bands: each colour held for a few entries, light and dark hues in turn, for the sharpest
// contour lines.
std::vector<Rgb> bands(int width, const std::vector<Rgb> &colours)
{
    std::vector<Rgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = colours[size_t(i / width) % colours.size()];
    return table;
}

// A cosine palette: three phase-shifted waves over period entries.
std::vector<Rgb> cosines(int period, double base, double amplitude, const double (&phase)[3])
{
    std::vector<Rgb> colours(256);
    for (int i = 0; i < 256; ++i) {
        const double t = double(i % period) / period;
        uint8_t channel[3];
        for (int c = 0; c < 3; ++c)
            channel[c] = uint8_t(std::lround(base + amplitude * std::cos(6.283185307179586 * (t + phase[c]))));
        colours[size_t(i)] = {channel[0], channel[1], channel[2]};
    }
    return colours;
}

}   // namespace

std::vector<PaletteDesign> paletteDesigns()
{
    // In the order of the dialog's palette list; each follows its name.
    const std::vector<Rgb> tables[] = {
        // Smooth: a soft rainbow, blue through teal, green, gold and rose.
        cycle(32, {{40, 70, 200}, {30, 180, 210}, {90, 210, 90}, {250, 210, 60}, {240, 110, 60}, {200, 60, 150}}),
        // Earth: clay, ochre, moss, sand and bark.
        cycle(32, {{150, 75, 40}, {215, 160, 70}, {110, 140, 55}, {235, 215, 160}, {95, 70, 50}}),
        // Seasky: sea green to turquoise, sky and a bright cloud, and back by the deep sea.
        cycle(32, {{20, 110, 100}, {40, 200, 180}, {140, 220, 250}, {250, 250, 235}, {60, 130, 200}}),
        // Gradients: the hue circle at full strength.
        cycle(32, {{230, 30, 30}, {250, 220, 20}, {30, 200, 60}, {20, 210, 230}, {40, 60, 230}, {220, 40, 220}}),
        // Sun: ember red, orange, yellow and white heat.
        cycle(16, {{170, 30, 10}, {245, 120, 20}, {255, 220, 60}, {255, 250, 210}, {240, 170, 40}}),
        // Blues: indigo, royal blue, periwinkle and ice.
        cycle(16, {{50, 40, 150}, {40, 100, 230}, {150, 160, 250}, {225, 240, 255}, {90, 120, 200}}),
        // Tamsel: bands of two entries, sixteen dark and light hues in turn.
        bands(2,
              {{150, 30, 60},
               {250, 230, 120},
               {30, 90, 160},
               {180, 240, 200},
               {110, 60, 150},
               {250, 170, 110},
               {30, 120, 80},
               {200, 220, 250},
               {160, 80, 20},
               {240, 200, 240},
               {20, 110, 130},
               {230, 250, 150},
               {120, 40, 110},
               {150, 230, 250},
               {90, 100, 40},
               {250, 200, 190}}),
        // Palcos: three cosine waves, the classic smooth cycle.
        cosines(64, 140, 105, {0.0, 0.33, 0.67}),
        // Gray: light and dark greys in a cycle, never as dark as the set.
        cycle(32, {{60, 60, 60}, {235, 235, 235}}),
    };
    static_assert(std::size(tables) == std::size(kPaletteList));
    std::vector<PaletteDesign> designs;
    for (size_t i = 0; i < std::size(kPaletteList); ++i)
        designs.push_back({kPaletteList[i].text, kPaletteList[i].file, tables[i]});
    return designs;
}
