// The palette file as the picture a palette drawing shows behind its image. Only its top-left
// side x side part can ever be seen, and only that part is kept, cut out before it is turned into
// full colour; a file whose header declares a picture larger than the program decodes is refused
// before decoding, and a file larger than any such picture by its size, before it is read.
#pragma once
#include <QImage>
#include <QString>
#include <cstdint>

struct BackgroundPicture {
    QImage picture;    // at most side x side, in the file's own format
    QString problem;   // why there is none, a Swedish sentence
};

BackgroundPicture readBackgroundPicture(const QString &path, int32_t side);
