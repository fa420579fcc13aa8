// What the main window offers the code that works on it: its controls, menus,
// hidden lists and grid state, and the few operations of the window itself.
// The menus' handlers, the grid's mouse, the report commands and the dialogs
// take this context rather than the window, so none of them includes the
// window's own header and the window alone wires them together.
#pragma once

#include "config/liste_cachee.h"
#include "config/table_proprietes.h"
#include "windowcontext/etat_colonnes.h"
#include "windowcontext/parcours_fenetre.h"
#include "platform/widgets/drive_list.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/folder_list.h"
#include "reports/donnees_rapport.h"
#include "scan/examinateur_scan.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <array>

class ContexteFenetre {
public:
    ContexteFenetre() = default;
    ContexteFenetre(const ContexteFenetre&) = delete;
    ContexteFenetre& operator=(const ContexteFenetre&) = delete;
    virtual ~ContexteFenetre() = default;

    // ---- Controls (names as the other windows and handlers know them) ----
    QPushButton* cmdConfiguration = nullptr;
    QLabel* lblConfiguration = nullptr;
    DriveList* Lecteurs = nullptr;
    QLabel* lblFSName = nullptr;
    QPushButton* cmdParcourir = nullptr;
    QPushButton* cmdDemarrer = nullptr;
    QLabel* lblSelect = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblWait = nullptr;
    QLabel* lblNbFichiers = nullptr;
    QLabel* lblNbDocuments = nullptr;
    QLabel* lblCache = nullptr;
    QGroupBox* frameTableau = nullptr;
    QPushButton* cmdHTML = nullptr;
    QPushButton* cmdCSV = nullptr;
    QPushButton* cmdWord = nullptr;
    QGroupBox* frameEnsemble = nullptr;
    QPushButton* cmdAjouterEnsemble = nullptr;
    QPushButton* cmdSupprimerEnsemble = nullptr;
    QPushButton* cmdEditerEnsemble = nullptr;
    QPushButton* cmdHTMLEnsemble = nullptr;
    QPushButton* cmdXML = nullptr;
    FolderList* Chemins = nullptr;
    QListWidget* File1 = nullptr;       // hidden
    QLabel* lblDossier = nullptr;
    QCheckBox* chkColonnesVides = nullptr;
    QCheckBox* chkMAJAutomatique = nullptr;
    QLabel* lblMesure = nullptr;         // hidden, measures texts
    FlexGrid* gridFiles = nullptr;

    // Hidden lists: the report set (selected = active) with its titles, the path
    // substitutions. The short names of the listed files are parcours->lstDocuments.
    ListeCachee lstTableaux;
    ListeCachee lstLibelles;
    ListeCachee lstPaths;
    ListeCachee lstSubstitutions;

    // Columns of the grid as ChargerProprietes built them last, and the sort and
    // width state of the grid.
    ResultatProprietes proprietes;
    EtatColonnes etatColonnes;

    // Drive and folder lists, Browse, Refresh, automatic update and the folder scan,
    // with the examination of each file (readers or property sets, grid row).
    ParcoursFenetre* parcours = nullptr;
    ExaminateurScan examinateur;
    // The folder the folder label names, bytes kept: what the reports, the
    // report set and the menus work on (never the label's shown text).
    QString dossierAffiche() const { return parcours ? parcours->DossierAffiche : QString(); }

    // ---- Menus ----
    QMenu* mnuFichier = nullptr;
    QAction* mnuQuitter = nullptr;
    QMenu* mnuConfiguration = nullptr;
    QAction* mnuChoixFichierINI = nullptr;
    QAction* mnuListeProprietes = nullptr;
    QAction* mnuSelectExtensions = nullptr;
    QAction* Sepa0 = nullptr;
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

    // ---- The window's own operations ----
    // The window as a widget: parent of the dialogs, owner of the connections,
    // what a repaint repaints.
    virtual QWidget& fenetre() = 0;
    // Makes fichiersConfiguration().NomConfiguration current and shows it: labels,
    // hidden lists, check marks, texts.
    virtual void chargerConfiguration() = 0;
    // Rebuilds the grid's columns from the configuration's display sections.
    virtual void chargerProprietes() = 0;
    // The selection summary of optionsConfiguration() in lblSelect (AfficherSelection).
    virtual void afficherSelection() = 0;
    // Reads or writes the current configuration file's keys.
    virtual AccesConfiguration accesConfiguration() const = 0;
    // Applies the column widths stored in the configuration file (equal shares
    // when none is stored) and reads the stored sort column and direction.
    virtual void lireLargeursColonnes() = 0;
    // Gives every column the same share of the grid's width and stores it.
    virtual void initialiserLargeursColonnes() = 0;
    // Takes the sort a configuration without stored sort starts with: the
    // first column, ascending, shown by the next listing.
    virtual void trierParDefaut() = 0;
    // The grid as the reports read it: every row with the header row first,
    // the column widths and each file row's stored name.
    virtual GrilleRapport instantaneGrille() const = 0;
    // The file rows listed in the grid (the header row not counted).
    virtual int nombreLignes() const = 0;
    // The grid's column captions, in order.
    virtual QStringList legendesColonnes() const = 0;

    // ---- What the other windows show in the main window ----
    // The wait state of a report: the report buttons and the Tools menu
    // disabled, "Please wait..." in place of the counters; false puts every
    // control back as it was. Calls nest: the outermost pair counts.
    virtual void montrerAttente(bool attente) = 0;
    // A report's progress on the window's progress bar.
    virtual void montrerProgression(int valeur, int maximum) = 0;
    // Whether the shown folder is in the report set: "+" offered when it is
    // not, "-" when it is.
    virtual void montrerDansEnsemble(bool dansEnsemble) = 0;
    // Lets the user use the automatic-update box or not; returns whether he
    // could before.
    virtual bool permettreMiseAJourAutomatique(bool permise) = 0;
};
