// The main window: folder and drive choice, the file grid, report buttons and menus.
// Its life cycle (start-up, first activation, layout, Escape, shut-down) is here;
// the scan, the menus' handlers, the grid's mouse and the report commands work on
// its controls through the ContexteFenetre it offers, and it connects them.
#pragma once

#include "config/charger_configuration.h"
#include "config/messages_reglages.h"
#include "mainwindow/controles_fenetre.h"
#include "mainwindow/placement_fenetre.h"
#include "platform/single_instance.h"

#include <QComboBox>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class frmVardolinDocsOffice : public QMainWindow, public ControlesFenetre {
    Q_OBJECT
public:
    // What the window takes from outside: the dialogs and commands its menus
    // start (none by default: the program gives lanceursProgramme()); and in
    // place of the system's (tests), the mounted volumes and a change to the
    // scan's sources (readers, named streams, folders) made just before the
    // scan is built.
    struct Sources {
        const volumes::VolumeSource* volumes = nullptr;
        std::function<void(ParcoursFenetre::Branchements&)> ajusterParcours;
        LanceursDialogues lanceurs;
    };

    explicit frmVardolinDocsOffice(QWidget* parent = nullptr);
    frmVardolinDocsOffice(QWidget* parent, Sources sources);
    ~frmVardolinDocsOffice() override;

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

    // ---- The window's operations the handlers and dialogs use ----
    QWidget& fenetre() override { return *this; }
    void chargerConfiguration() override;
    void chargerProprietes() override;
    void afficherSelection() override;
    AccesConfiguration accesConfiguration() const override;
    void lireLargeursColonnes() override;
    void initialiserLargeursColonnes() override;
    void trierParDefaut() override;
    GrilleRapport instantaneGrille() const override;
    int nombreLignes() const override;
    QStringList legendesColonnes() const override;
    void montrerAttente(bool attente) override;
    void montrerProgression(int valeur, int maximum) override;
    void montrerDansEnsemble(bool dansEnsemble) override;
    bool permettreMiseAJourAutomatique(bool permise) override;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    bool event(QEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;
    void showEvent(QShowEvent* evenement) override;

private:
    void appliquerVue(const VueConfiguration& vue);
    // Sizes the boxes under the folder list to their captions and gives the
    // window the least size at which no control covers another.
    void ajusterAuxLegendes();
    // The automatic-update box at the grid's right edge.
    void placerMAJAutomatique();
    void appliquerPlacement(const PlacementAppliquee& p);
    PlacementAppliquee placementActuel() const;

    std::unique_ptr<SingleInstance> instance_;
    bool dechargee_ = false;
    bool activationEnCours_ = false; // the first activation is running (its scan lets events in)
    // From the first showing to the end of the first activation's listing,
    // what the settings files could not take waits: its box would otherwise
    // open before the first listing and hold it under a modal loop.
    std::optional<RetenueReglages> retenueDemarrage_;
    void construireControles();
    void construireMenus();
    void brancherParcours();
    QAction* separateur(QMenu* menu, const char* nom);
    QAction* action(QMenu* menu, const char* nom, const QKeySequence& raccourci = {});
    int pixels(int twips) const;
    int twips(int pixels) const;
    // The bottom of the room the grid may take, in the client area, in twips:
    // above the notices shown along the window's bottom edge.
    int basLibreTwips() const;

    Sources sources_;
    // The report's wait state: how deep, and the controls it holds (through
    // the shared state's AttenteFenetre, which the scan's wait shares).
    int attente_ = 0;
    QList<QObject*> controlesAttenteRapport() const;
    QWidget* zone_ = nullptr;                 // the client area
    QList<QWidget*> controlesHaut_;          // hidden while the grid fills the window
    int hautGrilleTwips_ = 2400;
};
