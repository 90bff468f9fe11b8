// A thumbnail of the dialog: a picture in a single-line border. The border is drawn in whole
// device pixels along the edges the thumbnail covers on the screen, so on a screen scaled by a
// fraction (1.25, 1.5) no line falls between two device pixels and vanishes.
#pragma once
#include <QLabel>

class Thumbnail : public QLabel {
public:
    explicit Thumbnail(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
