// Placement of the main window as stored in [MainWindow] of ChoixConfiguration.ini:
// a state (0 normal, 1 minimised, 2 maximised) and a position and size in twips.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

struct PlacementFenetre {
    int WindowState = 0;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// Reads one key of [MainWindow]; empty when the key is missing or its value empty.
using LecteurPlacement = std::function<std::optional<QString>(const QString& cle)>;

// The placement to apply at start-up. Each key that is missing, empty, not a
// number, out of range (a state other than 0, 1, 2; a width or height under
// 100 twips or beyond 10 screens) falls back to the designed value; a position
// that leaves no part of the window's top edge on any screen (in pixels,
// `ecrans` being their available areas) falls back to the designed position.
PlacementFenetre placementDemarrage(const LecteurPlacement& lire, const PlacementFenetre& concu,
                                   const QList<QRect>& ecrans, double twipsParPixel);

// The five keys in the order they are written at shut-down, with their texts
// (decimal, no leading blank).
QList<std::pair<QString, QString>> clesPlacement(const PlacementFenetre& p);
