// The report commands of the main window: the HTML and CSV buttons (and their
// Tools menu items), with the busy state that frames every report.
#pragma once

#include "reports/donnees_rapport.h"

#include <QDateTime>
#include <QList>

class ContexteFenetre;

// What the grid, the hidden lists, the sort state and the [HTML] options say now.
DonneesRapport DonneesRapportFenetre(ContexteFenetre& fenetre, const QDateTime& maintenant);

// The main window's wait state while the object lives; put back on every path.
class EtatOccupe {
public:
    explicit EtatOccupe(ContexteFenetre& fenetre);
    ~EtatOccupe();
    EtatOccupe(const EtatOccupe&) = delete;
    EtatOccupe& operator=(const EtatOccupe&) = delete;

private:
    ContexteFenetre& fenetre_;
};

// The HTML report of the shown folder, then the page opened through the desktop.
// `maintenant` is the moment the report starts (the clock, in tests a fixed one).
void cmdHTML_Click(ContexteFenetre& fenetre, const QDateTime& maintenant = QDateTime::currentDateTime());

// The CSV report of the shown folder, after the user confirmed its name.
void cmdCSV_Click(ContexteFenetre& fenetre, const QDateTime& maintenant = QDateTime::currentDateTime());
