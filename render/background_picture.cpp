#include "background_picture.h"

#include "logic/regular_file.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace {

// The largest picture the program decodes is the one Qt's image reader allocates at most (its
// allocation limit, 128 MB in Qt 6.4): one byte a pixel for a 256-colour bitmap, four for full
// colour. No palette file larger than that limit and its headers can hold a picture Qt would
// decode, so a longer file is refused by its size, before it is read.
qint64 largestPictureBytes() { return qint64(QImageReader::allocationLimit()) << 20; }
qint64 largestFileBytes() { return largestPictureBytes() + (64 << 10); }   // and room for the headers

}   // namespace

BackgroundPicture readBackgroundPicture(const QString &path, int32_t side)
{
    const FileRead file = readRegularFile(path, largestFileBytes(), largestFileBytes());
    if (file.problem != FileProblem::None)
        return {QImage(), fileProblemReason(file.problem)};
    QBuffer buffer;
    buffer.setData(file.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    const QSize declared = reader.size();
    const QString notAPicture = QStringLiteral("Filen är ingen bild.");
    if (!declared.isValid() || declared.isEmpty())
        return {QImage(), notAPicture};
    const int bytesPerPixel = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel() > 8 ? 4 : 1;
    if (qint64(declared.width()) * declared.height() * bytesPerPixel > largestPictureBytes())
        return {QImage(),
                QStringLiteral("Bilden i filen är för stor: %1 × %2 bildpunkter.")
                    .arg(declared.width())
                    .arg(declared.height())};
    const QImage whole = reader.read();
    if (whole.isNull())
        return {QImage(), notAPicture};
    return {whole.copy(0, 0, std::min(side, whole.width()), std::min(side, whole.height())), QString()};
}
