// The program's own pictures, drawn with our kernel at build time and kept as resources.
#pragma once
#include <QIcon>
#include <QImage>

QIcon programIcon();            // 32 x 32, sixteen colours
QImage zodirebrotThumbnail();   // 40 x 40, 256-colour table
QImage juliaThumbnail();
