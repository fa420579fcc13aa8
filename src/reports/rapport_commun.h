// Pieces every report shares: the base name of a report file, the report
// folder, links through the path substitutions, placeholders, and the removal
// of older reports.
#pragma once

#include "config/textes_interface.h"
#include "platform/program_folder.h"
#include "reports/donnees_rapport.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The grid columns a report prints, in report order: the grid column of each
// report position (a position beyond `OrdreColonnes` stands for itself), hidden
// columns and positions naming no column left out.
QList<int> ColonnesRapport(const DonneesRapport& donnees);

// Two-digit hours, " h ", two-digit minutes: 09 h 05.
QString HeureRapport(const QTime& heure);

// The prefix as report names use it: the name rule of the options dialog
// applied (every character a name given to a file may not hold is taken out),
// so that a prefix read from a settings file, such as "../x", never takes a
// report or an image copy out of the report folder.
QString PrefixeRapport(const QString& prefixe);

// The report base name: the prefix (PrefixeRapport), or, with the date option,
// the prefix, a blank, the long date, " - " and the time. A "/" that a language
// text could bring into the name becomes "-", so the name stays one name.
QString NomBaseRapport(const QString& prefixe, bool ajouterDate, const QString& dateLongue,
                       const QString& heure);

// How DateLongue writes dates with these texts: TexteHTML(21) to (32) name the
// months; TexteHTML(33) "DDMMYYYY" puts the day first.
FormeDateLongue formeDateLongue(const TextesInterface& textes = TextesLangue());

// The names the report naming gives with one prefix and one extension: the
// prefix alone, or the prefix, a blank, a long date as DateLongue writes it in
// the language of `forme` (any day), " - " and a time as HeureRapport writes it;
// then the extension, exactly.
class NomsRapport {
public:
    NomsRapport(const QString& prefixe, const QString& extension, const FormeDateLongue& forme);
    bool produit(const QString& nom) const;

private:
    QString prefixe_;
    QString extension_;
    QRegularExpression dateHeure_; // what stands between the prefix and the extension
};

// The message of a report that could not be written: `texte`, the file as
// shown, and the system's reason when there is one, each on its own line.
QString MessageRapportNonEcrit(const QString& texte, const QString& chemin, const QString& raison);

// The folder a report is written in: the shown folder without a trailing "/"
// (the root stays "/").
QString DossierRapport(const QString& dossierAffiche);

// Whether a report's title is its folder itself, as stored or as shown: such a
// title heads the page alone, without the folder's address under the table.
bool TitreEstDossier(const QString& titre, const QString& dossier);

// A path text or a name percent-encoded byte by byte, as a URL carries it: the
// bytes of a name that is not UTF-8 go as they are stored, so the address
// names that very file. Characters in `garder` (such as "/") stay as they are.
QString AdresseEncodee(const QString& chemin, const QByteArray& garder = {});

// Whether `prefixe` names the path itself or a folder above it: compared
// exactly (names are case-sensitive), and only at a whole name ("/x/data"
// holds "/x/data/a.doc", not "/x/database/a.doc" nor "/x/DATA/a.doc").
bool estSousChemin(const QString& chemin, const QString& prefixe);

// Link address of a local path: the first substitution path that holds it
// (estSousChemin) with its substitute in its place, else a file URL. The
// part taken from the path is percent-encoded ("/" kept) from its stored
// bytes, so any name links to itself; the result still needs HTML escaping.
QString LienHypertexte(const QString& chemin, const QStringList& lstPaths,
                       const QStringList& lstSubstitutions);

// %Date/%date, %Time/%time, %User/%user, %Computer/%computer, %Version/%version.
QString RemplacerVariables(QString texte, const VariablesRapport& variables);

// Moves to the desktop trash the earlier reports of `dossier`: its regular
// files (not links, not folders) whose names NomsRapport gives for `prefixe`
// and `extension` (such as ".html"). Every other file stays, whatever its name
// starts with. An empty prefix removes nothing; the file named `garder` (the
// report just written) is never removed. A file that cannot be moved stays
// where it is; the names of those come back.
QStringList EffacerAnciensRapports(const QString& dossier, const QString& prefixe, const QString& extension,
                                   const FormeDateLongue& forme, const QString& garder = {});
