// The main window's commands on the report set: "+" adds the shown folder, "-"
// removes it, Edit opens the editor, and the combined page writes one HTML page
// with a section for each active folder, scanned through the main window.
#pragma once

#include <QDateTime>

class ContexteFenetre;

// "+": the shown folder joins the set, active and titled with its own path, and
// the reports-list file is rewritten. Already in the set: a message, nothing written.
void cmdAjouterEnsemble_Click(ContexteFenetre& fenetre);
// "-": the shown folder leaves the set and the file is rewritten. Not in the set:
// a message, nothing written.
void cmdSupprimerEnsemble_Click(ContexteFenetre& fenetre);
// The editor, modal; nothing happens after it closes.
void cmdEditerEnsemble_Click(ContexteFenetre& fenetre);
// The combined page in the report-lists folder, opened once it is complete.
// Escape or closing the window during the run ends it: no page, the drive and
// folder lists back where they were.
void cmdHTMLEnsemble_Click(ContexteFenetre& fenetre, const QDateTime& maintenant = QDateTime::currentDateTime());
