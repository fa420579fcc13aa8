// The HTML report: the rows the grid shows as one page in the shown folder.
#pragma once

#include "reports/donnees_rapport.h"

#include <QString>
#include <QStringList>

struct ResultatRapport {
    bool ecrit = false;     // the file was written whole
    QString chemin;         // the report file
    QString erreur;         // why it was not written, as the system says
    QString NomTableau;     // base name used
    VariablesRapport variables; // DateTableau, HeureTableau... as set
};

// Colour of the caption cells: six upper-case hex digits, red, green, blue.
QString CouleurHTML(std::uint32_t couleurVB);

// True when the cell text reads as a number (sign, digits, one decimal point or
// comma, exponent; blanks around allowed).
bool EstNombre(const QString& texte);

// Writes the page `NomTableau`.html into the report folder; once it is there,
// and when so configured, the earlier HTML reports of the prefix go to the
// trash (EffacerAnciensRapports). The page is written to a temporary file and
// renamed into place, so a failure leaves no half page and removes nothing.
ResultatRapport EcrireRapportHTML(const DonneesRapport& donnees);

// ---- Pieces shared with the combined page of the report set ----
// `dossier` is the folder the page is written in: copies of the images go there.

// The first lines of a page, up to its title; the head is still open.
QStringList DebutPageHTML(const QString& titrePage);
// Whether an image path names an existing file.
bool ImageExiste(const QString& chemin);
// Address of one of the four images: with ImagesSuivent the copy made in `dossier`
// under the prefix and `suffixe`, else a link to the source; escaped for an attribute.
QString AdresseImage(const DonneesRapport& d, const QString& dossier, const QString& image,
                     const QString& suffixe);
// The body line, then the header image and header text lines.
QStringList HautDePageHTML(const DonneesRapport& d, const QString& dossier, const VariablesRapport& variables);
// The header image and header text lines alone.
QStringList EnTeteHTML(const DonneesRapport& d, const QString& dossier, const VariablesRapport& variables);
// The footer image and footer text lines.
QStringList BasDePageHTML(const DonneesRapport& d, const QString& dossier, const VariablesRapport& variables);
// The rows of a grid's table, "<tr>" to "</tr>", in report column order; file
// names link into `dossierSection`. Hidden columns are left out unless
// `colonnesCachees`. Reports each row to d.progression.
QStringList LignesTableauHTML(const DonneesRapport& d, const GrilleRapport& grille,
                              const QString& dossierSection, bool colonnesCachees);
// Writes a page (UTF-8 with a byte-order mark) atomically; false, and nothing
// in its place, on failure.
bool EcrirePageHTML(const QString& chemin, const QString& page, QString* erreur = nullptr);
