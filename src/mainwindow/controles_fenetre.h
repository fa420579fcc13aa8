// The main window's controls and menus, as the window's own handlers (the
// menus, the grid's mouse, the dialog launchers) reach them. The other windows
// get only the ContexteFenetre this extends.
#pragma once

#include "windowcontext/contexte_fenetre.h"
#include "mainwindow/lanceurs_dialogues.h"
#include "platform/widgets/drive_list.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/folder_list.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <array>

// Every pointer starts null; Form_Load and the handlers use them directly, so all must be set
// before the window loads.
class ControlesFenetre : public ContexteFenetre {
public:
    // The dialogs and commands the menus and buttons start; an entry left
    // empty keeps its item and button disabled.
    LanceursDialogues lanceurs;

    // ---- Controls ----
    QPushButton* cmdConfiguration = nullptr;
    QLabel* lblConfiguration = nullptr;
    DriveList* Lecteurs = nullptr;
    // Shows the last folder's file system, read at the first activation; empty when the volume
    // cannot be read.
    QLabel* lblFSName = nullptr;
    QPushButton* cmdParcourir = nullptr;
    QPushButton* cmdDemarrer = nullptr;
    QLabel* lblSelect = nullptr;
    // Its maximum is kept at 1 or more, whatever count is passed.
    QProgressBar* ProgressBar1 = nullptr;
    // Shown only while a report runs; nested waits are counted, so only the outermost end hides
    // it.
    QLabel* lblWait = nullptr;
    // Hidden with lblNbDocuments during a report's wait, and shown again before the held commands
    // return.
    QLabel* lblNbFichiers = nullptr;
    QLabel* lblNbDocuments = nullptr;
    QLabel* lblCache = nullptr;
    QGroupBox* frameTableau = nullptr;
    // With cmdCSV, cmdWord, cmdHTMLEnsemble and the Actions menu, held disabled while a report
    // runs.
    QPushButton* cmdHTML = nullptr;
    QPushButton* cmdCSV = nullptr;
    QPushButton* cmdWord = nullptr;
    QGroupBox* frameEnsemble = nullptr;
    // Enabled when the item is not in the report set; cmdSupprimerEnsemble is enabled only when it
    // is.
    QPushButton* cmdAjouterEnsemble = nullptr;
    QPushButton* cmdSupprimerEnsemble = nullptr;
    QPushButton* cmdEditerEnsemble = nullptr;
    QPushButton* cmdHTMLEnsemble = nullptr;
    QPushButton* cmdXML = nullptr;
    FolderList* Chemins = nullptr;
    QListWidget* File1 = nullptr;       // hidden
    QLabel* lblDossier = nullptr;
    // Checked at shut-down before the widths are stored, so hidden empty columns keep their
    // remembered widths.
    QCheckBox* chkColonnesVides = nullptr;
    // Checked at start with its signals blocked, so no change handler runs; other windows may
    // disable it and get its previous enabled state back.
    QCheckBox* chkMAJAutomatique = nullptr;
    // Probes whether the Webdings font exists, then takes the grid's font back.
    QLabel* lblMesure = nullptr;         // hidden, measures texts
    // Row 0 is the header; horizontal scroll bars show only when the loaded setting is 3.
    FlexGrid* gridFiles = nullptr;

    // ---- Menus ----
    QMenu* mnuFichier = nullptr;
    QAction* mnuQuitter = nullptr;
    QMenu* mnuConfiguration = nullptr;
    QAction* mnuChoixFichierINI = nullptr;
    QAction* mnuListeProprietes = nullptr;
    QAction* mnuSelectExtensions = nullptr;
    QAction* Sepa0 = nullptr;
    // Enabled or not from the loaded configuration.
    QAction* mnuNTFSCache = nullptr;
    QAction* Sep0 = nullptr;
    QAction* mnuColonnes = nullptr;
    QAction* mnuConfigurationHTML = nullptr;
    QAction* mnuHypertext = nullptr;
    QAction* Sep1 = nullptr;
    QAction* mnuSurligner = nullptr;
    QAction* mnuSurlignerProprietesPersonnelles = nullptr;
    QAction* mnuCouleurSurlignage = nullptr;
    QAction* Sep3 = nullptr;
    QAction* mnuToolTips = nullptr;
    QAction* mnuContextuel = nullptr;
    QAction* Sep4 = nullptr;
    QAction* mnuDoubleClicOuvrir = nullptr;
    QAction* mnuDoubleClicPropriete = nullptr;
    QAction* Sep41 = nullptr;
    std::array<QAction*, 6> mnuLigne{};        // items 1 to 5
    QAction* Sep42 = nullptr;
    QAction* mnuHorizontale = nullptr;
    QAction* mnuLocalTime = nullptr;
    QMenu* mnuActions = nullptr;
    QAction* mnuActionsActualiser = nullptr;
    QAction* mnuSep10 = nullptr;
    QAction* mnuActionsOuvrir = nullptr;
    QAction* mnuActionsOuvrirNotepad = nullptr;
    QAction* mnuActionsProprietes = nullptr;
    QAction* mnuActionsSupprimer = nullptr;
    QAction* mnuActionsRenommer = nullptr;
    QAction* Sep11 = nullptr;
    // A batch modification switch of 1 disables it; 2 hides it and mnuSepModifierProprietes.
    QAction* mnuModifierProprietes = nullptr;
    QAction* mnuSepModifierProprietes = nullptr;
    QAction* mnuExportXML = nullptr;
    QAction* Sep13 = nullptr;
    QAction* mnuActionsHTML = nullptr;
    QAction* mnuActionsCSV = nullptr;
    QAction* mnuActionsWord = nullptr;
    QAction* Sep14 = nullptr;
    QAction* mnuActionsEditListeTableaux = nullptr;
    QAction* mnuActionsListeTableaux = nullptr;
    QMenu* mnuLangue = nullptr;
    // An entry shows as checked only while visible; its text is the language name compared with
    // the current one on a click.
    std::array<QAction*, 11> mnuLanguage{};    // 0 "English", 1 to 10 the language files
    QAction* mnuFullGrid = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuAide = nullptr;
    QAction* mnuAPropos = nullptr;
    QMenu* mnuContexte = nullptr;              // popup of a grid row, never on the menu bar
    QAction* mnuOuvrir = nullptr;
    QAction* mnuOuvrirNotepad = nullptr;
    QAction* mnuProprietes = nullptr;
    QAction* mnuSupprimer = nullptr;
    QAction* mnuRenommer = nullptr;
    QAction* mnuSep1 = nullptr;
    QAction* mnuDocument = nullptr;
    QAction* mnuSep2 = nullptr;
    std::array<QAction*, 42> mnuDynamique{};

};
