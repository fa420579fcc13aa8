// The name of an export file: the prefix as typed, with the add-date option a
// blank, the date in words, " - " and the time as "HH h mm", then ".xml".
#pragma once

#include "config/textes_interface.h"

#include <QDateTime>
#include <QString>
#include <optional>

// " " + DateLongue + " - " + "HH h mm" (24-hour clock, two digits each).
QString partieDateXML(const QDateTime& when, const TextesInterface& textes = TextesLangue());

// The export file name (no folder); the prefix is not trimmed.
QString nomFichierExportXML(const QString& prefixe, bool ajouterDate, const QDateTime& when,
                            const TextesInterface& textes = TextesLangue());

// The grey example under the prefix box: TexteXML(19), a blank and the name.
QString exempleNomXML(const QString& prefixe, bool ajouterDate, const QDateTime& when,
                      const TextesInterface& textes = TextesLangue());

// The prefix box's text with the first forbidden character of the name check
// removed (at its first place); no value when the text passes.
std::optional<QString> sansPremierInterdit(const QString& texte);
