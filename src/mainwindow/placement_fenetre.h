// Placement of the main window at start-up: the state (0 normal, 1 minimised,
// 2 maximised) and the position and size in twips that ChoixConfiguration.ini
// stores, checked against the screens.
#pragma once

#include "config/configuration_files.h"

#include <QList>
#include <QRect>

struct PlacementAppliquee {
    int WindowState = 0;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// The placement to apply. Each stored value that is missing or that the window
// cannot take (a state other than 0, 1, 2; a width or height under 100 twips or
// beyond ten times the screens' extent) falls back to the designed value; a
// position that leaves no part of the window's top edge on any screen (`ecrans`
// are their available areas in pixels) falls back to the designed position.
PlacementAppliquee placementDemarrage(const PlacementFenetre& lu, const PlacementAppliquee& concu,
                                     const QList<QRect>& ecrans, double twipsParPixel);
