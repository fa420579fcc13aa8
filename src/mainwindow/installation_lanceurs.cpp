#include "mainwindow/installation_lanceurs.h"

#include "mainwindow/etat_dialogues.h"
#include "mainwindow/etat_principal.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "mainwindow/menus_principal.h"
#include "modify/frm_modifier_proprietes.h"
#include "reports/dialogs/commandes_ensemble.h"

void installerLanceursDialogues()
{
    LanceursDialogues& l = lanceursDialogues();
    // Each block connects the dialogs of one part of the program.

    // Configuration chooser and listed files.

    // Displayed properties.

    // Batch property modification.
    l.frmModifierProprietes = [](frmVardolinDocsOffice& f) {
        frmModifierProprietes dialogue(f.Chemins->path(), etatPrincipal().EstNTFS, &f);
        dialogue.exec();
        etatDialogues().ProprietesModifiees = dialogue.ProprietesModifiees;
    };

    // XML export.

    // Report layout: column order, HTML options, path substitutions.

    // Word report.

    // Report set: editor and combined page.
    l.cmdEditerEnsemble_Click = [](frmVardolinDocsOffice& f) { cmdEditerEnsemble_Click(f); };
    l.cmdHTMLEnsemble_Click = [](frmVardolinDocsOffice& f) { cmdHTMLEnsemble_Click(f); };
    l.cmdAjouterEnsemble_Click = cmdAjouterEnsemble_Click;
    l.cmdSupprimerEnsemble_Click = cmdSupprimerEnsemble_Click;

    (void)l;
}
