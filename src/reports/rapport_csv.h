// The CSV report: the rows the grid shows as semicolon-separated values.
#pragma once

#include "reports/donnees_rapport.h"
#include "reports/rapport_html.h"

#include <QString>

// One field: quotes doubled; the whole field quoted when it holds a double
// quote, a semicolon, a CR or a LF (so a multi-line value stays in its record).
QString ChampCSV(const QString& texte);

// The file's text: one line per grid row, CR LF after each, visible columns in
// report order.
QString TexteCSV(const DonneesRapport& donnees);

// Writes `NomTableau`.csv in the shown folder (UTF-8 with a byte-order mark),
// through a temporary file renamed into place. `nomTableau` is the base name the
// caller already showed to the user.
ResultatRapport EcrireRapportCSV(const DonneesRapport& donnees, const QString& nomTableau);
