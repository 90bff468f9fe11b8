#include "thumbnail.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

Thumbnail::Thumbnail(QWidget *parent) : QLabel(parent)
{
    // The border's room, as a one-point frame would keep it; the frame itself is drawn below.
    setFrameShape(QFrame::NoFrame);
    setContentsMargins(1, 1, 1, 1);
}

void Thumbnail::setChosen(bool chosen)
{
    if (m_chosen == chosen)
        return;
    m_chosen = chosen;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void Thumbnail::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    click();
}

void Thumbnail::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    // The device pixels this widget covers: from its corner rounded to the nearest whole pixel to
    // its far corner rounded the same way, as the screen's coverage goes.
    const QTransform toDevice = painter.deviceTransform();
    const QRectF area = toDevice.mapRect(QRectF(rect()));
    const QRect pixels(QPoint(qRound(area.left()), qRound(area.top())),
                       QPoint(qRound(area.right()) - 1, qRound(area.bottom()) - 1));
    painter.setWorldTransform(toDevice.inverted());   // from here on, device pixels
    const QColor line = palette().color(QPalette::WindowText);
    painter.fillRect(QRect(pixels.left(), pixels.top(), pixels.width(), 1), line);
    painter.fillRect(QRect(pixels.left(), pixels.bottom(), pixels.width(), 1), line);
    painter.fillRect(QRect(pixels.left(), pixels.top(), 1, pixels.height()), line);
    painter.fillRect(QRect(pixels.right(), pixels.top(), 1, pixels.height()), line);
}
