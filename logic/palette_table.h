// The colour table of a palette file: a 256-colour device-independent bitmap whose colour table
// (blue, green, red, reserved per entry) follows the 14-byte file header and the 40-byte
// information header. No header field is examined; only the table's bytes are read.
#pragma once
#include "colour_map.h"

#include <cstddef>
#include <cstdint>

// Where the colour table starts: after the 14-byte file header and the 40-byte information header.
inline constexpr std::int64_t kPaletteTableOffset = 14 + 40;
// Both headers and the colour table: the bytes a palette file must at least have.
inline constexpr std::int64_t kPaletteFileBytes = kPaletteTableOffset + 256 * 4;

// Reads entries 1..256 of table from the first bytes of a palette file. False, with table
// untouched, when there are fewer than kPaletteFileBytes.
bool readPaletteTable(const unsigned char *bytes, std::size_t size, PaletteTable &table);
