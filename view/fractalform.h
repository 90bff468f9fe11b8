// FractalForm: a view window, one per drawing. It keeps its picture in a backing image that
// survives covering and uncovering, marks zoom selections on it, and tells a running drawing to
// stop when it is minimised or closed. A closed window is hidden, never deleted: its slot keeps it.
#pragma once
#include "backing_image.h"

#include <QImage>
#include <QMdiSubWindow>
#include <memory>

class FractalForm : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit FractalForm(QWidget *parent = nullptr);

    // The window number as its tag text ("1" .. "64").
    QString Tag;
    int32_t number() const;

    // The whole backing image, every pixel as the window shows it. Not while a drawing writes
    // rows ahead (see DrawingRows).
    QImage &backingImage();
    const QImage &backingImage() const;
    // The part of the palette file's picture shown behind the image (none without a palette).
    const QImage &backgroundPicture() const { return m_backing.picture(); }
    bool hasBackingImage() const { return !m_backing.isNull(); }

    // The backing image's rows for a drawing whose workers write them ahead (see BackingImage).
    using DrawingRows = BackingImage::DrawingRows;
    // Null when the window has no picture of its own memory to draw into.
    DrawingRows drawingRows() const;
    void commitRow(int r);

    // Makes the client area exactly width x height device pixels with a fresh backing image of
    // that size in the window's background colour. The colour is written into the image's rows
    // only when they are needed: a drawing writes over every row, and filling a large image
    // first would cost a good part of the drawing's time.
    void setClientPixels(int width, int height);
    // Before the window is drawn in: makes a backing image of side x side ready, about pieceBytes
    // more of it on each call, so that the drawing finds its memory ready (see BackingImage);
    // whether it is all ready. The window shows nothing of it: setClientPixels() of that size
    // takes it as its fresh image.
    bool prepareImage(int side, qsizetype pieceBytes);
    // The bytes of a side x side image this window holds ready already (0 for any other size).
    qsizetype readyImageBytes(int side) const;
    // The client area in device pixels as it is now (the user may have maximised the window).
    int clientWidth() const;
    int clientHeight() const;

    // Shows picture behind the rows not yet drawn, from the top-left corner, over the
    // background colour; like the colour, it is written into a row only when the row is needed.
    void setBackgroundPicture(const QImage &picture);
    // Shows rows first..last of the backing image on screen.
    void refreshRows(int first, int last);

    bool isClosed() const { return m_closed; }

    // The window's event handlers. Mouse positions are device pixels of the client area.
    void MouseDown(Qt::MouseButton button, float x, float y);
    void MouseMove(Qt::MouseButtons buttons, float x, float y);
    void MouseUp(Qt::MouseButton button, float x, float y);
    void Form_Activate();
    void Form_Resize();
    void Form_Unload();

protected:
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A press on the last device row or column of the image at a scale such as 2 arrives here,
    // on the frame: Qt picks the receiver by the position rounded to whole logical pixels. What
    // lies over the image goes to the client area.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class Canvas;
    void drawMarker(double cx, double cy);
    double devicePixelRatioOfCanvas() const;

    // The colour behind the rows not yet drawn.
    QRgb background() const;

    Canvas *m_canvas;
    bool m_pressedOnImage = false;   // a press on the frame that belongs to the image
    // Written into on demand, also when the window only shows it.
    mutable BackingImage m_backing;
    QSize m_designPixels;        // the client size the draw command set, in device pixels
    bool m_invertMode = false;   // a selection is in progress (the marker is inverted in)
    bool m_closed = false;
    bool m_closing = false;
};
