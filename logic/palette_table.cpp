/*
 * Copies the 256 colour-table entries of a palette file into rows 1..256 of a PaletteTable,
 * turning the file's blue, green, red order into columns 1, 2, 3; column 0 is never written.
 */
#include "palette_table.h"

bool readPaletteTable(const unsigned char *bytes, std::size_t size, PaletteTable &table)
{
    if (size < std::size_t(kPaletteFileBytes))
        return false;
    const unsigned char *entries = bytes + kPaletteTableOffset;
    for (int i = 1; i <= 256; ++i) {
        const unsigned char *entry = entries + size_t(4) * size_t(i - 1);   // blue, green, red, reserved
        table[i][1] = entry[2];
        table[i][2] = entry[1];
        table[i][3] = entry[0];
    }
    return true;
}
