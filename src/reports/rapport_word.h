// The word-processor report: the rows the grid shows as a table in a new
// document, landscape, under a centred heading (the shown folder in bold, the
// date and the time); the caption row shaded and repeated on every page, the
// file names linked to their files.
#pragma once

#include "platform/shell.h"
#include "reports/donnees_rapport.h"

#include <QString>

class WordProcessor;

struct ResultatRapportWord {
    enum class Issue {
        Ouvert,          // the document was made and shown
        RienAConstruire, // no file listed, or no column shown
        EchecDocument,   // the document could not be made, written or opened
    };
    Issue issue = Issue::RienAConstruire;
    QString detail; // the file or folder that failed
    QString raison; // why it was not written, as the system says (empty when it was)
    DesktopShell::Opening ouverture = DesktopShell::Opening::Started; // what the desktop did with it
    QString remarque; // what the user should know although the document was shown
};

// Builds the document from the snapshot in `donnees` (nothing yields to the
// event loop meanwhile) and shows it. The heading's date is `dateLongue` and its
// time that of `maintenant`; the document is named after the report base name.
ResultatRapportWord EcrireRapportWord(const DonneesRapport& donnees, WordProcessor& traitementTexte);
