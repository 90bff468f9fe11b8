// Any bytes as a palette file, through the real loading path: the colour table into Palette and
// the file's picture as a palette drawing keeps it, never larger than the image. Run with
// -malloc_limit_mb: a picture decoded or converted beyond what the program decodes is a fault.
#include "render/background_picture.h"
#include "render/module1.h"
#include "core/app_state.h"
#include "core/platform.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>

namespace {
QTemporaryDir *folder = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    folder = new QTemporaryDir;
    platform::hooks().messageBox = [](const QString &) {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    App.PaletteFile = folder->filePath(QStringLiteral("fuzz.DIB"));
    {
        QFile file(App.PaletteFile);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const int32_t result = LoadPalette();
    if ((size < 1078) != (result < 0))
        std::abort();   // exactly the files too short for a colour table are refused
    if (result == 0 && (App.Palette[1][1] != data[56] || App.Palette[256][3] != data[1074]))
        std::abort();
    for (int k = 0; k <= 3; ++k)
        if (App.Palette[0][k] != 0)
            std::abort();
    const int32_t side = size > 0 ? 100 + data[0] : 100;
    const BackgroundPicture background = readBackgroundPicture(App.PaletteFile, side);
    const QImage &picture = background.picture;
    if (picture.isNull() == background.problem.isEmpty())
        std::abort();   // a picture, or the reason there is none
    if (!picture.isNull()
        && (picture.width() <= 0 || picture.height() <= 0 || picture.width() > side || picture.height() > side))
        std::abort();
    return 0;
}
