// Our own nine palette designs, 256 colours each, neighbouring entries close so count bands read well.
#pragma once
#include "dib.h"

#include <string>
#include <vector>

struct PaletteDesign {
    std::string name;   // as the dialog lists it
    std::string fileName;
    std::vector<Rgb> colours;   // 256 entries
};

std::vector<PaletteDesign> paletteDesigns();
