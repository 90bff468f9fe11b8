// On a scaled screen the image still has ImageSize x ImageSize device pixels, shown 1:1, and mouse
// positions arrive as whole device pixels of the image, so the marker drawn is the marker erased.
// Run with QT_SCALE_FACTOR set to 1, 1.25, 1.5 and 2.
#include "harness.h"
#include "test_main.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <cmath>

namespace {

double scale()
{
    return qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
}

// A mouse event as the windowing system delivers it: to the top-level window, at a position in
// logical units that may be a fraction (the server's whole device pixels divided by the scale).
void sendMouse(QWidget *widget, QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QWidget *top = widget->window();
    const QPointF scene = QPointF(widget->mapTo(top, QPoint(0, 0))) + local;
    QMouseEvent event(type, scene, scene, top->mapToGlobal(scene), button, buttons, {});
    QApplication::sendEvent(top->windowHandle(), &event);
}

// The device pixel of the screen, counted in the top-level window, that a widget's image starts
// at: its corner rounded, as the screen's coverage goes.
QPoint imageOrigin(QWidget *widget)
{
    const double ratio = widget->devicePixelRatioF();
    const QPointF corner = QPointF(widget->mapTo(widget->window(), QPoint(0, 0))) * ratio;
    return QPoint(qRound(corner.x()), qRound(corner.y()));
}

}   // namespace

class TestHiDpi : public QObject {
    Q_OBJECT

private slots:
    void imageIsInDevicePixels()
    {
        Harness h;
        App.ColorMode = kvistra::Colours16;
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
    // drawn, at every zoom factor and size. The release is where a real pointer would be, on a
    // whole device pixel: the selection is centred on the image pixel shown there.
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
        h.main->show();
        App.ColorMode = kvistra::Colours16;
        h.draw(size);
        App.ZoomFactor = zoom;
        FractalForm *w = h.window(1);
        QWidget *canvas = w->widget();
        QCoreApplication::processEvents();
        const QImage drawn = w->backingImage().copy();
        const double ratio = canvas->devicePixelRatioF();
        const auto drag = [&](QPoint to) { sendMouse(canvas, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton); };
        QPoint at(canvas->width() / 2 - 3, canvas->height() / 3);
        sendMouse(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(w->backingImage() != drawn);   // the marker shows
        for (int step = 0; step < 5; ++step)
            drag(at += QPoint(1, step % 2));
        // A point whose position in the window falls on a whole device pixel.
        const QPoint corner = canvas->mapTo(canvas->window(), QPoint(0, 0));
        QPoint end = at;
        while (std::fmod((corner.x() + end.x()) * ratio, 1.0) != 0)
            end.rx() += 1;
        while (std::fmod((corner.y() + end.y()) * ratio, 1.0) != 0)
            end.ry() += 1;
        drag(end);
        sendMouse(canvas, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        QVERIFY(w->backingImage() == drawn);

        // The image pixel shown at that device pixel is the one the selection is centred on.
        const QImage shown = canvas->window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint device((corner.x() + end.x()) * ratio, (corner.y() + end.y()) * ratio);
        bool found = false;
        for (int x = 0; x < size && !found; ++x) {
            for (int y = 0; y < size && !found; ++y) {
                const double xMin = (x * 3.0 / size + -2.5) - (3.0 / zoom / 2);
                const double yMin = (y * 3.0 / size + -1.5) - (3.0 / zoom / 2);
                if (xMin == App.XMin && yMin == App.YMin) {
                    found = true;
                    QCOMPARE(shown.pixel(device) | 0xFF000000u, drawn.pixel(x, y) | 0xFF000000u);
                    // and its neighbours are where they belong too
                    QCOMPARE(shown.pixel(device + QPoint(3, 2)) | 0xFF000000u, drawn.pixel(x + 3, y + 2) | 0xFF000000u);
                    QCOMPARE(shown.pixel(device - QPoint(2, 3)) | 0xFF000000u, drawn.pixel(x - 2, y - 3) | 0xFF000000u);
                }
            }
        }
        QVERIFY(found);
    }

    // A press on a device pixel selects that very pixel, at every scale: the edges, the pixels
    // next to them, the centre and one off the logical grid; the view is the design's formula
    // applied to it.
    void pressSelectsTheDevicePixelUnderIt()
    {
        Harness h;
        h.main->show();
        h.draw(200);
        App.ZoomFactor = 2;
        QWidget *canvas = h.window(1)->widget();
        QCoreApplication::processEvents();
        const double ratio = canvas->devicePixelRatioF();
        const QPoint origin = imageOrigin(canvas);
        const QPoint pixels[] = {{0, 199}, {1, 198}, {2, 197}, {100, 100}, {197, 2}, {198, 1}, {199, 0}, {37, 151}};
        for (const QPoint pixel : pixels) {
            const QPointF local
                = QPointF(origin + pixel) / ratio - QPointF(canvas->mapTo(canvas->window(), QPoint(0, 0)));
            sendMouse(canvas, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton);
            sendMouse(canvas, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton);
            const QString where = QStringLiteral("(%1, %2) at %3").arg(pixel.x()).arg(pixel.y()).arg(ratio);
            QVERIFY2(App.XMin == (float(pixel.x()) * 3.0 / 200.0 + -2.5) - (3.0 / 2 / 2), qPrintable(where));
            QVERIFY2(App.YMin == (float(pixel.y()) * 3.0 / 200.0 + -1.5) - (3.0 / 2 / 2), qPrintable(where));
        }
    }

    // The thumbnails' borders are whole: a line of device pixels in the border's colour along
    // each of the four edges the thumbnail covers on the screen.
    void thumbnailBordersAreWhole()
    {
        Harness h;
        Form1 *f = h.dialog();
        f->show();
        const QImage shot = f->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double ratio = f->devicePixelRatioF();
        for (QLabel *thumbnail : {f->Image1, f->Image2}) {
            const QRectF area(QPointF(thumbnail->mapTo(f, QPoint(0, 0))) * ratio, QSizeF(thumbnail->size()) * ratio);
            const QRect pixels(QPoint(qRound(area.left()), qRound(area.top())),
                               QPoint(qRound(area.right()) - 1, qRound(area.bottom()) - 1));
            const QRgb border = thumbnail->palette().color(QPalette::WindowText).rgb();
            const auto edgeWhole = [&](QPoint from, QPoint step, int count) {
                for (int i = 0; i < count; ++i)
                    if (shot.pixel(from + i * step) != border)
                        return false;
                return true;
            };
            const QString where = thumbnail->objectName() + QStringLiteral(" at ") + QString::number(ratio);
            QVERIFY2(edgeWhole(pixels.topLeft(), {1, 0}, pixels.width()), qPrintable(where + " top"));
            QVERIFY2(edgeWhole(pixels.bottomLeft(), {1, 0}, pixels.width()), qPrintable(where + " bottom"));
            QVERIFY2(edgeWhole(pixels.topLeft(), {0, 1}, pixels.height()), qPrintable(where + " left"));
            QVERIFY2(edgeWhole(pixels.topRight(), {0, 1}, pixels.height()), qPrintable(where + " right"));
        }
    }
};

KVISTRA_TEST_MAIN_WITH(TestHiDpi, QApplication)
#include "test_hidpi.moc"
