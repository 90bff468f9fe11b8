/*
 * Turns an iteration count into a colour value with one of three maps; a map outside the
 * enumeration gives 0.
 */
#include "colour_map.h"

int32_t colourOfCount(ColourMap map, int32_t n, int32_t limit, const PaletteTable &palette)
{
    switch (map) {
    case ColourMap::Standard16:
        return kStandard16[n & 15];
    case ColourMap::Palette: {
        const int32_t *entry = palette[n & 255];
        return colourValue(entry[1], entry[2], entry[3]);
    }
    case ColourMap::BlackWhite:
        return n == limit ? kStandard16[0] : kStandard16[15];
    }
    return 0;
}
