// FractalForm: a view window, one per drawing. It keeps its picture in a backing image that
// survives covering and uncovering, marks zoom selections on it, and tells a running drawing to
// stop when it is minimised or closed. A closed window is hidden, never deleted: its slot keeps it.
#pragma once
#include <QImage>
#include <QMdiSubWindow>

class FractalForm : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit FractalForm(QWidget *parent = nullptr);

    // The window number as its tag text ("1" .. "64").
    QString Tag;
    int32_t number() const;

    // The whole backing image, every pixel as the window shows it.
    QImage &backingImage();
    const QImage &backingImage() const;
    bool hasBackingImage() const { return !m_image.isNull(); }
    int backingImageWidth() const { return m_image.width(); }
    // Row r of the backing image, for a drawing that writes every pixel of it; rows are written
    // top to bottom. Rows below it show the background until they are written.
    QRgb *rowToDraw(int r);

    // Makes the client area exactly width x height device pixels with a fresh backing image of
    // that size in the window's background colour. The colour is written into the image's rows
    // only when they are needed: a drawing writes over every row, and filling a large image
    // first would cost a good part of the drawing's time.
    void setClientPixels(int width, int height);
    // The client area in device pixels as it is now (the user may have maximised the window).
    int clientWidth() const;
    int clientHeight() const;

    // Shows picture behind the drawing: it fills the backing image from the top-left corner.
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

private:
    class Canvas;
    void drawMarker(double cx, double cy);
    double devicePixelRatioOfCanvas() const;

    // Writes the background colour into the image's rows from m_blankFrom up to row end.
    void fillBlankRows(int end) const;

    Canvas *m_canvas;
    mutable QImage m_image;
    mutable int m_blankFrom = 0;   // rows from here on hold nothing yet and show the background
    QSize m_designPixels;      // the client size the draw command set, in device pixels
    bool m_invertMode = false; // a selection is in progress (the marker is inverted in)
    bool m_closed = false;
    bool m_closing = false;
};
