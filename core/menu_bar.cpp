#include "menu_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOption>

namespace {

// The widget styles highlight a menu bar item only while its menu is open; the keyboard's item
// is drawn as an open one, so the user sees where Left, Right and Return act.
class HighlightedItemStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_MenuBarItem && (option->state & State_Selected) && (option->state & State_Enabled)) {
            if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
                QStyleOptionMenuItem highlighted(*item);
                highlighted.state |= State_Sunken;
                QProxyStyle::drawControl(element, &highlighted, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

}   // namespace

KeyboardMenuBar::KeyboardMenuBar(QWidget *window) : QMenuBar(window)
{
    auto *style = new HighlightedItemStyle;
    style->setParent(this);
    setStyle(style);
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, this, &KeyboardMenuBar::enterKeyboardNavigation);
}

void KeyboardMenuBar::enterKeyboardNavigation()
{
    // The bar's own keyboard navigation starts, or ends, on a tap of Alt in its window.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(window(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(window(), &release);
}
