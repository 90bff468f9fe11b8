// Window designs are measured in twips, 1/1440 inch: pixels = twips x logical DPI / 1440.
#pragma once

class QWidget;

int twipsToPixels(double twips, double logicalDpi);
// Horizontal and vertical twips in pixels of the primary screen.
int twipsX(double twips);
int twipsY(double twips);
