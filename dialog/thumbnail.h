// A thumbnail of the dialog: a picture in a single-line border that chooses its fractal when
// clicked. The border is drawn in whole device pixels along the edges the thumbnail covers on the
// screen, so on a screen scaled by a fraction (1.25, 1.5) no line falls between two device pixels
// and vanishes.
#pragma once
#include <QLabel>

class Thumbnail : public QLabel {
    Q_OBJECT
public:
    explicit Thumbnail(QWidget *parent = nullptr);

    // Whether its fractal is the chosen one; assistive tools read it as the checked state.
    bool isChosen() const { return m_chosen; }
    void setChosen(bool chosen);

    // A click, by the mouse or an assistive tool's action.
    void click() { emit Click(); }

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_chosen = false;
};
