#include "designs.h"

#include "logic/palette_list.h"

#include <cmath>
#include <iterator>

namespace {

struct Stop {
    double at;   // 0..1
    Rgb colour;
};

uint8_t mix(uint8_t a, uint8_t b, double t)
{
    return uint8_t(std::lround(a + (b - a) * t));
}

// A ramp through colour stops; the last stop's colour runs back into the first (cyclic), so
// counts that wrap past 255 continue without a jump.
std::vector<Rgb> ramp(const std::vector<Stop> &stops)
{
    std::vector<Rgb> colours(256);
    for (int i = 0; i < 256; ++i) {
        const double t = i / 256.0;
        size_t k = 0;
        while (k + 1 < stops.size() && stops[k + 1].at <= t)
            ++k;
        const Stop &from = stops[k];
        const Stop &to = k + 1 < stops.size() ? stops[k + 1] : Stop{1.0, stops.front().colour};
        const double u = (t - from.at) / (to.at - from.at);
        colours[i] = {mix(from.colour.red, to.colour.red, u), mix(from.colour.green, to.colour.green, u),
                      mix(from.colour.blue, to.colour.blue, u)};
    }
    return colours;
}

std::vector<Rgb> cosinePalette()
{
    std::vector<Rgb> colours(256);
    const double pi2 = 6.283185307179586;
    for (int i = 0; i < 256; ++i) {
        const double t = i / 256.0;
        const auto channel = [&](double phase) { return uint8_t(std::lround(255 * (0.5 + 0.5 * std::cos(pi2 * (t + phase))))); };
        colours[i] = {channel(0.0), channel(0.33), channel(0.67)};
    }
    return colours;
}

std::vector<Rgb> greyRamp()
{
    std::vector<Rgb> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    return colours;
}

// Contrasting bands: sixteen bands of sixteen entries, dark and light hues in turn, each band a
// short smooth ramp of its own.
std::vector<Rgb> bandedPalette()
{
    const Rgb bands[] = {{20, 20, 90},   {250, 210, 60},  {120, 20, 40},  {120, 230, 200},
                         {30, 80, 30},   {250, 140, 180}, {70, 40, 10},   {170, 210, 250},
                         {90, 10, 110},  {230, 240, 120}, {10, 70, 90},   {250, 170, 100},
                         {60, 60, 60},   {200, 250, 160}, {110, 30, 10},  {240, 240, 240}};
    std::vector<Stop> stops;
    for (int b = 0; b < 16; ++b) {
        stops.push_back({b / 16.0, bands[b]});
        stops.push_back({(b + 0.75) / 16.0, bands[b]});
    }
    return ramp(stops);
}

} // namespace

std::vector<PaletteDesign> paletteDesigns()
{
    // In the order of the dialog's palette list.
    const std::vector<Rgb> tables[] = {
        ramp({{0.0, {40, 0, 120}}, {0.14, {0, 60, 255}}, {0.28, {0, 200, 220}},
                             {0.42, {40, 220, 40}}, {0.57, {250, 240, 0}}, {0.71, {255, 130, 0}},
                             {0.85, {230, 20, 40}}}),
        ramp({{0.0, {50, 30, 15}}, {0.2, {130, 80, 35}}, {0.4, {205, 160, 80}},
                            {0.55, {110, 130, 50}}, {0.7, {60, 90, 35}}, {0.85, {225, 205, 160}}}),
        ramp({{0.0, {0, 20, 60}}, {0.25, {0, 80, 150}}, {0.45, {20, 170, 190}},
                             {0.65, {120, 200, 245}}, {0.8, {235, 248, 255}}}),
        ramp({{0.0, {120, 0, 0}}, {0.125, {255, 230, 0}}, {0.25, {0, 110, 40}},
                              {0.375, {0, 240, 240}}, {0.5, {20, 0, 140}}, {0.625, {240, 0, 220}},
                              {0.75, {70, 70, 70}}, {0.875, {250, 250, 250}}}),
        ramp({{0.0, {60, 0, 0}}, {0.25, {200, 30, 0}}, {0.45, {255, 130, 0}},
                          {0.65, {255, 220, 40}}, {0.8, {255, 255, 200}}, {0.9, {255, 180, 60}}}),
        ramp({{0.0, {0, 0, 50}}, {0.3, {0, 40, 160}}, {0.55, {60, 130, 240}},
                             {0.75, {190, 220, 255}}, {0.9, {40, 90, 200}}}),
        bandedPalette(),
        cosinePalette(),
        greyRamp(),
    };
    static_assert(std::size(tables) == std::size(kPaletteList));
    std::vector<PaletteDesign> designs;
    for (size_t i = 0; i < std::size(kPaletteList); ++i)
        designs.push_back({kPaletteList[i].text, kPaletteList[i].file, tables[i]});
    return designs;
}
