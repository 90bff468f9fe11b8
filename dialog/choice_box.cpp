#include "choice_box.h"

#include <QKeyEvent>

ChoiceBox::ChoiceBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_typed)
            emit chosen(index);
    });
}

void ChoiceBox::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter leave the typed text as it is: they neither insert it nor choose the
    // entry it may match.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void ChoiceBox::focusOutEvent(QFocusEvent *event)
{
    // Leaving the box ends the typing; Qt would take matching text as a choice of that entry.
    m_typed = true;
    QComboBox::focusOutEvent(event);
    m_typed = false;
}
