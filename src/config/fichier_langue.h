// Language files: "<language>.lng" in the Language folder, one section a table
// ("[Main]", "[Metadata]"...), lines "number=text" replacing the built-in texts.
#pragma once

#include "config/textes_interface.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Number of an entry line's key: its value rounded half to even to a whole number.
// Empty when the key is not a number or does not fit a 16-bit integer.
std::optional<int> numeroCleLangue(QStringView cle);

// Overlays every entry line of a language file's text on the tables. Lines end at
// CR, CR LF or LF; section names are compared exactly; malformed lines are ignored.
void SuperposerFichierLangue(TextesInterface& textes, QStringView contenu);

// "<langue>.lng" in the first folder that has it, the name compared without regard
// to case (an exact match first); empty when there is none.
QString trouverFichierLangue(const QStringList& dossiers, const QString& langue);

// Base names of the ".lng" files of the folders, each once (first folder wins),
// in the order of the names without regard to case.
QStringList languesDisponibles(const QStringList& dossiers);

// Fills the tables with the built-in English texts, overlays the language file of
// `langue` when there is one (for "English" too), records FichierLangue and
// announces the new texts. A missing or unreadable file leaves the English texts.
// The file is looked for in languageFolders() (the program folder's Language/ first).
// Returns FichierLangue: the file read, or where it would be in the program folder.
QString ChargerLangue(const QString& langue, TextesInterface& textes = TextesLangue());
