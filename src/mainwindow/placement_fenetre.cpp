#include "mainwindow/placement_fenetre.h"

#include "platform/vb_strings.h"

#include <cmath>

namespace {

// Some of the title bar must stay on a screen for the window to be reachable.
constexpr int kBordVisiblePixels = 40;
constexpr int kTailleMinTwips = 100;

std::optional<int> entierLu(const LecteurPlacement& lire, const QString& cle)
{
    const std::optional<QString> texte = lire(cle);
    if (!texte || texte->isEmpty())
        return std::nullopt;
    // The value's leading number, rounded half to even; one that does not fit counts as missing.
    const std::optional<qint32> valeur = vb::clng(vb::val(*texte));
    if (!valeur)
        return std::nullopt;
    return *valeur;
}

} // namespace

PlacementFenetre placementDemarrage(const LecteurPlacement& lire, const PlacementFenetre& concu,
                                   const QList<QRect>& ecrans, double twipsParPixel)
{
    PlacementFenetre p = concu;
    p.WindowState = 0;
    if (const auto etat = entierLu(lire, QStringLiteral("WindowState")); etat && *etat >= 0 && *etat <= 2)
        p.WindowState = *etat;

    QRect toutEcran;
    for (const QRect& e : ecrans)
        toutEcran |= e;
    const double tailleMax = 10.0 * std::max(toutEcran.width(), toutEcran.height()) * twipsParPixel;

    const auto left = entierLu(lire, QStringLiteral("Left"));
    const auto top = entierLu(lire, QStringLiteral("Top"));
    const auto width = entierLu(lire, QStringLiteral("Width"));
    const auto height = entierLu(lire, QStringLiteral("Height"));
    if (width && *width >= kTailleMinTwips && (ecrans.isEmpty() || *width <= tailleMax))
        p.Width = *width;
    if (height && *height >= kTailleMinTwips && (ecrans.isEmpty() || *height <= tailleMax))
        p.Height = *height;
    if (left)
        p.Left = *left;
    if (top)
        p.Top = *top;

    if (!ecrans.isEmpty()) {
        // The top edge of the window, in pixels.
        const QRect bord(int(std::floor(p.Left / twipsParPixel)), int(std::floor(p.Top / twipsParPixel)),
                         std::max(1, int(p.Width / twipsParPixel)), kBordVisiblePixels);
        bool visible = false;
        for (const QRect& e : ecrans) {
            const QRect commun = e.intersected(bord);
            if (commun.width() >= kBordVisiblePixels && commun.height() >= kBordVisiblePixels / 2)
                visible = true;
        }
        if (!visible) {
            p.Left = concu.Left;
            p.Top = concu.Top;
        }
    }
    return p;
}

QList<std::pair<QString, QString>> clesPlacement(const PlacementFenetre& p)
{
    return {
        {QStringLiteral("WindowState"), QString::number(p.WindowState)},
        {QStringLiteral("Left"), QString::number(p.Left)},
        {QStringLiteral("Top"), QString::number(p.Top)},
        {QStringLiteral("Width"), QString::number(p.Width)},
        {QStringLiteral("Height"), QString::number(p.Height)},
    };
}
