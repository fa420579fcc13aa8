/*
 * Builds the main window's start-up placement from the stored values, starting from the designed
 * placement and taking each stored field only when it passes its check. The state is taken only
 * when it is 0, 1 or 2. Width and height need a minimum and, when screens are known, a maximum
 * scaled from the screens' combined area. The stored position stays only when a strip of the
 * window's top edge lands on some screen.
 */
#include "mainwindow/placement_fenetre.h"

#include <algorithm>
#include <cmath>

namespace {

// Some of the title bar must stay on a screen for the window to be reachable.
constexpr int kBordVisiblePixels = 40;
// Smallest stored width or height accepted, in twips.
constexpr int kTailleMinTwips = 100;

} // namespace

PlacementAppliquee placementDemarrage(const PlacementFenetre& lu, const PlacementAppliquee& concu,
                                     const QList<QRect>& ecrans, double twipsParPixel)
{
    PlacementAppliquee p = concu;
    // The designed state is not used as a fallback: a missing or out-of-range stored state gives
    // 0.
    p.WindowState = 0;
    if (lu.WindowState && *lu.WindowState >= 0 && *lu.WindowState <= 2)
        p.WindowState = *lu.WindowState;

    QRect toutEcran;
    for (const QRect& e : ecrans)
        toutEcran |= e;
    // Example: screens joining into a 1920x1080 area at 15 twips per pixel allow up to 10 * 1920 *
    // 15 = 288000 twips. With no screens, only the minimum applies.
    const double tailleMax = 10.0 * std::max(toutEcran.width(), toutEcran.height()) * twipsParPixel;
    const auto tailleAdmise = [&](const std::optional<qint32>& t) {
        return t && *t >= kTailleMinTwips && (ecrans.isEmpty() || *t <= tailleMax);
    };
    if (tailleAdmise(lu.Width))
        p.Width = *lu.Width;
    if (tailleAdmise(lu.Height))
        p.Height = *lu.Height;
    // Positions are taken unchecked here; the screen test below decides whether they stay.
    if (lu.Left)
        p.Left = *lu.Left;
    if (lu.Top)
        p.Top = *lu.Top;

    if (!ecrans.isEmpty()) {
        // The top edge of the window, in pixels.
        const QRect bord(int(std::floor(p.Left / twipsParPixel)), int(std::floor(p.Top / twipsParPixel)),
                         std::max(1, int(p.Width / twipsParPixel)), kBordVisiblePixels);
        const bool visible = std::any_of(ecrans.begin(), ecrans.end(), [&bord](const QRect& e) {
            const QRect commun = e.intersected(bord);
            // A screen must share at least 40 pixels of width and 20 of height with the
            // 40-pixel-high strip along the top edge.
            return commun.width() >= kBordVisiblePixels && commun.height() >= kBordVisiblePixels / 2;
        });
        if (!visible) {
            // Only the position falls back; the stored size and state stay.
            p.Left = concu.Left;
            p.Top = concu.Top;
        }
    }
    return p;
}
