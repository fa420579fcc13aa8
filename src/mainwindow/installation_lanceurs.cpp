#include "mainwindow/installation_lanceurs.h"

#include "config/fichiers_configuration.h"
#include "config/options_html.h"
#include "mainwindow/etat_dialogues.h"
#include "mainwindow/etat_principal.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "mainwindow/menus_principal.h"
#include "modify/frm_modifier_proprietes.h"
#include "platform/widgets/flex_grid.h"
#include "reports/dialogs/commande_word.h"
#include "reports/dialogs/commandes_ensemble.h"
#include "reports/dialogs/frm_colonnes_html.h"
#include "reports/dialogs/frm_options_html.h"
#include "reports/dialogs/frm_substitutions_paths.h"
#include "settings/frm_choix_fichier_ini.h"
#include "settings/frm_config_liste_proprietes.h"
#include "settings/frm_select_extensions.h"
#include "xmlexport/dialogs/frm_export_xml.h"
#include "xmlexport/variables_export_xml.h"

void installerLanceursDialogues()
{
    LanceursDialogues& l = lanceursDialogues();
    // Each block connects the dialogs of one part of the program.

    // Configuration chooser and listed files.
    l.frmChoixFichierINI = ouvrirChoixFichierINI;
    l.frmSelectExtensions = [](frmVardolinDocsOffice& f) { ouvrirSelectExtensions(&f); };

    // Displayed properties.
    l.frmConfigListeProprietes = ouvrirConfigListeProprietes;

    // Batch property modification.
    l.frmModifierProprietes = [](frmVardolinDocsOffice& f) {
        frmModifierProprietes dialogue(f.Chemins->path(), etatPrincipal().EstNTFS, &f);
        dialogue.exec();
        etatDialogues().ProprietesModifiees = dialogue.ProprietesModifiees;
    };

    // XML export.
    l.frmExportXML = [](frmVardolinDocsOffice& f) {
        frmExportXML dialogue(&f);
        dialogue.exec();
        // The dialog's Macintosh-accents setting is also the grid's: the value set last holds.
        f.proprietes.OptAccentsMac = variablesExportXML().options.OptAccentsMac;
    };

    // Report layout: column order, HTML options, path substitutions.
    l.frmColonnesHTML = [](frmVardolinDocsOffice& f) {
        QStringList legendes;
        for (int c = 0; c < f.gridFiles->Cols(); ++c)
            legendes << f.gridFiles->TextMatrix(0, c);
        frmColonnesHTML d(legendes, f.proprietes.definition.OrdreColonnes,
                          fichiersConfiguration().FichierINI, &f);
        if (d.exec() == QDialog::Accepted)
            f.proprietes.definition.OrdreColonnesValide = true;
    };
    l.frmOptionsHTML = [](frmVardolinDocsOffice& f) {
        frmOptionsHTML d(optionsHTML(), fichiersConfiguration().FichierINI, &f);
        d.exec();
    };
    l.frmSubstitutionsPaths = [](frmVardolinDocsOffice& f) {
        frmSubstitutionsPaths d(f.lstPaths, f.lstSubstitutions, fichiersConfiguration().FichierSubstitutions, &f);
        d.exec();
    };

    // Word report.
    l.cmdWord_Click = [](frmVardolinDocsOffice& f) { cmdWord_Click(f); };

    // Report set: editor and combined page.
    l.cmdEditerEnsemble_Click = [](frmVardolinDocsOffice& f) { cmdEditerEnsemble_Click(f); };
    l.cmdHTMLEnsemble_Click = [](frmVardolinDocsOffice& f) { cmdHTMLEnsemble_Click(f); };
    l.cmdAjouterEnsemble_Click = cmdAjouterEnsemble_Click;
    l.cmdSupprimerEnsemble_Click = cmdSupprimerEnsemble_Click;

    (void)l;
}
