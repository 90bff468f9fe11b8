// The palette loader and the six renderers, drawn through the real draw button into real view
// windows, with the counts taken point by point from the real libraries.
#include "harness.h"
#include "kernel/kernel_api.h"
#include "render/declared_import.h"
#include "render/device_context.h"
#include "render/module1.h"
#include "core/program_dir.h"
#include "logic/palette_list.h"
#include "palette_fixture.h"
#include "test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <set>
#include <tuple>
#include <sys/stat.h>

namespace {

// Returns path once the file is opened for writing, which creates it or empties it first. If it
// cannot be opened it returns an empty string, so App.PaletteFile is then empty and the next
// LoadPalette has no file to read.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return path;
}

// Keeps only the low 24 bits, red, green and blue, so the colour compares with image pixels masked
// the same way and the alpha byte never decides a comparison.
QRgb rgbOf(int32_t colour) { return rgbOfColourValue(colour) & 0xFFFFFF; }

// fractalKind 1 is drawn as Zodirebrot and 2 as Julia. colorMode is 1, 16 or 256, as the data rows
// of the whole-image test use them.
struct Kind {
    int fractalKind;
    int colorMode;
};

}   // namespace

class TestRender : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // Both stay null until initTestCase resolves them; every test after it calls the library
    // functions through these pointers.
    TPWZodireFn zodire = nullptr;
    TPWJuliaFn julia = nullptr;

    // The colour every pixel must have, from the library's count of its point.
    QRgb expectedColour(const Kind &kind, int r, int c, int size)
    {
        // Maps row r and column c linearly onto the view, with N = size - 1 so that index 0 lands
        // on the minimum and index N on the maximum. For size 200, r = 199 gives 199/199, exactly
        // YMax.
        const int N = size - 1;
        const double y = (App.YMax - App.YMin) * r / N + App.YMin;
        const double x = (App.XMax - App.XMin) * c / N + App.XMin;
        // Black and white counts only up to 64, and a count equal to that limit is the one black
        // case; the other modes count up to 256.
        const int limit = kind.colorMode == 1 ? 64 : 256;
        // Zodirebrot needs only the point and the limit, while Julia also takes the constant the
        // drawing parsed into App.JuliaRe and App.JuliaIm; its result is narrowed to int16_t
        // before use.
        const int n
            = kind.fractalKind == 1 ? zodire(x, y, limit) : int16_t(julia(x, y, App.JuliaRe, App.JuliaIm, limit));
        if (kind.colorMode == 1)
            return n == 64 ? 0x000000 : 0xFFFFFF;
        if (kind.colorMode == 16)
            return rgbOf(kStandard16[n % 16]);
        // n % 256 keeps the index in 0..255. Elements 1, 2 and 3 of an entry are red, green and
        // blue, the order ourPaletteFilesLoad checks them in.
        const int32_t *e = App.Palette[n % 256];
        return qRgb(e[1], e[2], e[3]) & 0xFFFFFF;
    }

private slots:
    // Resolves both exports once for the whole run; if either address is null, the test case fails
    // here before any test uses the pointers.
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        zodire = reinterpret_cast<TPWZodireFn>(zodireImport().address());
        julia = reinterpret_cast<TPWJuliaFn>(juliaImport().address());
        QVERIFY(zodire && julia);
    }

    // The palette is read from the file anew for each load: App.Palette is the file's table (how
    // a table is read is the logic tests' matter).
    void loadPaletteMapsTheColourTable()
    {
        Harness h;
        // Each entry gets bytes derived from its own index, so a table read one entry off or in
        // the wrong order would not match the expected one.
        const QByteArray bytes = paletteBytes([](int k, unsigned char *e) {
            e[0] = uint8_t(k);
            e[1] = uint8_t(255 - k);
            e[2] = uint8_t(k ^ 0x5A);
            e[3] = 40;
        });
        App.PaletteFile = writeFile(tmp.filePath("fixture.dib"), bytes);
        QCOMPARE(LoadPalette(), 0);
        // The expected table is built by the logic's own reader from the same bytes; the memcmp
        // over sizeof expected needs App.Palette to have the same layout.
        PaletteTable expected = {};
        QVERIFY(readPaletteTable(reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()),
                                 expected));
        QVERIFY(std::memcmp(App.Palette, expected, sizeof expected) == 0);

        // A second file leaves only its own colours.
        App.PaletteFile = writeFile(tmp.filePath("second.dib"), paletteBytes([](int, unsigned char *e) {
                                        e[0] = 7;
                                        e[1] = 8;
                                        e[2] = 9;
                                        e[3] = 0;
                                    }));
        QCOMPARE(LoadPalette(), 0);
        // The file's colours fill entries 1..256. Entry 0 is not one of them and is checked to
        // hold 0.
        for (int i = 1; i <= 256; ++i)
            QVERIFY(App.Palette[i][1] == 9 && App.Palette[i][2] == 8 && App.Palette[i][3] == 7);
        QCOMPARE(App.Palette[0][1], 0);
        QVERIFY(h.messages.isEmpty());
    }

    // Each row gives a colour mode and the expected top-left and bottom-right pixels. For 256 the
    // test takes both colours from the palette as it stands after the drawing.
    void cornerPixels_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<uint>("topLeft");
        QTest::addColumn<uint>("bottomRight");
        QTest::newRow("sixteen colours") << 16 << 0x800000u << 0x800080u;   // red, magenta
        QTest::newRow("black and white") << 1 << 0xFFFFFFu << 0xFFFFFFu;
        QTest::newRow("palette") << 256 << 0u << 0u;   // checked against entries 4 and 5
    }
    void cornerPixels()
    {
        QFETCH(int, mode);
        QFETCH(uint, topLeft);
        QFETCH(uint, bottomRight);
        Harness h;
        App.ColorMode = mode;
        // window(1) is the window the first drawing made. Pixel (0, 0) is row 0 and column 0, the
        // view's XMin and YMin in expectedColour's mapping.
        h.draw(200);
        const QImage &image = h.window(1)->backingImage();
        QCOMPARE(image.size(), QSize(200, 200));
        // Read after draw(), so they follow whatever palette the drawing loaded.
        if (mode == 256) {
            topLeft = qRgb(App.Palette[4][1], App.Palette[4][2], App.Palette[4][3]) & 0xFFFFFF;
            bottomRight = qRgb(App.Palette[5][1], App.Palette[5][2], App.Palette[5][3]) & 0xFFFFFF;
        }
        QCOMPARE(image.pixel(0, 0) & 0xFFFFFF, topLeft);
        QCOMPARE(image.pixel(199, 199) & 0xFFFFFF, bottomRight);
    }

    // Only a count of exactly 64 is black in black and white; 63 is white.
    void blackAndWhiteThreshold()
    {
        // Scans the real axis upward from 0.25 in steps of 1e-6 for the first point whose count is
        // exactly 63; at63 stays 0 if none is found before 0.3. The point 0.25 itself must reach
        // the full 64.
        double at63 = 0, at64 = 0.25;
        for (double x = 0.25; x < 0.3; x += 1e-6) {
            if (zodire(x, 0, 64) == 63) {
                at63 = x;
                break;
            }
        }
        QVERIFY(at63 > 0.25);
        QCOMPARE(zodire(at64, 0, 64), 64);
        // Each pair is a point and whether its pixel must be black.
        for (const auto &[x, black] : {std::pair{at63, false}, std::pair{at64, true}}) {
            // A harness for each drawing, so window(1) is always the one just drawn. The view is
            // only 1e-9 wide and 1e-12 high with YMin = 0, so pixel (0, 0) is the point (x, 0)
            // itself.
            Harness h;
            App.ColorMode = kvistra::ColoursBlackWhite;
            App.XMin = x;
            App.XMax = x + 1e-9;
            App.YMin = 0;
            App.YMax = 1e-12;
            h.draw(100);
            QCOMPARE(h.window(1)->backingImage().pixel(0, 0) & 0xFFFFFF, black ? 0u : 0xFFFFFFu);
        }
    }

    // The design's six renderers are the ones the draw command is given; a kind or colour code
    // nothing draws gets none.
    void renderersByKindAndColours()
    {
        using kvistra::KindJulia, kvistra::KindZodirebrot;
        // The first six rows are the valid kind and colour pairs. In the last four, either the
        // colour code or the kind is one that no renderer draws, and rendererFor must give
        // nullptr.
        const std::tuple<int32_t, int32_t, Renderer> cases[] = {
            {KindZodirebrot, kvistra::Colours16, DrawZodire16},
            {KindZodirebrot, kvistra::ColoursPalette, DrawZodirePalette},
            {KindZodirebrot, kvistra::ColoursBlackWhite, DrawZodireBW},
            {KindJulia, kvistra::Colours16, DrawJulia16},
            {KindJulia, kvistra::ColoursPalette, DrawJuliaPalette},
            {KindJulia, kvistra::ColoursBlackWhite, DrawJuliaBW},
            {KindZodirebrot, 0, nullptr},
            {KindJulia, 2, nullptr},
            {0, kvistra::Colours16, nullptr},
            {3, kvistra::ColoursPalette, nullptr},
        };
        // A failing row names its kind and colour code.
        for (const auto &[kind, colours, renderer] : cases)
            QVERIFY2(rendererFor(kind, colours) == renderer,
                     qPrintable(QStringLiteral("%1 %2").arg(kind).arg(colours)));
        // If two of the renderers were the same function, the set would hold fewer than six.
        const std::set<Renderer> distinct
            = {DrawZodire16, DrawZodirePalette, DrawZodireBW, DrawJulia16, DrawJuliaPalette, DrawJuliaBW};
        QCOMPARE(distinct.size(), size_t(6));
    }

    // Whole 200 x 200 images of all six renderers against the libraries' counts.
    void wholeImagesEqualTheLibraryCounts_data()
    {
        // Six rows, each kind with each of the three colour modes, named such as "Julia 16".
        QTest::addColumn<int>("fractalKind");
        QTest::addColumn<int>("colorMode");
        for (int kind : {1, 2})
            for (int mode : {1, 16, 256})
                QTest::addRow("%s %d", kind == 1 ? "Zodirebrot" : "Julia", mode) << kind << mode;
    }
    void wholeImagesEqualTheLibraryCounts()
    {
        QFETCH(int, fractalKind);
        QFETCH(int, colorMode);
        Harness h;
        App.ColorMode = colorMode;
        // Image2_Click chooses Julia, and the two combo texts are its constant. The JuliaRe check
        // below shows they were read when the drawing started; for Zodirebrot JuliaRe stays 0.0.
        if (fractalKind == 2) {
            h.dialog()->Image2_Click();
            h.dialog()->Combo2->setEditText(QStringLiteral("-.16"));
            h.dialog()->Combo3->setEditText(QStringLiteral("1.32"));
        }
        h.draw(200);
        QCOMPARE(App.JuliaRe, fractalKind == 2 ? -0.16 : 0.0);
        const QImage &image = h.window(1)->backingImage();
        const Kind kind{fractalKind, colorMode};
        // Every pixel is compared. QFAIL ends the test at the first difference and names its
        // column and row.
        for (int r = 0; r < 200; ++r)
            for (int c = 0; c < 200; ++c)
                if ((image.pixel(c, r) & 0xFFFFFF) != expectedColour(kind, r, c, 200))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) differs").arg(c).arg(r)));
        // A drawing that ran to its end clears both flags and puts the button's caption back.
        QCOMPARE(App.Drawing, int16_t(kvistra::False));
        QCOMPARE(App.StopRequested, kvistra::False);
        QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("RITA FRACTAL"));
    }

    // A stop requested while row r is drawn leaves rows 0..r and nothing after, the caption as
    // the stop left it; a stop before the first row still lets row 0 be drawn.
    void stopAfterRow_data()
    {
        // The row after which the stop comes, in a 100-row image.
        QTest::addColumn<int>("row");
        QTest::newRow("first row") << 0;
        QTest::newRow("row 7") << 7;
        QTest::newRow("last but one") << 98;
    }
    void stopAfterRow()
    {
        QFETCH(int, row);
        Harness h;
        App.ColorMode = kvistra::Colours16;
        // The stop is set at the yield reported as row + 1. For row 0 that is the yield of 1, and
        // only row 0 is then expected drawn.
        h.duringYield = [&](int y) {
            if (y == row + 1)
                App.StopRequested = kvistra::True;   // as minimising the window would
        };
        h.draw(100);
        const QImage &image = h.window(1)->backingImage();
        for (int r = 0; r < 100; ++r)
            for (int c = 0; c < 100; c += 9) {
                const bool drawn = (image.pixel(c, r) & 0xFFFFFF) == expectedColour({1, 16}, r, c, 100);
                const bool background = image.pixel(c, r) == h.window(1)->palette().color(QPalette::Base).rgb();
                QVERIFY2(r <= row ? drawn : background, qPrintable(QStringLiteral("row %1").arg(r)));
            }
        QCOMPARE(App.Drawing, int16_t(kvistra::False));
        QCOMPARE(App.StopRequested, kvistra::False);
        // Unlike a drawing that ran to its end, a stopped one keeps the caption "STOP".
        QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("STOP"));
    }

    // Each row gives the kind, the file name the import is rebound to, and a text the single
    // message must contain.
    void missingLibraryOrExport_data()
    {
        QTest::addColumn<int>("fractalKind");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("expectedText");
        QTest::newRow("no Zodire library") << 1 << "libNoSuchZodire.so"
                                           << "libNoSuchZodire.so";
        QTest::newRow("no Julia library") << 2 << "libNoSuchJulia.so"
                                          << "libNoSuchJulia.so";
        QTest::newRow("Zodire export missing") << 1 << "libJulia.so"
                                               << "TPWZodire";
        QTest::newRow("Julia export missing") << 2 << "libZodire.so"
                                              << "TPWJulia";
        // A named pipe in the library's place: refused at once, never waited on.
        QTest::newRow("a pipe as the Zodire library") << 1 << "libPipeZodire.so"
                                                      << "libPipeZodire.so";
        // Cut copies would be mapped past their end, and the loader's first touch there would
        // end the program: refused before they are loaded.
        QTest::newRow("Zodire cut inside its last segment") << 1 << "libCut100000Zodire.so"
                                                            << "skadad";
        QTest::newRow("Julia only an ELF header") << 2 << "libCut64Julia.so"
                                                  << "skadad";
    }
    void missingLibraryOrExport()
    {
        QFETCH(int, fractalKind);
        QFETCH(QString, library);
        QFETCH(QString, expectedText);
        // Made files lie in the program directory, next to the real libraries, under the rebound
        // name.
        const QString made = programDirectory() + library;
        if (library.startsWith("libPipe"))
            QVERIFY(mkfifo(QFile::encodeName(made).constData(), 0600) == 0);
        // A copy of the real library's leading bytes, as many as library.mid(6).toInt() gives.
        if (library.startsWith("libCut")) {
            QFile real(programDirectory() + (fractalKind == 1 ? "libZodire.so" : "libJulia.so"));
            QVERIFY(real.open(QIODevice::ReadOnly));
            QFile cut(made);
            QVERIFY(cut.open(QIODevice::WriteOnly));
            cut.write(real.read(library.mid(6).toInt()));
        }
        // Removes a made file on every way out, failed checks included; a pipe left behind would
        // make mkfifo fail on the next run.
        const auto removeMade = qScopeGuard([&] {
            if (library.startsWith("libPipe") || library.startsWith("libCut"))
                QFile::remove(made);
        });
        Harness h;
        DeclaredImport &import = fractalKind == 1 ? zodireImport() : juliaImport();
        {
            // The rebinding lasts only for this block, so the checks and the second drawing below
            // see the import with its usual library.
            ImportRebinding rebound(import, library);
            if (fractalKind == 2)
                h.dialog()->Image2_Click();
            App.ColorMode = kvistra::Colours16;
            h.draw(100);
        }
        // One failed drawing gives exactly one message, naming the export and the file.
        QCOMPARE(h.messages.size(), 1);
        QVERIFY2(h.messages[0].contains(expectedText), qPrintable(h.messages[0]));
        if (library.startsWith("libPipe"))
            QVERIFY2(h.messages[0].endsWith("Det är en namngiven pipa, inte en fil."), qPrintable(h.messages[0]));
        QVERIFY(h.messages[0].contains(fractalKind == 1 ? QStringLiteral("TPWZodire") : QStringLiteral("TPWJulia")));
        QVERIFY2(h.messages[0].contains(library), qPrintable(h.messages[0]));   // names the file
        const QImage &image = h.window(1)->backingImage();
        const QRgb background = h.window(1)->palette().color(QPalette::Base).rgb();
        // The new window must stay wholly background: nothing was drawn into it.
        for (int r = 0; r < 100; ++r)
            for (int c = 0; c < 100; ++c)
                QCOMPARE(image.pixel(c, r), background);
        QCOMPARE(App.Drawing, int16_t(kvistra::False));
        QCOMPARE(App.StopRequested, kvistra::False);
        QCOMPARE(h.dialog()->Command3D1->caption(), QStringLiteral("RITA FRACTAL"));
        // Put back, the library is found at the next drawing.
        h.draw(100);
        QCOMPARE(h.messages.size(), 1);
        QVERIFY(h.window(2)->backingImage().pixel(0, 0) != background);
    }

    // A library without the export, replaced by the right one under the same name: the next
    // drawing loads the new file.
    void exportPutBackIsFound()
    {
        // The same file name first holds libJulia.so, which lacks TPWZodire, and then
        // libZodire.so. The second drawing must load the new contents.
        const QString swapped = programDirectory() + QStringLiteral("libSwapZodire.so");
        const auto removeSwapped = qScopeGuard([&] { QFile::remove(swapped); });
        // QFile::copy does not overwrite an existing file, so any copy left from an earlier run is
        // removed first, as before the second copy.
        QFile::remove(swapped);
        QVERIFY(QFile::copy(programDirectory() + QStringLiteral("libJulia.so"), swapped));
        Harness h;
        ImportRebinding rebound(zodireImport(), QStringLiteral("libSwapZodire.so"));
        App.ColorMode = kvistra::Colours16;
        h.draw(100);
        QCOMPARE(h.messages.size(), 1);
        QVERIFY2(h.messages[0].startsWith(QStringLiteral("Funktionen TPWZodire finns inte")),
                 qPrintable(h.messages[0]));
        QVERIFY(QFile::remove(swapped));
        QVERIFY(QFile::copy(programDirectory() + QStringLiteral("libZodire.so"), swapped));
        h.draw(100);
        QCOMPARE(h.messages.size(), 1);
        // 0x800000 is the same top-left colour the 16-colour corner test expects.
        QCOMPARE(h.window(2)->backingImage().pixel(0, 0) & 0xFFFFFF, 0x800000u);
    }

    // Our nine palette files: each a 256-colour bitmap that loads as a palette and as a picture,
    // and the loader reads exactly the colour table the picture carries.
    void ourPaletteFilesLoad()
    {
        // Each listed file must load as a palette and also open as an 8-bit indexed BMP with 256
        // colours.
        Harness h;
        for (const PaletteListEntry &entry : kPaletteList) {
            App.PaletteFile = programDirectory() + QString::fromLatin1(entry.file);
            QVERIFY2(LoadPalette() == 0, entry.file);
            const QImage picture(App.PaletteFile, "BMP");
            QVERIFY2(!picture.isNull(), entry.file);
            QCOMPARE(picture.format(), QImage::Format_Indexed8);
            QCOMPARE(picture.colorCount(), 256);
            // The palette is offset by one from the picture: App.Palette[k] must equal picture
            // colour k - 1, so entry 1 is colour 0.
            for (int k = 1; k <= 256; ++k) {
                const QRgb colour = picture.color(k - 1);
                QCOMPARE(App.Palette[k][1], qRed(colour));
                QCOMPARE(App.Palette[k][2], qGreen(colour));
                QCOMPARE(App.Palette[k][3], qBlue(colour));
            }
        }
        QVERIFY(h.messages.isEmpty());
    }
};

// test_main.h's main: QApplication, offscreen unless a platform is chosen, and a bounded wait for
// the other threads after the run.
KVISTRA_TEST_MAIN_WITH(TestRender, QApplication)
#include "test_render.moc"
