// The HTML report: the rows the grid shows as one page in the shown folder.
#pragma once

#include "reports/donnees_rapport.h"

#include <QString>

struct ResultatRapport {
    bool ecrit = false;     // the file was written whole
    QString chemin;         // the report file
    QString NomTableau;     // base name used
    VariablesRapport variables; // DateTableau, HeureTableau... as set
};

// Colour of the caption cells: six upper-case hex digits, red, green, blue.
QString CouleurHTML(std::uint32_t couleurVB);

// True when the cell text reads as a number (sign, digits, one decimal point or
// comma, exponent; blanks around allowed).
bool EstNombre(const QString& texte);

// Writes the page `NomTableau`.html into the report folder (older reports of
// the same prefix removed first when so configured). The page is written to a
// temporary file and renamed into place, so a failure leaves no half page.
ResultatRapport EcrireRapportHTML(const DonneesRapport& donnees);
