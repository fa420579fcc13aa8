// Pieces every report shares: the base name of a report file, the report
// folder, links through the path substitutions, placeholders, and the removal
// of older reports.
#pragma once

#include "platform/program_folder.h"
#include "reports/donnees_rapport.h"

#include <QString>
#include <QStringList>

// The grid columns a report prints, in report order: the grid column of each
// report position (a position beyond `OrdreColonnes` stands for itself), hidden
// columns and positions naming no column left out.
QList<int> ColonnesRapport(const DonneesRapport& donnees);

// Two-digit hours, " h ", two-digit minutes: 09 h 05.
QString HeureRapport(const QTime& heure);

// The report base name: the prefix, or, with the date option, the prefix, a
// blank, the long date, " - " and the time. A "/" that a language text could
// bring into the name becomes "-", so the name stays one name.
QString NomBaseRapport(const QString& prefixe, bool ajouterDate, const QString& dateLongue,
                       const QString& heure);

// The folder a report is written in: the shown folder without a trailing "/"
// (the root stays "/").
QString DossierRapport(const QString& dossierAffiche);

// A path text or a name percent-encoded byte by byte, as a URL carries it: the
// bytes of a name that is not UTF-8 go as they are stored, so the address
// names that very file. Characters in `garder` (such as "/") stay as they are.
QString AdresseEncodee(const QString& chemin, const QByteArray& garder = {});

// Link address of a local path: the first substitution prefix that matches the
// start of the path (without regard to case) replaced by its substitute, else a
// file URL. The part taken from the path is percent-encoded ("/" kept) from its
// stored bytes, so any name links to itself; the result still needs HTML
// escaping.
QString LienHypertexte(const QString& chemin, const QStringList& lstPaths,
                       const QStringList& lstSubstitutions);

// %Date/%date, %Time/%time, %User/%user, %Computer/%computer, %Version/%version.
QString RemplacerVariables(QString texte, const VariablesRapport& variables);

// Removes the regular files of `dossier` whose names start with `prefixe`
// (literally) and end with `extension` (such as ".html"). Failures are ignored.
// An empty prefix removes nothing; the file `sauf` (a path) is never removed.
void EffacerAnciensRapports(const QString& dossier, const QString& prefixe, const QString& extension,
                            const QString& sauf = {});
