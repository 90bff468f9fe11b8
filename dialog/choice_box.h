// An editable list box that keeps what the user typed: no completion, no insertion, and its
// choice is made only by choosing an entry from the list (the pop-up list, or the arrow keys and
// the wheel on the closed box), never by Return or by leaving the box with text that happens to
// match an entry.
#pragma once
#include <QComboBox>

class ChoiceBox : public QComboBox {
    Q_OBJECT
public:
    explicit ChoiceBox(QWidget *parent = nullptr);

signals:
    // The user chose entry index from the list.
    void chosen(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_typed = false;   // the box is taking typed text as it stands, not choosing
};
