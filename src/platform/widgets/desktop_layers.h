// Puts the desktop implementations of the Interaction layer and the desktop shell in
// place for the whole program (main() calls it once, after creating the application;
// tests install their fakes instead).
#pragma once

void installDesktopLayers();
