// Writes a contact sheet of the palettes: every palette file on the start-up view and on a
// seahorse-valley zoom, labelled, each drawn by the real draw button and renderer into a view
// window (offscreen). Runs from the program directory, where the palette files lie.
//   kvistra_contact_sheet OUT.png
#include "shell/mdiform1.h"

#include "core/app_state.h"
#include "core/platform.h"
#include "core/program_dir.h"
#include "dialog/form1.h"
#include "dialog/threed.h"
#include "logic/palette_list.h"
#include "view/fractalform.h"

#include <QApplication>
#include <QPainter>
#include <cstdio>

namespace {

struct View {
    const char *name;
    double xMin, xMax, yMin, yMax;
};
const View kViews[] = {
    {"start-up view", StartView::XMin, StartView::XMax, StartView::YMin, StartView::YMax},
    {"seahorse valley", -0.80, -0.70, 0.05, 0.15},
};
constexpr int kSide = 240, kGap = 12, kLabel = 28;

}   // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvistra_contact_sheet OUT.png\n");
        return 2;
    }
    // Set before the QApplication is built, so Qt picks the offscreen platform and the tool needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto &hooks = platform::hooks();
    bool failed = false;
    // Any message the program would show goes to stderr instead and marks the run failed, so a
    // sheet drawn with errors ends in exit code 1, not success.
    hooks.messageBox = [&](const QString &text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        failed = true;
    };
    // A no-op, since there is no pointer to change offscreen.
    hooks.busyPointer = [](bool) {};
    MDIForm1 main;
    // Runs before the loop, which clicks App.dialog's draw button and reads App.ViewWindows.
    main.MDIForm_Load();

    const int columns = int(std::size(kViews)), rows = int(std::size(kPaletteList));
    // For example, with two views the sheet is 12 + 2 × 252 = 516 wide. Below the 28-pixel header,
    // each palette row takes 28 + 240 + 12 = 280.
    QImage sheet(kGap + columns * (kSide + kGap), kLabel + rows * (kLabel + kSide + kGap), QImage::Format_RGB32);
    sheet.fill(QColor(250, 250, 250));
    QPainter painter(&sheet);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    for (int c = 0; c < columns; ++c)
        painter.drawText(QRect(kGap + c * (kSide + kGap), 0, kSide, kLabel), Qt::AlignCenter,
                         QString::fromLatin1(kViews[c].name));
    for (int r = 0; r < rows; ++r) {
        // Row r's caption starts at 28 + r × 280, and its tiles sit kLabel below it.
        const int top = kLabel + r * (kLabel + kSide + kGap);
        painter.drawText(
            QRect(kGap, top, columns * (kSide + kGap), kLabel), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("%1  (%2)")
                .arg(QString::fromLatin1(kPaletteList[r].text), QString::fromLatin1(kPaletteList[r].file)));
        for (int c = 0; c < columns; ++c) {
            // App is set afresh before every click because the draw button takes its file, colour
            // mode, size and view from it. The palette path is built on the program directory.
            App.PaletteFile = programDirectory() + QString::fromLatin1(kPaletteList[r].file);
            App.ColorMode = kvistra::ColoursPalette;
            App.ImageSize = kSide;
            App.XMin = kViews[c].xMin;
            App.XMax = kViews[c].xMax;
            App.YMin = kViews[c].yMin;
            App.YMax = kViews[c].yMax;
            App.dialog->Command3D1->click();
            // The tile is copied from the window at index App.WindowCount after the click, with
            // unwritten rows filled by backingImage().
            painter.drawImage(QPoint(kGap + c * (kSide + kGap), top + kLabel),
                              App.ViewWindows[App.WindowCount]->backingImage());
        }
    }
    painter.end();
    // Returns 1 when any message was raised during drawing or when the PNG cannot be saved.
    if (failed || !sheet.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "kvistra_contact_sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %d palettes on %d views\n", argv[1], rows, columns);
    return 0;
}
