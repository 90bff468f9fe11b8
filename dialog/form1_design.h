// Form1's design: every control's place inside its container (twips), its caption and its bold
// font size, by its design name. The dialog is built from it and its test reads it.
#pragma once
#include "logic/colour_map.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

struct ControlDesign {
    const char *name;
    int left, top, width, height;   // twips; a top of -1: right below the menu bar
    const char *caption;            // as it stands, blanks included; "" for none
    double points;                  // the font size; 0: the container's
};

inline constexpr ControlDesign kForm1Design[] = {
    {"Panel3D1", 0, -1, 4050, 5565, "", 8.25},
    {"Text1", 180, 2700, 3675, 1995, "", 0},
    {"SSFrame2", 180, 2640, 3675, 1275, "Välj Färg för Fractal", 9.75},
    {"Combo1", 1800, 780, 1755, 360, "Smooth", 9.75},
    {"Option3D1", 120, 360, 1245, 195, "Svart / Vit", 8.25},
    {"Option3D3", 120, 960, 1320, 240, "   256 ", 24},
    {"Option3D2", 120, 660, 1320, 210, "     16   ", 29.25},
    {"Option3D11", 1740, 300, 1575, 255, "Palette    256", 24},
    {"SSFrame1", 180, 1500, 3675, 1155, "Storlek för Ny Fractal", 9.75},
    {"Option3D7", 180, 420, 675, 225, "200", 8.25},
    {"Option3D8", 2460, 420, 690, 285, "300", 8.25},
    {"Option3D10", 180, 780, 3390, 255, "Användare storlek    (Kvadrat : 400)", 24},
    {"Combo3", 2460, 1020, 1395, 315, ".11301", 0},
    {"Combo2", 2460, 480, 1395, 315, "-.74543", 0},
    {"Command3D1", 180, 4800, 3735, 600, "R I T A   F R A C T A L", 9.75},
    {"Frame3D2", 180, 3900, 3660, 780, "ZOOM  faktor vid mus zoom    Klick", 8.25},
    {"Option3D6", 2760, 360, 675, 330, " X8", 18},
    {"Option3D5", 1560, 360, 735, 330, " X4", 18},
    {"Option3D4", 165, 420, 855, 255, " X2", 24},
    {"Label2", 1560, 1140, 495, 195, "Julia", 0},
    {"Label1", 240, 1140, 975, 255, "Zodirebrot", 0},
    {"Image2", 1500, 480, 660, 660, "", 0},
    {"Image1", 360, 480, 645, 630, "", 0},
    {"Shape2", 1680, 180, 195, 195, "", 0},
    {"Shape1", 600, 180, 195, 195, "", 0},
};

// The position in kForm1Design of the control of that name, or -1. (Positions, not pointers:
// GCC's sanitizers cannot compare pointers while compiling.)
constexpr int designIndex(std::string_view name)
{
    for (size_t i = 0; i < std::size(kForm1Design); ++i)
        if (kForm1Design[i].name == name)
            return int(i);
    return -1;
}

// The design of the control of that name, found while compiling: a name not in the table does
// not compile.
consteval const ControlDesign &designOf(std::string_view name)
{
    const int index = designIndex(name);
    if (index < 0)
        throw "no such control in Form1's design";
    return kForm1Design[index];
}

// The options of the colour frame SSFrame2 in their keyboard order, and what a click on each
// (Option3D1_Click .. Option3D11_Click) chooses: a colour mode, and whether the palette list opens.
struct ColourOption {
    const char *name;
    int32_t colourMode;
    bool paletteList;
};

inline constexpr ColourOption kColourOptions[] = {
    {"Option3D1", kvistra::ColoursBlackWhite, false},
    {"Option3D3", kvistra::ColoursPalette, false},
    {"Option3D2", kvistra::Colours16, false},
    {"Option3D11", kvistra::ColoursPalette, true},
};

// Every colour option has its place in the design and chooses a colour mode there is.
consteval bool colourOptionsDesigned()
{
    for (const ColourOption &option : kColourOptions)
        if (designIndex(option.name) < 0 || !hasColourMode(option.colourMode))
            return false;
    return true;
}
static_assert(colourOptionsDesigned());
