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

    QImage &backingImage() { return m_image; }
    const QImage &backingImage() const { return m_image; }

    // Makes the client area exactly width x height device pixels with a fresh backing image of
    // that size in the window's background colour.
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

    Canvas *m_canvas;
    QImage m_image;
    QSize m_designPixels;      // the client size the draw command set, in device pixels
    bool m_invertMode = false; // a selection is in progress (the marker is inverted in)
    bool m_closed = false;
    bool m_closing = false;
};
