// A palette file's bytes for the tests: both headers filled with one byte, the colour table
// (blue, green, red, reserved per entry) as the given function writes it.
#pragma once
#include "logic/palette_table.h"

#include <QByteArray>
#include <functional>

inline QByteArray paletteBytes(const std::function<void(int k, unsigned char *entry)> &fill, char headers = '\0')
{
    QByteArray bytes(int(kPaletteFileBytes), headers);
    auto *table = reinterpret_cast<unsigned char *>(bytes.data()) + kPaletteTableOffset;
    for (int k = 0; k < 256; ++k)
        fill(k, table + 4 * k);
    return bytes;
}
