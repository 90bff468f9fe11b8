// On a scaled screen the image still has ImageSize x ImageSize device pixels, shown 1:1, and mouse
// positions arrive as whole device pixels of the image, so the marker drawn is the marker erased.
// Run with QT_SCALE_FACTOR set to 1, 1.25, 1.5 and 2.
#include "harness.h"

#include <QTest>
#include <cmath>

namespace {

double scale() { return qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0; }

} // namespace

class TestHiDpi : public QObject {
    Q_OBJECT

private slots:
    void imageIsInDevicePixels()
    {
        Harness h;
        App.ColorMode = 16;
        h.draw(200);
        FractalForm *w = h.window(1);
        const double ratio = w->widget()->devicePixelRatioF();
        QCOMPARE(ratio, scale());
        QCOMPARE(w->backingImage().size(), QSize(200, 200));
        QCOMPARE(w->widget()->size(), QSize(int(std::ceil(200 / ratio)), int(std::ceil(200 / ratio))));
        QCOMPARE(w->clientWidth(), 200);

        // What the window shows is the backing image, device pixel for device pixel (a client
        // area of whole points may be up to one device pixel larger: background there).
        const QImage shown = w->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(shown.width() - 200 >= 0 && shown.width() - 200 <= 1);
        QImage expected = w->backingImage().convertToFormat(QImage::Format_RGB32);
        expected.setDevicePixelRatio(1);
        QImage part = shown.copy(0, 0, 200, 200);
        part.setDevicePixelRatio(1);
        QCOMPARE(part, expected);
    }

    void oddSizesKeepTheirPixels()
    {
        Harness h;
        h.draw(257);
        FractalForm *w = h.window(1);
        QCOMPARE(w->backingImage().size(), QSize(257, 257));
        QCOMPARE(w->clientWidth(), 257);
        QCOMPARE(w->clientHeight(), 257);
    }

    // A press, five moves of one point each and a release leave the picture byte for byte as
    // drawn, at every zoom factor and size; the selection is centred on the device pixel under
    // the pointer at the release.
    void markerLeavesNoTrace_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("size");
        for (int zoom : {2, 4, 8})
            for (int size : {200, 300, 257})
                QTest::addRow("x%d at %d", zoom, size) << zoom << size;
    }
    void markerLeavesNoTrace()
    {
        QFETCH(int, zoom);
        QFETCH(int, size);
        Harness h;
        App.ColorMode = 1;
        h.draw(size);
        App.ZoomFactor = zoom;
        FractalForm *w = h.window(1);
        const QImage drawn = w->backingImage().copy();
        const double ratio = w->widget()->devicePixelRatioF();
        QWidget *canvas = w->widget();
        QPoint at(canvas->width() / 2 - 3, canvas->height() / 3);
        QTest::mousePress(canvas, Qt::LeftButton, {}, at);
        QVERIFY(w->backingImage() != drawn);   // the marker shows
        for (int step = 0; step < 5; ++step) {
            at += QPoint(1, step % 2);
            QTest::mouseMove(canvas, at);
            QMouseEvent move(QEvent::MouseMove, QPointF(at), canvas->mapToGlobal(QPointF(at)), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(canvas, &move);
        }
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
        QVERIFY(w->backingImage() == drawn);

        const double x = std::floor(at.x() * ratio + 0.5), y = std::floor(at.y() * ratio + 0.5);
        const double dx = 3.0, dy = 3.0;   // the start-up view: -2.5 .. 0.5 by -1.5 .. 1.5
        QCOMPARE(App.XMin, (x * dx / size + -2.5) - (dx / zoom / 2));
        QCOMPARE(App.YMin, (y * dy / size + -1.5) - (dy / zoom / 2));
    }
};

QTEST_MAIN(TestHiDpi)
#include "test_hidpi.moc"
