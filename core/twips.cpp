/*
 * Converts twips to whole pixels at the primary screen's logical DPI for each axis, or at 96 DPI
 * when there is no screen.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

// Rounds to the nearest pixel: 4050 twips at 96 DPI gives 4050 × 96 / 1440 = 270 pixels.
int twipsToPixels(double twips, double logicalDpi) { return int(std::lround(twips * logicalDpi / 1440.0)); }

namespace {
double screenDpi(bool horizontal)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96.0;
    return horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
}
}   // namespace

int twipsX(double twips) { return twipsToPixels(twips, screenDpi(true)); }
int twipsY(double twips) { return twipsToPixels(twips, screenDpi(false)); }
