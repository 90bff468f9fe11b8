// On a screen with two device pixels to a point the image still has ImageSize x ImageSize device
// pixels, shown 1:1, and mouse positions arrive in the same device pixels. Run with QT_SCALE_FACTOR=2.
#include "harness.h"

#include <QTest>

class TestHiDpi : public QObject {
    Q_OBJECT

private slots:
    void imageIsInDevicePixels()
    {
        Harness h;
        App.ColorMode = 16;
        h.draw(200);
        FractalForm *w = h.window(1);
        QCOMPARE(w->widget()->devicePixelRatioF(), 2.0);
        QCOMPARE(w->backingImage().size(), QSize(200, 200));
        QCOMPARE(w->widget()->size(), QSize(100, 100));   // 100 x 100 points = 200 x 200 device pixels
        QCOMPARE(w->clientWidth(), 200);

        // What the window shows is the backing image, device pixel for device pixel.
        const QImage shown = w->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), QSize(200, 200));
        QImage expected = w->backingImage().convertToFormat(QImage::Format_RGB32);
        expected.setDevicePixelRatio(shown.devicePixelRatio());
        QCOMPARE(shown, expected);

        // A real click at point (50, 50) is device pixel (100, 100), the centre of the image.
        QTest::mousePress(w->widget(), Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(App.AnchorX, 100);
        QTest::mouseRelease(w->widget(), Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(App.XMin, -1.75);
        QCOMPARE(App.YMax, 0.75);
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
};

QTEST_MAIN(TestHiDpi)
#include "test_hidpi.moc"
