/*
 * Builds the whole device-independent bitmap in memory, header fields in little-endian byte order
 * through put16 and put32, then writes it to path in one call. The pixel data starts right after
 * the colour table, at kPaletteTableOffset plus four bytes per colour, and the rows are written
 * last row first.
 */
#include "dib.h"
#include "logic/palette_table.h"

#include <fstream>

namespace {
void put16(std::vector<uint8_t> &out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t> &out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
}   // namespace

bool writeDib(const std::string &path, int width, int height, int bitsPerPixel, const std::vector<Rgb> &colours,
              const std::vector<uint8_t> &pixels)
{
    const uint32_t tableBytes = uint32_t(colours.size()) * 4;
    // Each row is padded up to whole 32-bit words: 5 pixels at 4 bits take 20 bits, and (20 + 31)
    // / 32 = 1 word, so 4 bytes.
    const uint32_t stride = ((uint32_t(width) * bitsPerPixel + 31) / 32) * 4;
    const uint32_t pixelOffset = uint32_t(kPaletteTableOffset) + tableBytes;
    const uint32_t fileSize = pixelOffset + stride * uint32_t(height);

    std::vector<uint8_t> out;
    out.reserve(fileSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, fileSize);
    put32(out, 0);
    put32(out, pixelOffset);
    put32(out, 40);
    put32(out, uint32_t(width));
    put32(out, uint32_t(height));   // positive: rows stored bottom-up
    put16(out, 1);
    put16(out, uint32_t(bitsPerPixel));
    put32(out, 0);   // no compression
    put32(out, stride * uint32_t(height));
    put32(out, 2835);   // 72 dots per inch
    put32(out, 2835);
    put32(out, uint32_t(colours.size()));
    put32(out, 0);
    for (const Rgb &c : colours) {
        out.push_back(c.blue);
        out.push_back(c.green);
        out.push_back(c.red);
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            const uint8_t index = pixels[size_t(y) * width + x];
            if (bitsPerPixel == 8)
                row[x] = index;
            else
                row[x / 2] |= uint8_t((index & 0xF) << (x % 2 ? 0 : 4));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(out.data()), std::streamsize(out.size()));
    return bool(file);
}
