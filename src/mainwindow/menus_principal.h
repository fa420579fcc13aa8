// The handlers of the main window's menu bar: the option switches (each stores
// its key of section Configuration at once), the double-click choice, the
// highlight colour, lines per cell, help, the launchers of the modal dialogs
// with what they do when the dialog closes, and the Tools items that forward
// to the window's buttons and to the file actions.
#pragma once

#include "mainwindow/actions_fichiers.h"

#include <functional>

class ContexteFenetre;

// The modal dialogs and the commands of other windows the menus start. Each
// entry shows its dialog (modally) or runs its command and returns when it is
// done; the dialogs leave their answer in etatDialogues(). An entry left empty
// keeps its menu item and button disabled (so their shortcut keys do nothing).
// Entries are set before the main window is built.
struct LanceursDialogues {
    using Lanceur = std::function<void(ContexteFenetre&)>;
    Lanceur frmChoixFichierINI;        // configuration chooser
    Lanceur frmConfigListeProprietes;  // displayed properties
    Lanceur frmSelectExtensions;       // listed files
    Lanceur frmModifierProprietes;     // batch property modification
    Lanceur frmExportXML;              // XML export
    Lanceur frmColonnesHTML;           // report column order
    Lanceur frmOptionsHTML;            // HTML report options
    Lanceur frmSubstitutionsPaths;     // path substitutions
    Lanceur cmdWord_Click;             // the Word report
    Lanceur cmdEditerEnsemble_Click;   // the report set editor
    Lanceur cmdHTMLEnsemble_Click;     // the combined HTML page of the report set
    Lanceur cmdAjouterEnsemble_Click;  // "+": the shown folder into the report set
    Lanceur cmdSupprimerEnsemble_Click; // "-": the shown folder out of the report set
};

// The program-wide instance.
LanceursDialogues& lanceursDialogues();

// The file actions' view of the window: its grid, the shown folder (lblDossier),
// the short names of the listed files (lstDocuments through a row's RowData) and
// Refresh.
ContexteActions contexteActions(ContexteFenetre& f);

// ---- Option switches: check mark, variable, key written at once, then effect ----
void mnuNTFSCache_Click(ContexteFenetre& f);
void mnuSurligner_Click(ContexteFenetre& f);
void mnuSurlignerProprietesPersonnelles_Click(ContexteFenetre& f);
void mnuToolTips_Click(ContexteFenetre& f);
void mnuContextuel_Click(ContexteFenetre& f);
void mnuHorizontale_Click(ContexteFenetre& f);
void mnuLocalTime_Click(ContexteFenetre& f);

// ---- Other stored choices ----
void mnuDoubleClicOuvrir_Click(ContexteFenetre& f);
void mnuDoubleClicPropriete_Click(ContexteFenetre& f);
// The colour picker, started from the current highlight colour; a new colour is
// stored and the folder listed again.
void mnuCouleurSurlignage_Click(ContexteFenetre& f);
// Lines per cell, 1 to 5 (other indexes are ignored): row heights, word wrap,
// check marks, key. No rescan.
void mnuLigne_Click(ContexteFenetre& f, int index);

// Rebuilds the grid's columns (after a highlight change): the column widths are
// kept when the column count stayed the same, reset otherwise.
void reconstruireColonnes(ContexteFenetre& f);

// ---- Help ----
// The help page of the current language, from the program folder's Language
// folder; a message with its path when it is missing.
void mnuAide_Click(ContexteFenetre& f);
// Where the help page of the current language is; empty when the language file
// names something that is not a plain file name.
QString cheminAide();

// ---- Dialog launchers and their after-steps ----
void mnuChoixFichierINI_Click(ContexteFenetre& f);
void cmdConfiguration_Click(ContexteFenetre& f);
void mnuListeProprietes_Click(ContexteFenetre& f);
void mnuSelectExtensions_Click(ContexteFenetre& f);
void mnuModifierProprietes_Click(ContexteFenetre& f);
void mnuExportXML_Click(ContexteFenetre& f);
void cmdXML_Click(ContexteFenetre& f);
void mnuColonnes_Click(ContexteFenetre& f);
void mnuConfigurationHTML_Click(ContexteFenetre& f);
void mnuHypertext_Click(ContexteFenetre& f);

// After the configuration chooser (confirmed or not): the window goes to the
// folder of lblDossier and lists it again, also when it is the one shown; an
// empty or vanished folder gives the "Unknown directory" message.
void apresChoixConfiguration(ContexteFenetre& f);
// After the displayed-properties dialog: Refresh when it was confirmed.
void apresListeProprietes(ContexteFenetre& f);
// After the file selection dialog: when confirmed, the new selection label,
// a repaint and Refresh.
void apresSelectExtensions(ContexteFenetre& f);
// After the batch modification: a repaint, and Refresh when files were saved.
void apresModifierProprietes(ContexteFenetre& f);

// ---- Tools forwarders ----
void mnuActionsActualiser_Click(ContexteFenetre& f);
void mnuActionsOuvrir_Click(ContexteFenetre& f);
void mnuActionsOuvrirNotepad_Click(ContexteFenetre& f);
void mnuActionsProprietes_Click(ContexteFenetre& f);
void mnuActionsSupprimer_Click(ContexteFenetre& f);
void mnuActionsRenommer_Click(ContexteFenetre& f);
void mnuActionsHTML_Click(ContexteFenetre& f);
void mnuActionsCSV_Click(ContexteFenetre& f);
void mnuActionsWord_Click(ContexteFenetre& f);
void mnuActionsEditListeTableaux_Click(ContexteFenetre& f);
void mnuActionsListeTableaux_Click(ContexteFenetre& f);

// Connects the menu items above, cmdConfiguration, cmdXML and the report-set
// buttons to their handlers and disables the items whose dialog or command is not
// available. The "+" and "-" buttons are never enabled here: the scan decides
// which of the two is.
void brancherMenus(ContexteFenetre& f);
