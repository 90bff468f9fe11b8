// Writes our nine palette files into the given folder: 256-colour bitmaps whose picture shows
// the palette as a strip of its colours, left to right.
#include "palettes/designs.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_palettes FOLDER\n");
        return 2;
    }
    const int width = 256, height = 32;
    std::vector<uint8_t> strip(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            strip[size_t(y) * width + x] = uint8_t(x);
    for (const PaletteDesign &design : paletteDesigns()) {
        const std::string path = std::string(argv[1]) + "/" + design.fileName;
        if (!writeDib(path, width, height, 8, design.colours, strip)) {
            std::fprintf(stderr, "make_palettes: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
