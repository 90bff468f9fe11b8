// Rows counted ahead through the row exports draw exactly the image the per-point path draws,
// for all six renderers, and a stop still ends the drawing after its row.
#include "harness.h"
#include "render/declared_import.h"
#include "render/module1.h"

#include <QComboBox>
#include <QTest>
#include <optional>

namespace {

// Draws one image with the chosen path and returns a copy of it.
QImage drawWith(bool rowsAhead, int kind, int mode, int size, const double *view, int juliaPreset)
{
    Harness h;
    std::optional<ImportRebinding> zodireRow, juliaRow;
    if (rowsAhead) {
        if (!zodireRowImport().address() || !juliaRowImport().address())
            qFatal("the row exports are missing");
    } else {
        zodireRow.emplace(zodireRowImport(), QStringLiteral("libNoRowExport.so"));
        juliaRow.emplace(juliaRowImport(), QStringLiteral("libNoRowExport.so"));
    }
    App.ColorMode = mode;
    if (view) {
        App.XMin = view[0]; App.XMax = view[1]; App.YMin = view[2]; App.YMax = view[3];
    }
    if (kind == 2) {
        h.dialog()->Image2_Click();
        h.dialog()->Combo2->setCurrentIndex(juliaPreset);
        h.dialog()->Combo2_Click();
        h.dialog()->Combo2->setEditText(h.dialog()->Combo2->itemText(juliaPreset));
    }
    h.draw(size);
    return h.window(1)->backingImage().copy();
}

} // namespace

class TestFastPath : public QObject {
    Q_OBJECT

private slots:
    void sameImageBothWays_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("variant");   // Zodirebrot: 0 default view, 1 zoomed; Julia: preset index
        for (int size : {100, 257, 1000})
            for (int mode : {1, 16, 256}) {
                for (int variant : {0, 1})
                    QTest::addRow("Zodirebrot %d %d %s", mode, size, variant ? "zoomed" : "default") << 1 << mode << size << variant;
                for (int preset : {0, 9, 13})
                    QTest::addRow("Julia %d %d preset %d", mode, size, preset) << 2 << mode << size << preset;
            }
    }
    void sameImageBothWays()
    {
        QFETCH(int, kind);
        QFETCH(int, mode);
        QFETCH(int, size);
        QFETCH(int, variant);
        static const double zoomed[] = {-0.7480, -0.7420, 0.0980, 0.1040};
        const double *view = kind == 1 && variant == 1 ? zoomed : nullptr;
        const QImage fast = drawWith(true, kind, mode, size, view, variant);
        const QImage plain = drawWith(false, kind, mode, size, view, variant);
        QCOMPARE(fast.size(), QSize(size, size));
        QVERIFY(fast == plain);
    }

    // A stop after row r with later rows already counted ahead leaves exactly rows 0..r drawn.
    void stopWithRowsCountedAhead()
    {
        const QImage full = drawWith(true, 1, 16, 400, nullptr, 0);
        Harness h;
        App.ColorMode = 16;
        const int stopRow = 40;
        h.duringYield = [&](int y) {
            if (y == stopRow + 1) {
                QThread::msleep(200);   // the workers count far ahead meanwhile
                h.press();
            }
        };
        h.draw(400);
        const QImage drawn = h.window(1)->backingImage().copy();
        const QRgb background = h.window(1)->palette().color(QPalette::Base).rgb();
        for (int r = 0; r < 400; ++r)
            for (int c = 0; c < 400; ++c)
                QCOMPARE(drawn.pixel(c, r), r <= stopRow ? full.pixel(c, r) : background);
        QCOMPARE(App.Drawing, int16_t(False));
        QCOMPARE(App.StopRequested, False);
    }
};

QTEST_MAIN(TestFastPath)
#include "test_fastpath.moc"
