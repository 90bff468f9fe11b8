// Writing device-independent bitmaps: 14-byte file header, 40-byte information header, the colour
// table (blue, green, red, reserved) and bottom-up pixel rows padded to four bytes.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t red, green, blue;
};

// bitsPerPixel is 4 or 8; pixels holds one palette index per pixel, top row first.
bool writeDib(const std::string &path, int width, int height, int bitsPerPixel, const std::vector<Rgb> &colours,
              const std::vector<uint8_t> &pixels);
