#include "platform/widgets/vb_units.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace vbunits {

double twipsPerPixel(double logicalDpi)
{
    if (logicalDpi <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        logicalDpi = screen ? screen->logicalDotsPerInch() : 96.0;
        if (logicalDpi <= 0)
            logicalDpi = 96.0;
    }
    return 1440.0 / logicalDpi;
}

int twipsToPixels(int twips, double logicalDpi)
{
    return int(std::lround(twips / twipsPerPixel(logicalDpi)));
}

int pixelsToTwips(int pixels, double logicalDpi)
{
    return int(std::lround(pixels * twipsPerPixel(logicalDpi)));
}

QPalette::ColorRole systemColourRole(int n)
{
    // The system colour indexes of the Windows colour scheme, mapped to the nearest
    // palette role.
    switch (n) {
    case 0:  // scroll bar
    case 15: // button face
    case 22: // 3-D light
    case 25:
        return QPalette::Button;
    case 1:  // desktop
    case 3:  // inactive caption
    case 4:  // menu
    case 10: // active border
    case 11: // inactive border
    case 12: // application workspace
        return QPalette::Window;
    case 2:  // active caption
    case 13: // highlight
    case 26: // hot light
        return QPalette::Highlight;
    case 5: // window background
        return QPalette::Base;
    case 6: // window frame
    case 21: // 3-D dark shadow
        return QPalette::Shadow;
    case 7: // menu text
    case 8: // window text
    case 19: // inactive caption text
        return QPalette::WindowText;
    case 9: // caption text
    case 14: // highlight text
        return QPalette::HighlightedText;
    case 16: // button shadow
        return QPalette::Mid;
    case 17: // grey text
        return QPalette::PlaceholderText;
    case 18: // button text
        return QPalette::ButtonText;
    case 20: // button highlight
        return QPalette::Light;
    case 23: // tooltip text
        return QPalette::ToolTipText;
    case 24: // tooltip background
        return QPalette::ToolTipBase;
    default:
        return QPalette::Window;
    }
}

QColor toQColor(qint32 vbColour, const QPalette& palette)
{
    const quint32 v = quint32(vbColour);
    if (v & 0x80000000u)
        return palette.color(QPalette::Active, systemColourRole(int(v & 0xFFu)));
    return QColor(int(v & 0xFFu), int((v >> 8) & 0xFFu), int((v >> 16) & 0xFFu));
}

QColor toQColor(qint32 vbColour)
{
    return toQColor(vbColour, QGuiApplication::palette());
}

qint32 fromQColor(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return qint32(quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16));
}

} // namespace vbunits
