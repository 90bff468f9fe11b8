#include "fractalform.h"

#include "core/app_state.h"
#include "core/platform.h"
#include "core/twips.h"
#include "logic/number_text.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMoveEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>

// The client area: paints the backing image 1:1 in device pixels and passes the mouse on.
//
// On a screen scaled by a fraction (1.25, 1.5) the client area's corner may fall inside a device
// pixel; the area then covers the device pixels from its corner rounded to the nearest whole
// pixel. The image is painted from exactly that pixel (left to itself, a half-way corner left of
// the screen's origin would put it a pixel off and cut its last column), and mouse positions are
// measured from the same pixel.
namespace {
QPointF fraction(QPointF devicePosition)
{
    return devicePosition - QPointF(devicePosition.toPoint());   // toPoint() rounds as the coverage does
}
}   // namespace

class FractalForm::Canvas : public QWidget {
public:
    explicit Canvas(FractalForm *form) : QWidget(form), m_form(form)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().color(QPalette::Base));
        BackingImage &backing = m_form->m_backing;
        QImage &image = backing.written();
        const double ratio = devicePixelRatioF();
        image.setDevicePixelRatio(ratio);
        const QPointF origin = -fraction(painter.deviceTransform().map(QPointF(0, 0))) / ratio;
        // Rows not yet written show the background: the colour just filled in, and the picture.
        const int written = backing.writtenRows();
        QImage &picture = backing.picture();
        const int pictureRows = std::min(picture.height(), image.height());
        if (pictureRows > written) {
            picture.setDevicePixelRatio(ratio);
            painter.drawImage(origin + QPointF(0, written / ratio), picture,
                              QRectF(0, written, std::min(picture.width(), image.width()), pictureRows - written));
        }
        if (written > 0)
            painter.drawImage(origin, image, QRectF(0, 0, image.width(), written));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        const QPointF p = pixels(event);
        m_form->MouseDown(event->button(), float(p.x()), float(p.y()));
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPointF p = pixels(event);
        m_form->MouseMove(event->buttons(), float(p.x()), float(p.y()));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const QPointF p = pixels(event);
        m_form->MouseUp(event->button(), float(p.x()), float(p.y()));
    }

private:
public:
    // Mouse positions in whole device pixels of the image. The server sends whole device pixels;
    // Qt rounds a widget's own event position to whole logical pixels, which on a scaled screen
    // lands up to a device pixel off (and at 2 never reaches the last column), so the position is
    // taken exact, in the top-level window, and counted from the whole device pixel the image
    // starts at. Rounded as a product, it is the image pixel under the pointer.
    QPointF devicePixel(QPointF scenePosition) const
    {
        const double ratio = devicePixelRatioF();
        const QPointF offset(mapTo(window(), QPoint(0, 0)));
        const QPointF p = (scenePosition - offset) * ratio + fraction(offset * ratio);
        return QPointF(std::floor(p.x() + 0.5), std::floor(p.y() + 0.5));
    }
    bool onImage(QPointF pixel) const
    {
        return pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < m_form->m_backing.width()
            && pixel.y() < m_form->m_backing.height();
    }

private:
    // The pixel under the pointer, kept in the image while a drag runs past its edges.
    QPointF pixels(const QMouseEvent *event) const
    {
        const QPointF p = devicePixel(event->scenePosition());
        const auto inside = [](double v, int size) { return std::clamp(v, 0.0, double(std::max(size - 1, 0))); };
        return QPointF(inside(p.x(), m_form->m_backing.width()), inside(p.y(), m_form->m_backing.height()));
    }
    FractalForm *m_form;
};

FractalForm::FractalForm(QWidget *parent) : QMdiSubWindow(parent), m_canvas(new Canvas(this))
{
    // Closable and minimisable; the border is fixed, so neither the user's mouse on its edge nor
    // the window menu's size command resizes it, and there is no maximise button: the picture
    // keeps its size.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Form2"));
    QPixmap none(16, 16);   // no icon of its own
    none.fill(Qt::transparent);
    setWindowIcon(QIcon(none));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(255, 0, 0));   // red foreground
    setPalette(pal);
    setWidget(m_canvas);
    setClientPixels(twipsX(1995), twipsY(1995));
    connect(this, &QMdiSubWindow::aboutToActivate, this, &FractalForm::Form_Activate);
}

int32_t FractalForm::number() const
{
    const double n = roundHalfEven(readNumber(Tag));
    return n >= 0 && n <= kvistra::MaxWindows ? int32_t(n) : 0;   // no window carries any other number
}

double FractalForm::devicePixelRatioOfCanvas() const { return m_canvas->devicePixelRatioF(); }

void FractalForm::setClientPixels(int width, int height)
{
    const double ratio = devicePixelRatioOfCanvas();
    m_backing.reset(width, height);
    m_designPixels = QSize(width, height);
    const QSize logical(int(std::ceil(width / ratio)), int(std::ceil(height / ratio)));
    // The client area is fixed: the frame around it follows, so the edge cannot be dragged.
    m_canvas->setFixedSize(logical);
    adjustSize();
    m_canvas->update();   // the whole new client area shows the new image, drawn rows or not
}

bool FractalForm::prepareImage(int side, qsizetype pieceBytes)
{
    if (m_backing.width() != side || m_backing.height() != side)
        m_backing.reset(side, side);
    return m_backing.prepareAhead(pieceBytes);
}

qsizetype FractalForm::readyImageBytes(int side) const
{
    return m_backing.width() == side && m_backing.height() == side ? m_backing.readyBytes() : 0;
}

int FractalForm::clientWidth() const
{
    const double ratio = devicePixelRatioOfCanvas();
    if (m_designPixels.isValid() && m_canvas->width() == int(std::ceil(m_designPixels.width() / ratio)))
        return m_designPixels.width();
    return int(std::lround(m_canvas->width() * ratio));
}

int FractalForm::clientHeight() const
{
    const double ratio = devicePixelRatioOfCanvas();
    if (m_designPixels.isValid() && m_canvas->height() == int(std::ceil(m_designPixels.height() / ratio)))
        return m_designPixels.height();
    return int(std::lround(m_canvas->height() * ratio));
}

QRgb FractalForm::background() const { return palette().color(QPalette::Base).rgb(); }

QImage &FractalForm::backingImage() { return m_backing.complete(background()); }

const QImage &FractalForm::backingImage() const { return m_backing.complete(background()); }

FractalForm::DrawingRows FractalForm::drawingRows() const { return m_backing.drawingRows(); }

void FractalForm::commitRow(int r) { m_backing.commitRow(r); }

void FractalForm::setBackgroundPicture(const QImage &picture)
{
    m_backing.setPicture(picture);
    m_canvas->update();
}

void FractalForm::refreshRows(int first, int last)
{
    // One point more on either side: on a fractionally scaled screen the image starts up to a
    // device pixel before the client area's own corner.
    const double ratio = devicePixelRatioOfCanvas();
    const int top = int(std::floor(first / ratio)) - 1;
    const int bottom = int(std::ceil((last + 1) / ratio)) + 1;
    m_canvas->update(QRect(0, top, m_canvas->width(), bottom - top));
}

// The marker: a box outline ZoomFactor times smaller than the client area, centred on (cx, cy).
// Every outline pixel is inverted exactly once, so drawing the same marker again restores the
// picture bit for bit.
void FractalForm::drawMarker(double cx, double cy)
{
    QImage &image = m_backing.complete(background());
    const double hw = double(clientWidth()) / App.ZoomFactor * 0.5;
    const double hh = double(clientHeight()) / App.ZoomFactor * 0.5;
    const auto pixel = [](double v) { return int(roundHalfEven(double(float(v)))); };
    const int x0 = pixel(cx - hw), x1 = pixel(cx + hw);
    const int y0 = pixel(cy - hh), y1 = pixel(cy + hh);
    const auto invert = [&image](int x, int y) {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
            return;
        QRgb &p = reinterpret_cast<QRgb *>(image.scanLine(y))[x];
        p = (p & 0xFF000000u) | (~p & 0x00FFFFFFu);
    };
    for (int x = x0; x <= x1; ++x) {
        invert(x, y0);
        if (y1 != y0)
            invert(x, y1);
    }
    for (int y = y0 + 1; y < y1; ++y) {
        invert(x0, y);
        if (x1 != x0)
            invert(x1, y);
    }
    m_canvas->update();
}

void FractalForm::mousePressEvent(QMouseEvent *event)
{
    if (m_canvas->onImage(m_canvas->devicePixel(event->scenePosition()))) {
        m_pressedOnImage = true;
        QCoreApplication::sendEvent(m_canvas, event);
        return;
    }
    QMdiSubWindow::mousePressEvent(event);
}

void FractalForm::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressedOnImage) {
        QCoreApplication::sendEvent(m_canvas, event);
        return;
    }
    QMdiSubWindow::mouseMoveEvent(event);
}

void FractalForm::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressedOnImage) {
        m_pressedOnImage = event->buttons() != Qt::NoButton;
        QCoreApplication::sendEvent(m_canvas, event);
        return;
    }
    QMdiSubWindow::mouseReleaseEvent(event);
}

void FractalForm::MouseDown(Qt::MouseButton button, float x, float y)
{
    if (App.Drawing == kvistra::True) {
        platform::beep();
        return;
    }
    if (button != Qt::LeftButton)
        return;
    m_invertMode = true;
    drawMarker(x, y);
    App.AnchorX = int32_t(roundHalfEven(x));
    App.AnchorY = y;
}

void FractalForm::MouseMove(Qt::MouseButtons buttons, float x, float y)
{
    if (!m_invertMode || App.Drawing == kvistra::True || !(buttons & Qt::LeftButton))
        return;
    drawMarker(App.AnchorX, App.AnchorY);
    drawMarker(x, y);
    App.AnchorX = int32_t(roundHalfEven(x));
    App.AnchorY = y;
}

void FractalForm::MouseUp(Qt::MouseButton, float x, float y)
{
    if (!m_invertMode || App.Drawing == kvistra::True)
        return;
    drawMarker(x, y);
    m_invertMode = false;

    const int32_t n = number();
    if (n < 1 || n > kvistra::MaxWindows)
        return;
    const double x0 = App.SavedViews[n][1], x1 = App.SavedViews[n][2];
    const double y0 = App.SavedViews[n][3], y1 = App.SavedViews[n][4];
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double cw = clientWidth();
    const double ch = clientHeight();
    const double zoom = App.ZoomFactor;
    App.XMin = (x * dx / cw + x0) - (dx / zoom / 2);
    App.YMin = (y * dy / ch + y0) - (dy / zoom / 2);
    App.XMax = (x * dx / cw + x0) + (dx / zoom / 2);
    App.YMax = (y * dy / ch + y0) + (dy / zoom / 2);
}

void FractalForm::Form_Activate()
{
    if (App.Drawing == kvistra::True || m_closed)
        return;
    App.CurrentWindow = number();
}

void FractalForm::Form_Resize()
{
    const int32_t current = App.CurrentWindow;
    if (current < 1 || current > kvistra::MaxWindows)
        return;
    FractalForm *window = App.ViewWindows[current];
    // A closed current window counts as not minimised.
    if (window && !window->isClosed() && window->isMinimized())
        App.StopRequested = kvistra::True;
}

void FractalForm::Form_Unload()
{
    if (number() == App.CurrentWindow) {
        platform::beep();
        App.StopRequested = kvistra::True;
        platform::yieldEvents();
    }
}

void FractalForm::hideEvent(QHideEvent *event)
{
    QMdiSubWindow::hideEvent(event);
    // The workspace works out its scroll range when a window moves or changes size, not when one
    // is hidden: a closed window tells it it moved (it stays where it was), so scroll bars that
    // only this window needed go at once, as they do when it is minimised.
    if (m_closed && mdiArea()) {
        QMoveEvent moved(pos(), pos());
        QCoreApplication::sendEvent(this, &moved);
    }
}

void FractalForm::closeEvent(QCloseEvent *event)
{
    if (m_closed || m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    QPointer<FractalForm> self(this);
    Form_Unload();
    if (!self)
        return;
    m_closing = false;
    m_closed = true;
    // A closed window is never shown again: its picture's memory goes back to the system. Its
    // object, number and saved view stay.
    m_backing.release();
    QMdiArea *workspace = mdiArea();
    const bool wasActive = workspace && workspace->activeSubWindow() == this;
    QMdiSubWindow::closeEvent(event);
    event->accept();
    // The workspace activates none of its hidden windows: the topmost open one becomes active,
    // as on any desktop.
    if (wasActive) {
        const QList<QMdiSubWindow *> windows = workspace->subWindowList(QMdiArea::StackingOrder);
        for (auto it = windows.crbegin(); it != windows.crend(); ++it)
            if (*it != this && (*it)->isVisible()) {
                workspace->setActiveSubWindow(*it);
                break;
            }
    }
}

void FractalForm::changeEvent(QEvent *event)
{
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void FractalForm::resizeEvent(QResizeEvent *event)
{
    QMdiSubWindow::resizeEvent(event);
    Form_Resize();
}
