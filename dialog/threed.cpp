#include "threed.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

namespace {

// A bevel: light on the top and left, shadow on the bottom and right (swapped when sunken).
void drawBevel(QPainter &painter, QRect rect, const QPalette &palette, int width, bool sunken)
{
    const QColor light = sunken ? palette.color(QPalette::Dark) : palette.color(QPalette::Light);
    const QColor dark = sunken ? palette.color(QPalette::Light) : palette.color(QPalette::Dark);
    for (int i = 0; i < width; ++i) {
        const QRect r = rect.adjusted(i, i, -i - 1, -i - 1);
        painter.setPen(light);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(dark);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
}

}   // namespace

QString spokenCaption(const QString &caption)
{
    QStringList words;
    // Two blanks or more part words; inside a word, single blanks between single letters go.
    for (const QString &part : caption.split(QRegularExpression(QStringLiteral(" {2,}")), Qt::SkipEmptyParts)) {
        const QStringList pieces = part.split(u' ', Qt::SkipEmptyParts);
        const bool spelled = pieces.size() > 1
            && std::all_of(pieces.begin(), pieces.end(), [](const QString &p) { return p.size() == 1; });
        words << (spelled ? pieces.join(QString()) : pieces.join(u' '));
    }
    return words.join(u' ');
}

SSPanel::SSPanel(QWidget *parent) : QFrame(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void SSPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawBevel(painter, rect(), palette(), 2, false);
}

SSFrame::SSFrame(const QString &caption, QWidget *parent) : QFrame(parent), m_caption(caption) { }

void SSFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int top = metrics.height() / 2;
    const QRect box = rect().adjusted(0, top, 0, 0);
    // An etched groove: a shadow line with a light line inside it.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(box.adjusted(0, 0, -2, -2));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(box.adjusted(1, 1, -1, -1));
    if (!m_caption.isEmpty()) {
        const int left = 8;
        const QRect textRect(left, 0, metrics.horizontalAdvance(m_caption) + 4, metrics.height());
        painter.fillRect(textRect, palette().color(QPalette::Button));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextDontClip, m_caption);
    }
}

SSOption::SSOption(const QString &caption, QWidget *parent) : QAbstractButton(parent)
{
    setText(caption);
    setCheckable(true);
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, &SSOption::Click);
}

bool SSOption::hitButton(const QPoint &pos) const { return rect().contains(pos); }

void SSOption::nextCheckState()
{
    setChecked(true);   // choosing an option never clears it: another option of the group does
}

void SSOption::keyPressEvent(QKeyEvent *event)
{
    const bool forward = event->key() == Qt::Key_Right || event->key() == Qt::Key_Down;
    const bool back = event->key() == Qt::Key_Left || event->key() == Qt::Key_Up;
    if (!(forward || back) || event->modifiers() != Qt::NoModifier) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    // The group's options that can take the focus, in keyboard order from this one on: the focus
    // chain is a ring, so the first is the next one and the last the one before.
    QList<SSOption *> others;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        auto *option = qobject_cast<SSOption *>(w);
        if (option && option->parentWidget() == parentWidget() && option->isEnabled() && option->isVisibleTo(window()))
            others << option;
    }
    if (others.isEmpty())
        return;
    SSOption *target = forward ? others.first() : others.last();
    const bool choose = isChecked();   // moving on from the chosen option chooses the next, as a click
    target->setFocus(Qt::TabFocusReason);
    if (choose)
        target->click();
}

void SSOption::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int mark = kMarkSize;
    const QRect markRect(1, (height() - mark) / 2, mark, mark);
    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawEllipse(markRect);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawArc(markRect.adjusted(1, 1, -1, -1), 225 * 16, 180 * 16);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::WindowText));
        painter.drawEllipse(markRect.adjusted(4, 4, -4, -4));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // Large captions keep their size and may run past the control: it clips them.
    painter.drawText(rect().adjusted(kCaptionLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                     text());
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(kCaptionLeft - 2, 0, -1, -1));
    }
}

SSCommand::SSCommand(const QString &caption, QWidget *parent) : QAbstractButton(parent)
{
    setText(caption);
    setAccessibleName(spokenCaption(caption));
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, &SSCommand::Click);
}

void SSCommand::setCaption(const QString &caption)
{
    setText(caption);
    setAccessibleName(spokenCaption(caption));   // read as words, never letter by letter
    repaint();   // shown at once, also while a drawing holds the interface between yields
}

void SSCommand::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SSCommand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    drawBevel(painter, rect().adjusted(1, 1, -1, -1), palette(), 2, isDown());
    painter.setPen(palette().color(QPalette::ButtonText));
    const QRect textRect = rect().translated(isDown() ? 1 : 0, isDown() ? 1 : 0);
    painter.drawText(textRect, Qt::AlignCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(5, 5, -6, -6));
    }
}
