#include "module1.h"

#include "background_picture.h"
#include "declared_import.h"
#include "device_context.h"
#include "scan.h"
#include "window_host.h"
#include "core/app_state.h"
#include "core/platform.h"
#include "kernel/kernel_api.h"
#include "logic/colour_map.h"
#include "logic/palette_table.h"
#include "logic/regular_file.h"
#include "view/fractalform.h"

#include <QImage>
#include <QLoggingCategory>
#include <cstring>
#include <memory>

// Silent unless a drawing gives something up: then one warning says what and why.
Q_LOGGING_CATEGORY(lcRender, "kvistra.render")

DeclaredImport &zodireImport()
{
    static DeclaredImport import(QStringLiteral("libZodire.so"), QStringLiteral("TPWZodire"));
    return import;
}

DeclaredImport &juliaImport()
{
    static DeclaredImport import(QStringLiteral("libJulia.so"), QStringLiteral("TPWJulia"));
    return import;
}

DeclaredImport &zodireRowImport()
{
    static DeclaredImport import(QStringLiteral("libZodire.so"), QStringLiteral("TPWZodireRow"), false);
    return import;
}

DeclaredImport &juliaRowImport()
{
    static DeclaredImport import(QStringLiteral("libJulia.so"), QStringLiteral("TPWJuliaRow"), false);
    return import;
}

namespace {

int32_t paletteFailure(const QString &reason)
{
    platform::messageBox(QStringLiteral("Palettfilen %1 kan inte användas.\n%2").arg(App.PaletteFile, reason));
    return -1;
}

}   // namespace

int32_t LoadPalette()
{
    // The file is read anew for every palette drawing, so a palette chosen between two drawings
    // applies to the next.
    const FileRead file = readRegularFile(App.PaletteFile, kPaletteFileBytes);
    if (file.problem != FileProblem::None)
        return paletteFailure(fileProblemReason(file.problem));
    const QByteArray &bytes = file.bytes;
    if (!readPaletteTable(reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()),
                          App.Palette))
        return paletteFailure(QStringLiteral("Filen är för kort: %1 byte, en palett behöver minst %2.")
                                  .arg(bytes.size())
                                  .arg(kPaletteFileBytes));
    return 0;
}

namespace {

// The six renderers, by fractal kind and colour mode, and what tells them apart: the count
// function (the kind's), the limit, the colour map, and whether the palette file is loaded and
// shown behind the image.
struct ScanRecipe {
    int32_t kind, colourMode;
    Renderer draw;
    int32_t limit;
    ColourMap colours;
    bool paletteSteps;
};

constexpr ScanRecipe kRecipes[] = {
    {kvistra::KindZodirebrot, kvistra::Colours16, DrawZodire16, 256, ColourMap::Standard16, false},
    {kvistra::KindZodirebrot, kvistra::ColoursPalette, DrawZodirePalette, 256, ColourMap::Palette, true},
    {kvistra::KindZodirebrot, kvistra::ColoursBlackWhite, DrawZodireBW, 64, ColourMap::BlackWhite, false},
    {kvistra::KindJulia, kvistra::Colours16, DrawJulia16, 256, ColourMap::Standard16, false},
    {kvistra::KindJulia, kvistra::ColoursPalette, DrawJuliaPalette, 256, ColourMap::Palette, true},
    {kvistra::KindJulia, kvistra::ColoursBlackWhite, DrawJuliaBW, 64, ColourMap::BlackWhite, false},
};

// The recipe of a kind and colour mode, found while compiling.
consteval const ScanRecipe &recipeOf(int32_t kind, int32_t colourMode)
{
    for (const ScanRecipe &recipe : kRecipes)
        if (recipe.kind == kind && recipe.colourMode == colourMode)
            return recipe;
    throw "no such renderer";
}

// The palette as the drawing started: worker threads colour rows from it while the interface
// runs, so they never read AppState.
struct PaletteCopy {
    PaletteTable table;
};

int32_t recipeColour(const ScanRecipe &recipe, int32_t n, const PaletteTable &palette)
{
    return colourOfCount(recipe.colours, n, recipe.limit, palette);
}

// A library without its row export still draws, exactly, only slower: said where it is read.
void warnPerPoint(const DeclaredImport &rowExport)
{
    qCWarning(lcRender, "%s saknar radexporten %s: ritningen räknas punkt för punkt",
              qPrintable(rowExport.libraryPath()), qPrintable(rowExport.functionName()));
}

// Binds a count function and its row export; false when the count function cannot be had.
template <class Count, class Row>
bool bindImports(DeclaredImport &countImport, DeclaredImport &rowImport, Count &count, Row &row)
{
    count = reinterpret_cast<Count>(countImport.address());
    if (!count)
        return false;
    row = reinterpret_cast<Row>(rowImport.address());
    if (!row)
        warnPerPoint(rowImport);
    return true;
}

// The drawing ends without a finished image: nothing further is drawn, the button reads
// "RITA FRACTAL" again and the program goes on.
void endUnfinished()
{
    App.StopRequested = kvistra::False;
    App.Drawing = kvistra::False;
    if (App.host)
        App.host->setDrawButtonCaption(drawCaption());
}

void scan(const ScanRecipe &recipe)
{
    if (recipe.paletteSteps && LoadPalette() < 0) {
        endUnfinished();
        return;
    }

    if (App.CurrentWindow < 1 || App.CurrentWindow > kvistra::MaxWindows) {
        endUnfinished();
        return;
    }
    FractalForm *window = App.ViewWindows[App.CurrentWindow];
    if (!window && App.host)
        window = App.host->viewWindow(App.CurrentWindow);
    if (!window) {
        endUnfinished();
        return;
    }

    if (recipe.paletteSteps) {
        // Read again: the file may have changed since its colours were read.
        const BackgroundPicture background = readBackgroundPicture(App.PaletteFile, App.ImageSize);
        if (background.picture.isNull()) {
            paletteFailure(background.problem);
            endUnfinished();
            return;
        }
        window->setBackgroundPicture(background.picture);
    }

    ScanParameters parameters;
    parameters.limit = recipe.limit;
    parameters.juliaRe = App.JuliaRe;
    parameters.juliaIm = App.JuliaIm;
    parameters.xMin = App.XMin;
    parameters.xMax = App.XMax;
    parameters.yMin = App.YMin;
    parameters.yMax = App.YMax;
    parameters.size = App.ImageSize;
    const bool bound = recipe.kind == kvistra::KindZodirebrot
        ? bindImports(zodireImport(), zodireRowImport(), parameters.zodire, parameters.zodireRow)
        : bindImports(juliaImport(), juliaRowImport(), parameters.julia, parameters.juliaRow);
    if (!bound) {
        endUnfinished();
        return;
    }

    App.TargetDC = GetDC(window);
    auto palette = std::make_shared<PaletteCopy>();
    std::memcpy(palette->table, App.Palette, sizeof(PaletteTable));
    std::vector<int32_t> colours(size_t(recipe.limit) + 1);
    for (int32_t n = 0; n <= recipe.limit; ++n)
        colours[n] = recipeColour(recipe, n, palette->table);
    parameters.colourTable = colours.data();
    parameters.colourOf = [&recipe, palette](int32_t n) { return recipeColour(recipe, n, palette->table); };

    const bool finished = runScan(parameters, *window);
    App.Drawing = kvistra::False;
    if (finished && App.host)
        App.host->setDrawButtonCaption(drawCaption());
}

}   // namespace

void DrawZodire16() { scan(recipeOf(kvistra::KindZodirebrot, kvistra::Colours16)); }
void DrawZodirePalette() { scan(recipeOf(kvistra::KindZodirebrot, kvistra::ColoursPalette)); }
void DrawZodireBW() { scan(recipeOf(kvistra::KindZodirebrot, kvistra::ColoursBlackWhite)); }
void DrawJulia16() { scan(recipeOf(kvistra::KindJulia, kvistra::Colours16)); }
void DrawJuliaPalette() { scan(recipeOf(kvistra::KindJulia, kvistra::ColoursPalette)); }
void DrawJuliaBW() { scan(recipeOf(kvistra::KindJulia, kvistra::ColoursBlackWhite)); }

Renderer rendererFor(int32_t kind, int32_t colourMode)
{
    for (const ScanRecipe &recipe : kRecipes)
        if (recipe.kind == kind && recipe.colourMode == colourMode)
            return recipe.draw;
    return nullptr;
}
