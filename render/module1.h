// Module1: the palette loader and the scan renderers, one for each fractal kind and colour mode.
// They take no arguments: they read the view, the sizes and the choices from App and draw into
// the view window in slot CurrentWindow.
#pragma once
#include "core/app_state.h"

#include <cstdint>

class DeclaredImport;

// Reads the colour table of PaletteFile into Palette entries 1..256. 0 once read; a negative
// result after telling the user why a file could not be used.
int32_t LoadPalette();

// Draws the fractal of a kind in a colour mode (the codes of AppState and kColourModes).
void drawFractal(int32_t kind, int32_t colourMode);

// A renderer for every kind and colour mode, the six of the design among them.
using Renderer = void (*)();
template <int32_t Kind, int32_t ColourMode> void drawWith() { drawFractal(Kind, ColourMode); }

inline constexpr Renderer DrawZodire16 = drawWith<kvistra::KindZodirebrot, kvistra::Colours16>;
inline constexpr Renderer DrawZodirePalette = drawWith<kvistra::KindZodirebrot, kvistra::ColoursPalette>;
inline constexpr Renderer DrawZodireBW = drawWith<kvistra::KindZodirebrot, kvistra::ColoursBlackWhite>;
inline constexpr Renderer DrawJulia16 = drawWith<kvistra::KindJulia, kvistra::Colours16>;
inline constexpr Renderer DrawJuliaPalette = drawWith<kvistra::KindJulia, kvistra::ColoursPalette>;
inline constexpr Renderer DrawJuliaBW = drawWith<kvistra::KindJulia, kvistra::ColoursBlackWhite>;

// The renderer of a fractal kind and colour mode, or null for a pair the dialog cannot choose.
Renderer rendererFor(int32_t kind, int32_t colourMode);

// The declared imports of the two count functions and of their optional row exports (tests
// point them at other files; without a row export a renderer counts point by point).
DeclaredImport &zodireImport();
DeclaredImport &juliaImport();
DeclaredImport &zodireRowImport();
DeclaredImport &juliaRowImport();
