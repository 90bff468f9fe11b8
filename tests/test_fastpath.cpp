// Rows counted ahead through the row exports draw exactly the image the per-point path draws,
// for all six renderers, and a stop still ends the drawing after its row.
#include "harness.h"
#include "render/declared_import.h"
#include "render/module1.h"
#include "core/qt_pool.h"
#include "test_main.h"

#include <QComboBox>
#include <QApplication>
#include <QFile>
#include <QPaintEvent>
#include <QRegion>
#include <QProcess>
#include <QScrollBar>
#include <QThreadPool>
#include <QMdiArea>
#include <QTest>
#include <optional>
#include <system_error>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>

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
        App.XMin = view[0];
        App.XMax = view[1];
        App.YMin = view[2];
        App.YMax = view[3];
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

// Collects the regions a widget paints.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QRegion &painted) : m_painted(painted) { }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    QRegion &m_painted;
};

}   // namespace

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
                    QTest::addRow("Zodirebrot %d %d %s", mode, size, variant ? "zoomed" : "default")
                        << 1 << mode << size << variant;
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

    // A stop after row r with later rows already counted ahead (into the image's own rows)
    // leaves exactly rows 0..r drawn; the rest show the background: the colour, and in palette
    // mode the palette file's picture over it.
    void stopWithRowsCountedAhead_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("stopRow");
        QTest::newRow("sixteen colours") << 16 << 40;
        QTest::newRow("palette, within the picture behind") << 256 << 10;
    }
    void stopWithRowsCountedAhead()
    {
        QFETCH(int, mode);
        QFETCH(int, stopRow);
        const QImage full = drawWith(true, 1, mode, 400, nullptr, 0);
        Harness h;
        App.ColorMode = mode;
        QImage picture;
        if (mode == 256) {
            picture = QImage(App.PaletteFile, "BMP").convertToFormat(QImage::Format_RGB32);
            QVERIFY(!picture.isNull() && picture.width() < 400 && picture.height() > stopRow + 1);
        }
        h.duringYield = [&](int y) {
            if (y == stopRow + 1) {
                QThread::msleep(200);   // the workers count far ahead meanwhile
                h.press();
            }
        };
        h.draw(400);
        // The window shows what the image holds: the rows not drawn are painted as background
        // before the image has them written.
        const QImage shown = h.window(1)->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage drawn = h.window(1)->backingImage().copy();
        QCOMPARE(shown, drawn);
        const QRgb background = h.window(1)->palette().color(QPalette::Base).rgb();
        const auto behind = [&](int c, int r) {
            return c < picture.width() && r < picture.height() ? picture.pixel(c, r) : background;
        };
        for (int r = 0; r < 400; ++r)
            for (int c = 0; c < 400; ++c)
                QCOMPARE(drawn.pixel(c, r), r <= stopRow ? full.pixel(c, r) : behind(c, r));
        QCOMPARE(App.Drawing, int16_t(kvistra::False));
        QCOMPARE(App.StopRequested, kvistra::False);
    }

    // Making rows' memory ready for writing leaves what the image holds as it is, also for
    // ranges that reach past the image's edges.
    void preparingRowsKeepsTheirPixels()
    {
        Harness h;
        App.ColorMode = kvistra::Colours16;
        h.draw(300);
        FractalForm *w = h.window(1);
        const QImage before = w->backingImage().copy();
        const FractalForm::DrawingRows rows = w->drawingRows();
        QVERIFY(!rows.isNull());
        for (const auto &[first, count] : {std::pair{-20, 30}, {0, 1}, {17, 100}, {250, 1000}, {300, 5}, {40, 0}})
            rows.prepareRows(first, count);
        QVERIFY(w->backingImage() == before);
    }

    // Committed rows are refreshed together, but every one of them reaches the screen: by the
    // end of a drawing, and by a stop, the canvas has painted each committed row.
    void committedRowsArePainted_data()
    {
        QTest::addColumn<int>("stopRow");   // -1: no stop
        QTest::newRow("to the end") << -1;
        QTest::newRow("stopped after row 150") << 150;
    }
    void committedRowsArePainted()
    {
        QFETCH(int, stopRow);
        const int size = 400;
        Harness h;
        App.ColorMode = kvistra::Colours16;
        QRegion painted;
        PaintRecorder recorder(painted);
        h.duringYield = [&](int y) {
            if (y == 1)
                h.window(1)->widget()->installEventFilter(&recorder);
            // The workers count far ahead meanwhile: the next rows come in a burst.
            if (y == (stopRow < 0 ? size : stopRow) - 5)
                QThread::msleep(200);
            if (y == stopRow + 1)
                h.press();
        };
        h.draw(size);
        QCoreApplication::processEvents();
        const int lastCommitted = stopRow < 0 ? size - 1 : stopRow;
        // Row 0 may have been painted before the recorder was in place.
        const QRect committed(0, 1, size, lastCommitted);
        QVERIFY2(painted.intersected(committed) == QRegion(committed),
                 qPrintable(QStringLiteral("painted %1 rows of %2")
                                .arg(painted.intersected(committed).boundingRect().height())
                                .arg(committed.height())));
    }

    // Row exports that fail now and then: the renderer counts those rows itself, and the image is
    // the one the per-point path draws.
    void failingRowExportsDrawTheSameImage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mode");
        QTest::newRow("Zodirebrot, 16 colours") << 1 << 16;
        QTest::newRow("Julia, black and white") << 2 << 1;
    }
    void failingRowExportsDrawTheSameImage()
    {
        QFETCH(int, kind);
        QFETCH(int, mode);
        const QImage plain = drawWith(false, kind, mode, 150, nullptr, 0);
        const QString failing = QStringLiteral("libFailingRows.so");
        ImportRebinding zodire(zodireImport(), failing), zodireRow(zodireRowImport(), failing);
        ImportRebinding julia(juliaImport(), failing), juliaRow(juliaRowImport(), failing);
        QVERIFY(zodireRowImport().address() && juliaRowImport().address());
        const QImage fast = drawWith(true, kind, mode, 150, nullptr, 0);
        QVERIFY(fast == plain);
    }

    // No thread can start (the address space has no room for another stack): the drawing is
    // counted on the interface thread, completes exactly, and the program goes on. The image is
    // larger than the workspace, so its scroll bars are painted too: Qt's painting hands large
    // fills to its own thread pool, whose threads were started beforehand, as the program does at
    // start-up. Run in a fresh process of this program whose threads all get 512 MB stacks and
    // whose address space is then capped 64 MB above what it uses.
    void noNewThreadsDrawTheSameImage()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer reserves more address space than the cap allows");
#else
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KVISTRA_CAPPED_DRAWING"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.setChildProcessModifier([] {
            struct rlimit stack;
            getrlimit(RLIMIT_STACK, &stack);
            stack.rlim_cur = std::min<rlim_t>(stack.rlim_max, rlim_t(512) << 20);
            setrlimit(RLIMIT_STACK, &stack);
        });
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(-1));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
#endif
    }
};

namespace {

// The capped process: draws 2000 x 2000 with its address space capped just above what it uses,
// and compares the image with the per-point drawing made before the cap. Exits 0 when the image
// is the same, the workspace shows scroll bars, the program state is clean, and a thread really
// could not be started under the cap.
int cappedDrawing()
{
    const QImage plain = drawWith(false, 1, 16, 2000, nullptr, 0);
    // As a program just started: Qt's pool holds no thread until the start-up keeps them.
    // (Without that step this drawing waits for ever in the scroll bars' painting.)
    QThreadPool::globalInstance()->waitForDone();
    // The pool's threads have finished but may still be leaving; once they are gone, the new
    // pool threads take over their stacks, and the cap below is not measured with stacks that
    // are given back later (which would leave room for a thread after all).
    kvistra_test::waitUntilAlone();
    if (!keepQtPoolThreads())
        return 2;
    Harness h;
    App.ColorMode = kvistra::Colours16;
    capAddressSpace(64);   // room for the image, none for a 512 MB thread stack
    h.draw(2000);
    QCoreApplication::processEvents();   // the workspace is painted, scroll bars and all
    const bool same = h.window(1)->backingImage() == plain;
    const bool scrollBars = h.workspace()->horizontalScrollBar()->isVisible();
    const bool clean = App.Drawing == kvistra::False && h.messages.isEmpty()
        && h.dialog()->Command3D1->caption() == QStringLiteral("RITA FRACTAL");
    bool noThread = false;
    try {
        std::thread([] {}).join();
    } catch (const std::system_error &) {
        noThread = true;
    }
    std::fprintf(stderr, "capped drawing: image %s, scroll bars %s, state %s, thread start %s\n",
                 same ? "same" : "DIFFERENT", scrollBars ? "shown" : "NOT SHOWN", clean ? "clean" : "NOT CLEAN",
                 noThread ? "refused" : "NOT REFUSED");
    return same && scrollBars && clean && noThread ? 0 : 1;
}

}   // namespace

int main(int argc, char *argv[])
{
    int result;
    {
        QApplication app(argc, argv);
        if (qEnvironmentVariableIsSet("KVISTRA_CAPPED_DRAWING"))
            return cappedDrawing();
        TestFastPath test;
        result = QTest::qExec(&test, argc, argv);
    }
    return kvistra_test::whenAlone(result);
}

#include "test_fastpath.moc"
