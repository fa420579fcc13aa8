// The main window: folder and drive choice, the file grid, report buttons and menus.
// Its life cycle (start-up, first activation, layout, Escape, shut-down) is here;
// the scan, the menus' handlers and the file actions hook into its controls.
#pragma once

#include "config/charger_configuration.h"
#include "config/liste_cachee.h"
#include "config/table_proprietes.h"
#include "mainwindow/colonnes_grille.h"
#include "scan/examinateur_scan.h"
#include "mainwindow/parcours_fenetre.h"
#include "mainwindow/placement_fenetre.h"
#include "platform/single_instance.h"
#include "platform/widgets/drive_list.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/folder_list.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class frmVardolinDocsOffice : public QMainWindow {
    Q_OBJECT
public:
    explicit frmVardolinDocsOffice(QWidget* parent = nullptr);
    ~frmVardolinDocsOffice() override;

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

    // ---- Designed placement, in twips ----
    static PlacementAppliquee placementConcu();

    // ---- Texts ----
    // Puts the captions, tooltips and menu texts of the current text tables in place.
    void appliquerTextes();

    // ---- Life cycle ----
    // Start-up: reads the placement, loads the window (Form_Load), then either runs
    // the batch mode for a non-empty command line or switches automatic update on.
    // Returns the exit code when the program must end now (batch mode, another
    // instance running); no value when the window is to be shown.
    std::optional<int> Form_Initialize(const QStringList& arguments);
    // First activation: the last folder's volume, drive and folder, one sort.
    void Form_Activate();
    // Shut-down: placement, shown folder, column widths and sort column.
    void Form_Unload();
    void Form_Resize();
    void Form_KeyDown(int keyCode, Qt::KeyboardModifiers shift);

    // Grid only or grid and buttons.
    void mnuFullGrid_Click();
    // Closes the window (Form_Unload stores the settings).
    void mnuQuitter_Click();
    // The About box, modal.
    void mnuAPropos_Click();
    // Switches to the language of the clicked item of the language menu.
    void mnuLanguage_Click(int index);

    // Fills the language menu's items 1 to 10 from the names given; the others hidden.
    void remplirMenuLangue(const QStringList& langues);

    // Twips per pixel of this window's screen (15 at 96 dpi).
    double twipsParPixel() const;

    // Call points of the other parts of the window, set by them.
    struct Relais {
        // The batch mode; its exit code.
        std::function<int(const QStringList&)> modeBatch;
    };
    Relais relais;

    // The window's load step: caption, language menu, ChoixConfiguration.ini's choices,
    // the configuration and its columns, then the single-instance stop. False when
    // the program must end.
    bool Form_Load();

    // Makes fichiersConfiguration().NomConfiguration current and shows it: labels,
    // hidden lists, check marks, texts.
    void chargerConfiguration();
    // Rebuilds the grid's columns from the configuration's display sections.
    void chargerProprietes();
    // The selection summary of optionsConfiguration() in lblSelect (AfficherSelection).
    void afficherSelection();
    // Reads or writes the current configuration file's keys.
    AccesConfiguration accesConfiguration() const;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    bool event(QEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;
    void showEvent(QShowEvent* evenement) override;

private:
    void appliquerVue(const VueConfiguration& vue);
    void appliquerPlacement(const PlacementAppliquee& p);
    PlacementAppliquee placementActuel() const;

    std::unique_ptr<SingleInstance> instance_;
    bool dechargee_ = false;
    bool activationEnCours_ = false; // the first activation is running (its scan lets events in)
    void construireControles();
    void construireMenus();
    void brancherParcours();
    QAction* separateur(QMenu* menu, const char* nom);
    QAction* action(QMenu* menu, const char* nom, const QKeySequence& raccourci = {});
    int pixels(int twips) const;
    int twips(int pixels) const;

    QWidget* zone_ = nullptr;                 // the client area
    QList<QWidget*> controlesHaut_;          // hidden while the grid fills the window
    int hautGrilleTwips_ = 2400;
};
