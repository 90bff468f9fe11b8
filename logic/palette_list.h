// The palette list of the parameter dialog: the text shown and the file read, by list position.
// The palette tool writes these files, the dialog lists them and the build installs them. The
// list itself is palette_list.txt, which the build reads as well.
#pragma once

struct PaletteListEntry {
    const char *text;
    const char *file;
};

inline constexpr PaletteListEntry kPaletteList[] = {
#include "logic/palette_list_entries.inc"
};
