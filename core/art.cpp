/*
 * Loads the program icon and both thumbnails from BMP resources, decoding the file anew on every
 * call.
 */
#include "art.h"

QIcon programIcon() { return QIcon(QPixmap::fromImage(QImage(QStringLiteral(":/art/kvistra32.bmp"), "BMP"))); }

QImage zodirebrotThumbnail() { return QImage(QStringLiteral(":/art/zodirebrot40.bmp"), "BMP"); }

QImage juliaThumbnail() { return QImage(QStringLiteral(":/art/julia40.bmp"), "BMP"); }
