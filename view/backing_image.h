// The picture of a view window: an image in memory of its own, which a drawing's workers may
// share while they write rows ahead, shown row by row as the drawing commits them. The rows not
// yet written show the background (a colour, and the palette file's picture over it); the
// background is written into a row only when the row is needed, since a drawing writes over every
// row and filling a large image first would cost a good part of the drawing's time.
#pragma once
#include <QImage>
#include <memory>

class BackingImage {
public:
    // The rows of the image for a drawing whose workers write them ahead, on their own threads:
    // the rows from the first one not yet committed on are the drawing's until it ends, and row
    // r shows from commitRow(r) on (rows are committed top to bottom). The memory stays while the
    // object lives, even if the window gives its picture up meanwhile.
    class DrawingRows {
    public:
        bool isNull() const { return !m_memory; }
        int width() const { return m_width; }
        int height() const { return m_height; }
        QRgb *row(int r) const { return reinterpret_cast<QRgb *>(m_memory.get() + qsizetype(r) * m_bytesPerLine); }
        // Makes the memory of rows first .. first + count - 1 (those within the image) ready
        // for writing in one go, leaving what they hold as it is. Fresh memory is otherwise
        // handed out a page at a time on the first write to each, which costs a large image
        // several times the writing itself.
        void prepareRows(int first, int count) const
        {
            makeReady(m_memory.get(), m_height, m_bytesPerLine, first, count);
        }

    private:
        friend class BackingImage;
        std::shared_ptr<uchar[]> m_memory;
        qsizetype m_bytesPerLine = 0;
        int m_width = 0, m_height = 0;
    };

    // A fresh image of width x height with no row written, and no picture; a null image when the
    // memory cannot be had. An image that has this size already and that no drawing shares keeps
    // its memory, and with it the rows made ready ahead.
    void reset(int width, int height);
    // Makes the memory of the next rows ready (see DrawingRows::prepareRows), about bytes of them,
    // before a drawing needs it; whether every row is ready now.
    bool prepareAhead(qsizetype bytes);
    // The bytes of the image's memory made ready ahead: memory the image holds already.
    qsizetype readyBytes() const { return qsizetype(m_readyRows) * m_image.bytesPerLine(); }
    // No image, no picture: the memory goes back to the system.
    void release();
    bool isNull() const { return m_image.isNull(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    // The whole image, every row as it shows, the unwritten ones with the background written in.
    QImage &complete(QRgb background);
    // Rows 0 .. writtenRows() - 1 hold what was drawn; the others show the background.
    int writtenRows() const { return std::min(m_blankFrom, m_image.height()); }
    // The image as it is, its unwritten rows undefined: for showing the written ones.
    QImage &written() { return m_image; }
    // The rows of a drawing (null when the image is not in memory of its own).
    DrawingRows drawingRows() const;
    void commitRow(int r);

    // The part of the palette file's picture shown behind the unwritten rows, or null.
    const QImage &picture() const { return m_picture; }
    QImage &picture() { return m_picture; }
    void setPicture(const QImage &picture) { m_picture = picture.convertToFormat(QImage::Format_RGB32); }

private:
    // Makes rows first .. first + count - 1 (those of the height rows) of the memory at image ready.
    static void makeReady(uchar *image, int height, qsizetype bytesPerLine, int first, int count);
    // Writes the background into the rows from m_blankFrom up to row end.
    void fillBlankRows(int end, QRgb background);

    std::shared_ptr<uchar[]> m_memory;   // the image's memory, shared with a drawing's rows
    QImage m_image;
    QImage m_picture;
    int m_blankFrom = 0;   // rows from here on hold nothing yet and show the background
    int m_readyRows = 0;   // rows 0 .. m_readyRows - 1 were made ready ahead
};
