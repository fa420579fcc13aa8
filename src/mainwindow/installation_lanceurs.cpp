/*
 * Builds the launcher table the program gives the main window. Some entries are free functions
 * that open a dialog themselves; others build a dialog on the window's context, run it modally,
 * then copy its outcome into EtatDialogues or the grid's properties. The menu handlers call these
 * entries and read those answers after each one returns. The table holds no state of its own; each
 * entry works only through the ContexteFenetre it is handed.
 */
#include "mainwindow/installation_lanceurs.h"

#include "windowcontext/etat_dialogues.h"
#include "windowcontext/contexte_fenetre.h"
#include "mainwindow/menus_principal.h"
#include "modify/frm_modifier_proprietes.h"
#include "platform/property_component.h"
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

LanceursDialogues lanceursProgramme()
{
    LanceursDialogues l;
    // Each block connects the dialogs of one part of the program.

    // Configuration chooser and listed files.
    l.frmChoixFichierINI = ouvrirChoixFichierINI;
    l.frmSelectExtensions = [](ContexteFenetre& f) {
        // The answer lands in ExtensionsValidees, which the menu handler resets beforehand and
        // apresSelectExtensions reads afterwards.
        f.dialogues.ExtensionsValidees = ouvrirSelectExtensions(f.configuration, &f.fenetre());
    };

    // Displayed properties.
    l.frmConfigListeProprietes = ouvrirConfigListeProprietes;

    // Batch property modification.
    l.frmModifierProprietes = [](ContexteFenetre& f) {
        // The dialog gets the listed folder, the NTFS flag of the main state, and the shared
        // property component.
        frmModifierProprietes dialogue(f.dossierListe(), f.etatPrincipal.EstNTFS, f.configuration,
                                       *f.composantProprietes,
                                       &f.fenetre());
        dialogue.exec();
        // Copied whatever way the dialog closed; only a true value makes apresModifierProprietes
        // relist.
        f.dialogues.ProprietesModifiees = dialogue.ProprietesModifiees;
    };

    // XML export.
    l.frmExportXML = [](ContexteFenetre& f) {
        frmExportXML dialogue(f.configuration, f.variablesExportXML, &f.fenetre());
        dialogue.exec();
        // The dialog's Macintosh-accents setting is also the grid's: the value set last holds.
        f.proprietes.OptAccentsMac = f.configuration.xml.OptAccentsMac;
    };

    // Report layout: column order, HTML options, path substitutions.
    l.frmColonnesHTML = [](ContexteFenetre& f) {
        frmColonnesHTML d(f.legendesColonnes(), f.proprietes.definition.OrdreColonnes,
                          f.configuration.fichiers.FichierINI, &f.fenetre());
        // Only acceptance marks the column order valid; a rejected dialog leaves the flag as it
        // was.
        if (d.exec() == QDialog::Accepted)
            f.proprietes.definition.OrdreColonnesValide = true;
    };
    l.frmOptionsHTML = [](ContexteFenetre& f) {
        frmOptionsHTML d(f.configuration.html, f.configuration.fichiers.FichierINI, &f.fenetre());
        d.exec();
    };
    l.frmSubstitutionsPaths = [](ContexteFenetre& f) {
        // Paths and substitutions are given with the file the dialog uses to store them.
        frmSubstitutionsPaths d(f.lstPaths, f.lstSubstitutions, f.configuration.fichiers.FichierSubstitutions,
                                &f.fenetre());
        d.exec();
    };

    // Word report.
    l.cmdWord_Click = [](ContexteFenetre& f) { cmdWord_Click(f); };

    // Report set: editor and combined page.
    l.cmdEditerEnsemble_Click = [](ContexteFenetre& f) { cmdEditerEnsemble_Click(f); };
    l.cmdHTMLEnsemble_Click = [](ContexteFenetre& f) { cmdHTMLEnsemble_Click(f); };
    l.cmdAjouterEnsemble_Click = cmdAjouterEnsemble_Click;
    l.cmdSupprimerEnsemble_Click = cmdSupprimerEnsemble_Click;

    return l;
}
