// Messages about the settings files that no language file carries.
#pragma once

#include <QString>

// A settings file could not be written: the file named, and that nothing of
// it changed.
QString TexteEcritureImpossible(const QString& fichier);

// A configuration name the chooser does not accept.
QString TexteNomConfigurationRefuse(const QString& nom);

// A file could not be moved to the trash: the file and the reason.
QString TexteCorbeilleImpossible(const QString& fichier, const QString& raison);

// When `ecrit` is false, says through the Interaction layer that the settings
// file could not be written (TexteEcritureImpossible); gives back `ecrit`. For
// the writes of a key or a few that the program makes as it goes (a folder
// chosen, a switch of a menu, the window's placement at the end).
bool direSiNonEcrit(bool ecrit, const QString& fichier);
