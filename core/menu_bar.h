// A window's menu bar as the keyboard reaches it on every desktop: F10 moves the keyboard into
// it (and out again), as a tap of Alt does, and the item the keyboard or the pointer rests on is
// highlighted, also an item that runs a command at once rather than opening a menu.
#pragma once
#include <QMenuBar>

class KeyboardMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit KeyboardMenuBar(QWidget *window);

    // What F10 does: the first item is selected and the arrow keys, Return and Esc work the bar.
    void enterKeyboardNavigation();
};
