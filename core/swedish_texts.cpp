#include "swedish_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstring>

namespace {

// Texts Qt's Swedish catalogue (as Debian ships it) leaves in English: the standard buttons and
// the editing menu of multi-line text. Worded as the catalogue words the same entries elsewhere
// (the one-line box's menu, the dialog button box).
struct Text {
    const char *context;
    const char *english;
    const char *swedish;
};
constexpr Text kSupplement[] = {
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Cancel", "Avbryt"},
    {"QPlatformTheme", "Close", "Stäng"},
    {"QPlatformTheme", "&Yes", "&Ja"},
    {"QPlatformTheme", "&No", "&Nej"},
    {"QPlatformTheme", "Help", "Hjälp"},
    {"QWidgetTextControl", "&Undo", "&Ångra"},
    {"QWidgetTextControl", "&Redo", "&Gör om"},
    {"QWidgetTextControl", "Cu&t", "Klipp &ut"},
    {"QWidgetTextControl", "&Copy", "&Kopiera"},
    {"QWidgetTextControl", "Copy &Link Location", "Kopiera &länkadress"},
    {"QWidgetTextControl", "&Paste", "Klistra &in"},
    {"QWidgetTextControl", "Delete", "Ta bort"},
    {"QWidgetTextControl", "Select All", "Markera alla"},
};

class SwedishSupplement : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        for (const Text &text : kSupplement)
            if (std::strcmp(context, text.context) == 0 && std::strcmp(sourceText, text.english) == 0)
                return QString::fromUtf8(text.swedish);
        return QString();
    }
};

}   // namespace

bool installSwedishQtTexts(QCoreApplication &app)
{
    // Both translators are children of app, which deletes them.
    // NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
    auto *catalogue = new QTranslator(&app);
    const bool loaded = catalogue->load(QStringLiteral("qt_sv"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded)
        QCoreApplication::installTranslator(catalogue);
    // Installed last, asked first.
    QCoreApplication::installTranslator(new SwedishSupplement(&app));
    return loaded;
    // NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)
}
