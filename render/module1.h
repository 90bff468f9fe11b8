// Module1: the palette loader and the six scan renderers. They take no arguments: they read the
// view, the sizes and the choices from App and draw into the view window in slot CurrentWindow.
#pragma once
#include <cstdint>

class DeclaredImport;

// Reads the colour table of PaletteFile into Palette entries 1..256. 0 once read; a negative
// result after telling the user why a file could not be used.
int32_t LoadPalette();

void DrawZodire16();
void DrawZodirePalette();
void DrawZodireBW();
void DrawJulia16();
void DrawJuliaPalette();
void DrawJuliaBW();

// The renderer of a fractal kind and colour mode (the codes of AppState), or null for a pair
// the dialog cannot choose.
using Renderer = void (*)();
Renderer rendererFor(int32_t kind, int32_t colourMode);

// The declared imports of the two count functions and of their optional row exports (tests
// point them at other files; without a row export a renderer counts point by point).
DeclaredImport &zodireImport();
DeclaredImport &juliaImport();
DeclaredImport &zodireRowImport();
DeclaredImport &juliaRowImport();
