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
#include <utility>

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

// The palette as the drawing started: worker threads colour rows from it while the interface
// runs, so they never read AppState.
struct PaletteCopy {
    PaletteTable table;
};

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

// Draws kind with colours: the count function is the kind's, the rest is the colour mode's.
void scan(int32_t kind, const ColourMode &colours)
{
    if (colours.paletteFile && LoadPalette() < 0) {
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

    if (colours.paletteFile) {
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
    parameters.limit = colours.limit;
    parameters.juliaRe = App.JuliaRe;
    parameters.juliaIm = App.JuliaIm;
    parameters.xMin = App.XMin;
    parameters.xMax = App.XMax;
    parameters.yMin = App.YMin;
    parameters.yMax = App.YMax;
    parameters.size = App.ImageSize;
    const bool bound = kind == kvistra::KindZodirebrot
        ? bindImports(zodireImport(), zodireRowImport(), parameters.zodire, parameters.zodireRow)
        : bindImports(juliaImport(), juliaRowImport(), parameters.julia, parameters.juliaRow);
    if (!bound) {
        endUnfinished();
        return;
    }

    App.TargetDC = GetDC(window);
    auto palette = std::make_shared<PaletteCopy>();
    std::memcpy(palette->table, App.Palette, sizeof(PaletteTable));
    const auto colourOf = [map = colours.colours, limit = colours.limit, palette](int32_t n) {
        return colourOfCount(map, n, limit, palette->table);
    };
    std::vector<int32_t> table(size_t(colours.limit) + 1);
    for (int32_t n = 0; n <= colours.limit; ++n)
        table[n] = colourOf(n);
    parameters.colourTable = table.data();
    parameters.colourOf = colourOf;

    const bool finished = runScan(parameters, *window);
    App.Drawing = kvistra::False;
    if (finished && App.host)
        App.host->setDrawButtonCaption(drawCaption());
}

// The renderers of one kind, one for each colour mode.
template <int32_t Kind, size_t... Mode> Renderer rendererAmong(int32_t colourMode, std::index_sequence<Mode...>)
{
    Renderer found = nullptr;
    ((kColourModes[Mode].code == colourMode ? found = drawWith<Kind, kColourModes[Mode].code> : found), ...);
    return found;
}

}   // namespace

void drawFractal(int32_t kind, int32_t colourMode)
{
    const ColourMode *colours = colourModeOf(colourMode);
    if ((kind != kvistra::KindZodirebrot && kind != kvistra::KindJulia) || !colours) {
        endUnfinished();
        return;
    }
    scan(kind, *colours);
}

Renderer rendererFor(int32_t kind, int32_t colourMode)
{
    constexpr auto modes = std::make_index_sequence<std::size(kColourModes)>();
    switch (kind) {
    case kvistra::KindZodirebrot:
        return rendererAmong<kvistra::KindZodirebrot>(colourMode, modes);
    case kvistra::KindJulia:
        return rendererAmong<kvistra::KindJulia>(colourMode, modes);
    }
    return nullptr;
}
