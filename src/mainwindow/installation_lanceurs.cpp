#include "mainwindow/installation_lanceurs.h"

#include "mainwindow/menus_principal.h"
#include "reports/dialogs/commande_word.h"

void installerLanceursDialogues()
{
    LanceursDialogues& l = lanceursDialogues();
    // Each block connects the dialogs of one part of the program.

    // Configuration chooser and listed files.

    // Displayed properties.

    // Batch property modification.

    // XML export.

    // Report layout: column order, HTML options, path substitutions.

    // Word report.
    l.cmdWord_Click = [](frmVardolinDocsOffice& f) { cmdWord_Click(f); };

    // Report set: editor and combined page.

    (void)l;
}
