// The handlers of the main window's menu bar: the option switches (each stores
// its key of section Configuration at once), the double-click choice, the
// highlight colour, lines per cell, help, the launchers of the modal dialogs
// with what they do when the dialog closes, and the Tools items that forward
// to the window's buttons and to the file actions.
#pragma once

#include "mainwindow/actions_fichiers.h"
#include "mainwindow/lanceurs_dialogues.h"
#include "config/options_configuration.h"
#include "config/table_cles.h"

#include <functional>
#include <span>

class QAction;

class ContexteFenetre;
class ControlesFenetre;

// The file actions' view of the window: its grid, the shown folder (lblDossier),
// the short names of the listed files (lstDocuments through a row's RowData) and
// Refresh.
ContexteActions contexteActions(ControlesFenetre& f);

// ---- Option switches ----
// A setting of section Configuration that a checkable item of the Configuration
// menu switches on and off: the item, its key (an entry of the key table that
// holds a box, whose member the check mark shows), the item's caption (a
// TexteMain index), and what follows a switch beyond the member and the stored
// key (none: the setting takes effect where it is next read).
struct InterrupteurMenu {
    QAction* ControlesFenetre::*item;
    const reglages::Cle<OptionsConfiguration>* cle;
    int legende;
    void (*suite)(ControlesFenetre& f, bool active) = nullptr;
};

// The switches of the Configuration menu. Adding one takes its setting (a member
// of OptionsConfiguration and its entry in the key table), an entry here, and its
// item: a member of ControlesFenetre that the window places in the menu. The
// window makes each item checkable, captions it, shows the loaded setting on it
// and connects it to basculer from this table.
std::span<const InterrupteurMenu> interrupteursMenu();

// The member of OptionsConfiguration a switch's key holds.
bool OptionsConfiguration::*membre(const InterrupteurMenu& interrupteur);

// Flips the switch of an item: its check mark and member, its key stored at once
// through the table's assignments, then what follows. An item of no switch is
// left alone.
void basculer(ControlesFenetre& f, QAction* item);

// ---- Other stored choices ----
void mnuDoubleClicOuvrir_Click(ControlesFenetre& f);
void mnuDoubleClicPropriete_Click(ControlesFenetre& f);
// The colour picker, started from the current highlight colour; a new colour is
// stored and the folder listed again.
void mnuCouleurSurlignage_Click(ControlesFenetre& f);
// Lines per cell, 1 to 5 (other indexes are ignored): row heights, word wrap,
// check marks, key. No rescan.
void mnuLigne_Click(ControlesFenetre& f, int index);

// Rebuilds the grid's columns (after a highlight change): the column widths are
// kept when the column count stayed the same, reset otherwise.
void reconstruireColonnes(ControlesFenetre& f);

// ---- Help ----
// The help page of the current language, from the first of the language
// folders that holds it; when none does, a message naming the page in each
// folder it was looked for in.
void mnuAide_Click(ControlesFenetre& f);
// Where the help page of the current language is (in the first folder when no
// folder holds it); empty when the language file names something that is not
// a plain file name.
QString cheminAide();

// ---- Dialog launchers and their after-steps ----
void mnuChoixFichierINI_Click(ControlesFenetre& f);
void cmdConfiguration_Click(ControlesFenetre& f);
void mnuListeProprietes_Click(ControlesFenetre& f);
void mnuSelectExtensions_Click(ControlesFenetre& f);
void mnuModifierProprietes_Click(ControlesFenetre& f);
void mnuExportXML_Click(ControlesFenetre& f);
void cmdXML_Click(ControlesFenetre& f);
void mnuColonnes_Click(ControlesFenetre& f);
void mnuConfigurationHTML_Click(ControlesFenetre& f);
void mnuHypertext_Click(ControlesFenetre& f);

// After the configuration chooser (confirmed or not): the window goes to the
// folder of lblDossier and lists it again, also when it is the one shown; an
// empty or vanished folder gives the "Unknown directory" message.
void apresChoixConfiguration(ControlesFenetre& f);
// After the displayed-properties dialog: Refresh when it was confirmed.
void apresListeProprietes(ControlesFenetre& f);
// After the file selection dialog: when confirmed, the new selection label,
// a repaint and Refresh.
void apresSelectExtensions(ControlesFenetre& f);
// After the batch modification: a repaint, and Refresh when files were saved.
void apresModifierProprietes(ControlesFenetre& f);

// ---- Tools forwarders ----
void mnuActionsActualiser_Click(ControlesFenetre& f);
void mnuActionsOuvrir_Click(ControlesFenetre& f);
void mnuActionsOuvrirNotepad_Click(ControlesFenetre& f);
void mnuActionsProprietes_Click(ControlesFenetre& f);
void mnuActionsSupprimer_Click(ControlesFenetre& f);
void mnuActionsRenommer_Click(ControlesFenetre& f);
void mnuActionsHTML_Click(ControlesFenetre& f);
void mnuActionsCSV_Click(ControlesFenetre& f);
void mnuActionsWord_Click(ControlesFenetre& f);
void mnuActionsEditListeTableaux_Click(ControlesFenetre& f);
void mnuActionsListeTableaux_Click(ControlesFenetre& f);

// Connects the menu items above, cmdConfiguration, cmdXML and the report-set
// buttons to their handlers and disables the items whose dialog or command is not
// available. The "+" and "-" buttons are never enabled here: the scan decides
// which of the two is.
void brancherMenus(ControlesFenetre& f);
