// The palette list of the parameter dialog: the text shown and the file read, by list position.
// The palette tool writes these files, the dialog lists them and the build installs them.
#pragma once

struct PaletteListEntry {
    const char *text;
    const char *file;
};

inline constexpr PaletteListEntry kPaletteList[] = {
    {"Smooth", "SMOOTH.DIB"},
    {"Earth", "EARTH.DIB"},
    {"Seasky", "SEASKY.DIB"},
    {"Gradients", "GRADNTS.DIB"},
    {"Sun", "SUN.DIB"},
    {"Blues", "PALBLS.DIB"},
    {"Tamsel", "TAMS.DIB"},
    {"Palcos", "PALCOS.DIB"},
    {"Gray", "GraaSkal.DIB"},
};
