// Colour values, the three ways a count becomes one (the sixteen standard colours, the palette
// table, and black and white) and the colour modes the dialog offers. A colour mode is one row of
// kColourModes: a new one is its code, its map and the option that chooses it in Form1's design.
#pragma once
#include <cstdint>

// The codes ColorMode holds.
namespace kvistra {
constexpr int32_t ColoursBlackWhite = 1;
constexpr int32_t Colours16 = 16;
constexpr int32_t ColoursPalette = 256;
}   // namespace kvistra

// A colour value as the drawing routines pass it: red + 256 green + 65536 blue.
constexpr int32_t colourValue(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }
constexpr int redOf(int32_t colour) { return colour & 0xFF; }
constexpr int greenOf(int32_t colour) { return (colour >> 8) & 0xFF; }
constexpr int blueOf(int32_t colour) { return (colour >> 16) & 0xFF; }

// The standard sixteen colours, black first and white last.
inline constexpr int32_t kStandard16[16] = {
    colourValue(0, 0, 0),       colourValue(0, 0, 128),   colourValue(0, 128, 0),   colourValue(0, 128, 128),
    colourValue(128, 0, 0),     colourValue(128, 0, 128), colourValue(128, 128, 0), colourValue(192, 192, 192),
    colourValue(128, 128, 128), colourValue(0, 0, 255),   colourValue(0, 255, 0),   colourValue(0, 255, 255),
    colourValue(255, 0, 0),     colourValue(255, 0, 255), colourValue(255, 255, 0), colourValue(255, 255, 255),
};

// A palette table: row k holds (k,1) red, (k,2) green, (k,3) blue of entry k = 1..256; row 0 stays 0.
using PaletteTable = int32_t[257][4];

enum class ColourMap { Standard16, Palette, BlackWhite };

// The colour of count n: the sixteen colours by n mod 16, the palette by n mod 256 (so a count
// that is a multiple of 256 takes row 0, black), black and white by whether n is the limit.
int32_t colourOfCount(ColourMap map, int32_t n, int32_t limit, const PaletteTable &palette);

// What a drawing in a colour mode is made with: the colour map, the iteration limit, and whether
// the palette file is read and shown behind the image.
struct ColourMode {
    int32_t code;
    ColourMap colours;
    int32_t limit;
    bool paletteFile;
};

inline constexpr ColourMode kColourModes[] = {
    {kvistra::Colours16, ColourMap::Standard16, 256, false},
    {kvistra::ColoursPalette, ColourMap::Palette, 256, true},
    {kvistra::ColoursBlackWhite, ColourMap::BlackWhite, 64, false},
};

// Whether a colour mode has the code.
constexpr bool hasColourMode(int32_t code)
{
    for (const ColourMode &mode : kColourModes)
        if (mode.code == code)
            return true;
    return false;
}

// The colour mode of a code, or null for a code no mode has.
constexpr const ColourMode *colourModeOf(int32_t code)
{
    for (const ColourMode &mode : kColourModes)
        if (mode.code == code)
            return &mode;
    return nullptr;
}
