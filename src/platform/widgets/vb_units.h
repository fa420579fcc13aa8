// Twips and stored colours.
// A twip is 1/1440 inch: 15 twips a pixel at 96 dots per inch, scaled by the screen's
// logical dpi. A stored colour is 0x00BBGGRR, or 0x80000000|n for system colour n,
// which is taken from the application palette.
#pragma once

#include <QColor>
#include <QPalette>

namespace vbunits {

// Twips per pixel at a logical dpi (15 at 96); dpi 0 takes the primary screen's.
double twipsPerPixel(double logicalDpi = 0);
int twipsToPixels(int twips, double logicalDpi = 0);
int pixelsToTwips(int pixels, double logicalDpi = 0);

// A stored colour as a QColor; system colours come from the palette.
QColor toQColor(qint32 vbColour, const QPalette& palette);
QColor toQColor(qint32 vbColour);
// A QColor as a stored colour (0x00BBGGRR).
qint32 fromQColor(const QColor& colour);
// The palette role that stands for system colour n (the low byte of 0x80000000|n).
QPalette::ColorRole systemColourRole(int n);
inline bool isSystemColour(qint32 vbColour) { return (quint32(vbColour) & 0x80000000u) != 0; }

} // namespace vbunits
