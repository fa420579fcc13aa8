// What the report layout dialogs run, without their windows: the report name
// example, the sample header and footer, the help text of the HTML options, the
// duplicate test of the path substitutions, the report column order and its
// [Columns] section, and the image browser's file list and preview.
#pragma once

#include "config/configuration_files.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTime>

// ---- HTML options ----------------------------------------------------------

// The name of the next HTML report as the options dialog shows it:
// TexteHTML(20), a blank, the base name and ".html".
QString exempleNomRapport(const QString& prefixe, bool ajouterDate, const QString& dateLongue,
                          const QTime& heure);

// The header sample: a centred title and the date placeholder.
QString texteExempleEnTete();
// The footer sample: a scrolling line with the placeholders, a closing title and
// a link to the program's web page.
QString texteExemplePied();
// The help message of the options dialog: the HTML tags and the placeholders.
QString texteAideHTML();

// ---- Path substitutions ----------------------------------------------------

// The index of the first pair, other than `sauf`, whose path is `chemin`
// exactly (case and blanks count: "/x/DATA" is another folder than "/x/data");
// -1 when there is none.
int indexCheminDefini(const QList<Substitution>& paires, const QString& chemin, int sauf = -1);

// ---- Report column order ---------------------------------------------------

// The order the column order dialog starts from: `ordre` when it gives one
// column of the n (0 to n - 1) for each of the n report positions (a column
// may come twice and another not at all, as the stored order allows), else
// the grid's order.
QList<int> ordreColonnesValide(const QList<int>& ordre, int n);

// Writes [Columns]: NbColumns, then the keys "1" to "n" with the 1-based grid
// column of each report position, in one write; false when the file could not
// be written (it is then left as it was), with the system's reason in
// `raison` when given.
bool ecrireOrdreColonnes(const QList<int>& ordre, const QString& fichierINI, QString* raison = nullptr);

// ---- Image browser ---------------------------------------------------------

// The regular files of a folder whose extension is .gif, .jpg or .jpeg in any
// case, sorted by name without regard to case. Folders, links to folders and
// special files are left out. Each name keeps its bytes (platform/native_path.h).
QStringList fichiersImages(const QString& dossier);

// A path split at its last "/": the folder (the root stays "/") and the name.
// No value when the path holds no "/".
struct CheminSepare {
    QString dossier;
    QString nom;
};
std::optional<CheminSepare> separerChemin(const QString& chemin);

// The size a picture is shown at in a square of `cote`: its own size when it
// fits, else scaled so that its longer side fills the square.
QSize tailleApercu(const QSize& naturelle, int cote);

// The picture of a file decoded at the size tailleApercu gives, never larger:
// the reader scales while decoding and refuses pictures whose full decoding
// would need more than `limiteMo` megabytes. A null image when the file is no
// readable picture.
QImage lireApercu(const QString& chemin, int cote, int limiteMo = 64);
