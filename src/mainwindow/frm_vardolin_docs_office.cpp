/*
 * Builds the main window in code and keeps its layout. Controls are placed at designed positions
 * in twips and converted to pixels at the screen's logical DPI. Menu captions come from TexteMain
 * and are set again whenever the language texts reload. The constructor runs in a fixed order:
 * controls, menus, the scan wiring that needs both, then size, texts and signal hookups. An
 * application-wide event filter routes client-area resizes, notice bar changes and key presses in
 * the window to Form_Resize and Form_KeyDown. Grid-only mode hides the upper controls and moves
 * the grid to the top.
 */
#include "mainwindow/frm_vardolin_docs_office.h"
#include "mainwindow/colonnes_grille.h"
#include "mainwindow/menus_principal.h"
#include "reports/dialogs/commandes_rapport.h"
#include "mainwindow/souris_grille.h"

#include "config/ini_access.h"
#include "config/messages_reglages.h"
#include "config/programme.h"
#include "config/ouverture_documents.h"
#include "config/textes_interface.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/widgets/vb_units.h"
#include "platform/widgets/widget_interaction.h"
#include "mainwindow/frm_about.h"
#include "windowcontext/legende_fenetre.h"
#include "batch/mode_batch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The client area's controls at their designed places, in twips.
struct Place {
    // Left edge, top edge, width and height, all in twips until pixels converts them.
    int left, top, width, height;
};

// Designed width of the automatic-update box before its caption resizes it, and the gap kept
// between it and the grid's right edge.
constexpr int kLargeurMAJAutomatique = 2400;
constexpr int kEcartMAJAutomatique = 60;
// The least room, in twips: between the two boxes under the folder list, for the
// folder list, and for the grid below the controls (its header and a few rows).
constexpr int kEcartCases = 120;
constexpr int kLargeurMinimaleDossiers = 1800;
constexpr int kHauteurMinimaleGrille = 1500;

// Sets the object name from a Latin-1 literal and returns the same object, so creating and naming
// fit in one expression.
template <typename T>
T* nomme(T* objet, const char* nom)
{
    objet->setObjectName(QString::fromLatin1(nom));
    return objet;
}

// Labels show their text as plain text, never as rich text.
QLabel* etiquette(QWidget* parent, const char* nom)
{
    auto* l = nomme(new QLabel(parent), nom);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

// Delegates with default Sources, so volumes, launchers and scan adjustments all stay at their
// defaults.
frmVardolinDocsOffice::frmVardolinDocsOffice(QWidget* parent)
    : frmVardolinDocsOffice(parent, Sources{})
{
}

frmVardolinDocsOffice::frmVardolinDocsOffice(QWidget* parent, Sources sources)
    : QMainWindow(parent)
    , sources_(std::move(sources))
{
    // The launchers are moved out of sources_ first. Only the member lanceurs is read after this,
    // for example by brancherParcours when it decides on the Word report.
    lanceurs = std::move(sources_.lanceurs);
    setObjectName(QStringLiteral("frmVardolinDocsOffice"));
    // Order matters: brancherParcours hands over widgets and actions that the two builders create,
    // and appliquerTextes sets captions on them.
    construireControles();
    construireMenus();
    brancherParcours();
    // Designed placement in twips. At 96 DPI (15 twips per pixel), 13500 by 9000 becomes 900 by
    // 600 pixels.
    const PlacementAppliquee p = placementConcu();
    resize(pixels(p.Width), pixels(p.Height));
    move(pixels(p.Left), pixels(p.Top));
    appliquerTextes();
    // Captions are applied again whenever the language texts are loaded again.
    connect(&TextesLangue(), &TextesInterface::textesCharges, this, &frmVardolinDocsOffice::appliquerTextes);
    // The filter is installed on the whole application, so key presses in any child of this window
    // reach Form_KeyDown. The destructor removes it.
    qApp->installEventFilter(this);
    relais.modeBatch = [this](const QStringList& arguments) {
        return runBatchMode(arguments, configuration.fichiers.FichierINI);
    };
    // Whatever document the program asks the desktop to open (a file, a report,
    // the help page, an XSL view), a failure the desktop finds out later is told.
    setOpeningFailureReport(SignalerDocumentsNonOuverts);
    connect(chkColonnesVides, &QCheckBox::toggled, this,
            [this](bool coche) { chkColonnesVides_Click(*gridFiles, etatColonnes, coche); });
    // For each report kind, the button and the menu command call the same handler with the window.
    connect(cmdHTML, &QPushButton::clicked, this, [this] { cmdHTML_Click(*this); });
    connect(mnuActionsHTML, &QAction::triggered, this, [this] { cmdHTML_Click(*this); });
    connect(cmdCSV, &QPushButton::clicked, this, [this] { cmdCSV_Click(*this); });
    connect(mnuActionsCSV, &QAction::triggered, this, [this] { cmdCSV_Click(*this); });
    // The remaining menu actions and the grid's mouse handling are connected last, once every
    // control, action and the scan object exist.
    brancherMenus(*this);
    brancherSourisGrille(*this);
}

frmVardolinDocsOffice::~frmVardolinDocsOffice()
{
    // Without this, the application would keep calling the filter of a destroyed window.
    qApp->removeEventFilter(this);
}

PlacementAppliquee frmVardolinDocsOffice::placementConcu()
{
    return PlacementAppliquee{0, 1200, 1200, 13500, 9000};
}

double frmVardolinDocsOffice::twipsParPixel() const
{
    // At 96 logical DPI this gives 1440 / 96 = 15 twips per pixel. A zero or negative DPI falls
    // back to 15.
    const int dpi = logicalDpiX();
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

int frmVardolinDocsOffice::pixels(int t) const
{
    // Rounded to the nearest pixel: 1200 twips at 15 per pixel gives 80, and 1000 twips at 144 DPI
    // (10 per pixel) gives 100.
    return int(std::lround(t / twipsParPixel()));
}

int frmVardolinDocsOffice::twips(int p) const
{
    // The inverse conversion is also rounded, so a round trip through pixels can shift a value by
    // a few twips.
    return int(std::lround(p * twipsParPixel()));
}

void frmVardolinDocsOffice::construireControles()
{
    // The client area is filtered so that its resizes drive Form_Resize.
    zone_ = new QWidget(this);
    zone_->setObjectName(QStringLiteral("zoneClient"));
    setCentralWidget(zone_);
    zone_->installEventFilter(this);

    // Positions are relative to the client area, which is the parent of these controls.
    auto placer = [this](QWidget* w, Place p) {
        w->setGeometry(pixels(p.left), pixels(p.top), pixels(p.width), pixels(p.height));
    };

    cmdConfiguration = nomme(new QPushButton(QStringLiteral("..."), zone_), "cmdConfiguration");
    placer(cmdConfiguration, {120, 120, 390, 360});
    lblConfiguration = etiquette(zone_, "lblConfiguration");
    lblConfiguration->setFrameShape(QFrame::Panel);
    lblConfiguration->setFrameShadow(QFrame::Sunken);
    placer(lblConfiguration, {570, 120, 3030, 360});

    Lecteurs = nomme(new DriveList(zone_, sources_.volumes), "Lecteurs");
    placer(Lecteurs, {120, 570, 2700, 360});
    lblFSName = etiquette(zone_, "lblFSName");
    lblFSName->setAlignment(Qt::AlignCenter);
    placer(lblFSName, {2880, 570, 720, 360});

    cmdParcourir = nomme(new QPushButton(zone_), "cmdParcourir");
    placer(cmdParcourir, {120, 1020, 1710, 390});
    cmdDemarrer = nomme(new QPushButton(zone_), "cmdDemarrer");
    placer(cmdDemarrer, {1890, 1020, 1710, 390});

    lblSelect = etiquette(zone_, "lblSelect");
    placer(lblSelect, {120, 1500, 3480, 300});
    ProgressBar1 = nomme(new QProgressBar(zone_), "ProgressBar1");
    ProgressBar1->setTextVisible(false);
    placer(ProgressBar1, {120, 1860, 3480, 210});
    lblWait = etiquette(zone_, "lblWait");
    lblWait->setAlignment(Qt::AlignCenter);
    // The wait label overlaps the progress bar's place and starts hidden.
    placer(lblWait, {120, 1830, 3480, 270});
    lblWait->hide();
    // The cache messages run to the XML button, so that the longest shows on
    // one line, between the selection label and the counts.
    lblCache = etiquette(zone_, "lblCache");
    lblCache->setAutoFillBackground(true); // hides the progress bar it lies on
    placer(lblCache, {120, 1830, 4740, 270});
    lblCache->hide();
    // The count of documents runs to the XML button: "120 documents [not
    // complete]" shows whole.
    lblNbFichiers = etiquette(zone_, "lblNbFichiers");
    placer(lblNbFichiers, {120, 2100, 1410, 270});
    lblNbDocuments = etiquette(zone_, "lblNbDocuments");
    placer(lblNbDocuments, {1590, 2100, 3240, 270});

    frameTableau = nomme(new QGroupBox(zone_), "frameTableau");
    placer(frameTableau, {3720, 60, 2400, 840});
    // Same conversion as placer. The positions are relative to the group box that is the widget's
    // parent.
    auto placerDans = [this](QWidget* w, Place p) {
        w->setGeometry(pixels(p.left), pixels(p.top), pixels(p.width), pixels(p.height));
    };
    cmdHTML = nomme(new QPushButton(QStringLiteral("HTML"), frameTableau), "cmdHTML");
    placerDans(cmdHTML, {90, 330, 720, 390});
    cmdCSV = nomme(new QPushButton(QStringLiteral("CSV"), frameTableau), "cmdCSV");
    placerDans(cmdCSV, {840, 330, 720, 390});
    cmdWord = nomme(new QPushButton(QStringLiteral("Word"), frameTableau), "cmdWord");
    placerDans(cmdWord, {1590, 330, 720, 390});

    frameEnsemble = nomme(new QGroupBox(zone_), "frameEnsemble");
    placer(frameEnsemble, {3720, 960, 2400, 840});
    cmdAjouterEnsemble = nomme(new QPushButton(QStringLiteral("+"), frameEnsemble), "cmdAjouterEnsemble");
    placerDans(cmdAjouterEnsemble, {90, 330, 450, 390});
    cmdSupprimerEnsemble = nomme(new QPushButton(QStringLiteral("-"), frameEnsemble), "cmdSupprimerEnsemble");
    placerDans(cmdSupprimerEnsemble, {570, 330, 450, 390});
    cmdEditerEnsemble = nomme(new QPushButton(frameEnsemble), "cmdEditerEnsemble");
    placerDans(cmdEditerEnsemble, {1050, 330, 600, 390});
    cmdHTMLEnsemble = nomme(new QPushButton(QStringLiteral("HTML"), frameEnsemble), "cmdHTMLEnsemble");
    placerDans(cmdHTMLEnsemble, {1680, 330, 630, 390});

    cmdXML = nomme(new QPushButton(QStringLiteral("XML"), zone_), "cmdXML");
    placer(cmdXML, {4920, 1890, 1200, 390});

    Chemins = nomme(new FolderList(zone_), "Chemins");
    placer(Chemins, {6240, 60, 7000, 1650});
    File1 = nomme(new QListWidget(zone_), "File1");
    // File1 is created but kept hidden, and no place is given to it.
    File1->hide();
    lblDossier = etiquette(zone_, "lblDossier");
    placer(lblDossier, {6240, 1770, 7000, 270});
    chkColonnesVides = nomme(new QCheckBox(zone_), "chkColonnesVides");
    chkColonnesVides->setChecked(true);
    placer(chkColonnesVides, {6240, 2070, 3000, 300});
    chkMAJAutomatique = nomme(new QCheckBox(zone_), "chkMAJAutomatique");
    chkMAJAutomatique->setChecked(true);
    chkMAJAutomatique->setToolTip(QStringLiteral("CTRL up / CTRL down"));
    // Placed at its designed x first. placerMAJAutomatique later moves it to the grid's right
    // edge.
    placer(chkMAJAutomatique, {10800, 2070, kLargeurMAJAutomatique, 300});
    // Both boxes take the width of their captions (appliquerTextes).

    lblMesure = etiquette(zone_, "lblMesure");
    lblMesure->hide();

    gridFiles = nomme(new FlexGrid(zone_), "gridFiles");
    // The grid's top comes from hautGrilleTwips_, which mnuFullGrid_Click switches between 2400
    // and 0.
    placer(gridFiles, {0, hautGrilleTwips_, 13500, 6000});

    // mnuFullGrid_Click shows or hides exactly these controls. The folder list, the hidden labels
    // and the count labels are not part of the list.
    controlesHaut_ = {cmdConfiguration, Lecteurs, lblFSName, cmdParcourir, cmdDemarrer, lblConfiguration,
                      lblSelect, lblDossier, ProgressBar1, frameTableau, frameEnsemble, cmdXML,
                      chkColonnesVides, chkMAJAutomatique};
}

QAction* frmVardolinDocsOffice::separateur(QMenu* menu, const char* nom)
{
    QAction* a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(nom));
    return a;
}

// An empty key sequence leaves the action without a shortcut. The caption starts empty and is
// filled by appliquerTextes.
QAction* frmVardolinDocsOffice::action(QMenu* menu, const char* nom, const QKeySequence& raccourci)
{
    QAction* a = menu->addAction(QString());
    a->setObjectName(QString::fromLatin1(nom));
    if (!raccourci.isEmpty())
        a->setShortcut(raccourci);
    return a;
}

void frmVardolinDocsOffice::construireMenus()
{
    QMenuBar* barre = menuBar();

    mnuFichier = nomme(barre->addMenu(QString()), "mnuFichier");
    mnuQuitter = action(mnuFichier, "mnuQuitter");
    connect(mnuQuitter, &QAction::triggered, this, &frmVardolinDocsOffice::mnuQuitter_Click);

    mnuConfiguration = nomme(barre->addMenu(QString()), "mnuConfiguration");
    mnuChoixFichierINI = action(mnuConfiguration, "mnuChoixFichierINI", Qt::Key_F2);
    mnuListeProprietes = action(mnuConfiguration, "mnuListeProprietes", Qt::Key_F3);
    mnuSelectExtensions = action(mnuConfiguration, "mnuSelectExtensions", Qt::Key_F4);
    Sepa0 = separateur(mnuConfiguration, "Sepa0");
    mnuNTFSCache = action(mnuConfiguration, "mnuNTFSCache");
    Sep0 = separateur(mnuConfiguration, "Sep0");
    mnuColonnes = action(mnuConfiguration, "mnuColonnes", Qt::Key_F9);
    mnuConfigurationHTML = action(mnuConfiguration, "mnuConfigurationHTML", Qt::Key_F11);
    mnuHypertext = action(mnuConfiguration, "mnuHypertext", Qt::Key_F12);
    Sep1 = separateur(mnuConfiguration, "Sep1");
    mnuSurligner = action(mnuConfiguration, "mnuSurligner");
    mnuSurlignerProprietesPersonnelles = action(mnuConfiguration, "mnuSurlignerProprietesPersonnelles");
    mnuCouleurSurlignage = action(mnuConfiguration, "mnuCouleurSurlignage");
    Sep3 = separateur(mnuConfiguration, "Sep3");
    mnuToolTips = action(mnuConfiguration, "mnuToolTips");
    mnuContextuel = action(mnuConfiguration, "mnuContextuel");
    Sep4 = separateur(mnuConfiguration, "Sep4");
    mnuDoubleClicOuvrir = action(mnuConfiguration, "mnuDoubleClicOuvrir");
    mnuDoubleClicPropriete = action(mnuConfiguration, "mnuDoubleClicPropriete");
    Sep41 = separateur(mnuConfiguration, "Sep41");
    // Indices 1 to 5 are created, each action carrying its index as data. Index 0 is not created
    // here.
    for (int i = 1; i <= 5; ++i) {
        mnuLigne[i] = action(mnuConfiguration, "mnuLigne");
        mnuLigne[i]->setData(i);
    }
    Sep42 = separateur(mnuConfiguration, "Sep42");
    mnuHorizontale = action(mnuConfiguration, "mnuHorizontale");
    mnuLocalTime = action(mnuConfiguration, "mnuLocalTime");
    // interrupteursMenu lists member pointers to the actions that act as on/off switches, and each
    // of them is made checkable.
    for (const InterrupteurMenu& i : interrupteursMenu())
        (this->*(i.item))->setCheckable(true);
    for (QAction* a : {mnuDoubleClicOuvrir, mnuDoubleClicPropriete})
        a->setCheckable(true);
    for (int i = 1; i <= 5; ++i)
        mnuLigne[i]->setCheckable(true);

    mnuActions = nomme(barre->addMenu(QString()), "mnuActions");
    mnuActionsActualiser = action(mnuActions, "mnuActionsActualiser", Qt::Key_F5);
    mnuSep10 = separateur(mnuActions, "mnuSep10");
    mnuActionsOuvrir = action(mnuActions, "mnuActionsOuvrir");
    mnuActionsOuvrirNotepad = action(mnuActions, "mnuActionsOuvrirNotepad");
    mnuActionsProprietes = action(mnuActions, "mnuActionsProprietes");
    mnuActionsSupprimer = action(mnuActions, "mnuActionsSupprimer");
    mnuActionsRenommer = action(mnuActions, "mnuActionsRenommer");
    Sep11 = separateur(mnuActions, "Sep11");
    mnuModifierProprietes = action(mnuActions, "mnuModifierProprietes", Qt::Key_F6);
    mnuSepModifierProprietes = separateur(mnuActions, "mnuSepModifierProprietes");
    mnuExportXML = action(mnuActions, "mnuExportXML", Qt::Key_F7);
    Sep13 = separateur(mnuActions, "Sep13");
    mnuActionsHTML = action(mnuActions, "mnuActionsHTML");
    mnuActionsCSV = action(mnuActions, "mnuActionsCSV");
    mnuActionsWord = action(mnuActions, "mnuActionsWord");
    Sep14 = separateur(mnuActions, "Sep14");
    mnuActionsEditListeTableaux = action(mnuActions, "mnuActionsEditListeTableaux");
    mnuActionsListeTableaux = action(mnuActions, "mnuActionsListeTableaux");

    mnuLangue = nomme(barre->addMenu(QString()), "mnuLangue");
    // Eleven language actions, each carrying its index. Only entry 0 (English) shows until
    // remplirMenuLangue names and shows entries 1 to 10. The index captured by each lambda tells
    // mnuLanguage_Click which entry was chosen.
    for (int i = 0; i <= 10; ++i) {
        mnuLanguage[i] = action(mnuLangue, "mnuLanguage");
        mnuLanguage[i]->setData(i);
        mnuLanguage[i]->setCheckable(true);
        mnuLanguage[i]->setVisible(i == 0);
        connect(mnuLanguage[i], &QAction::triggered, this, [this, i] { mnuLanguage_Click(i); });
    }
    mnuLanguage[0]->setText(QStringLiteral("English"));

    // This is a bare action on the menu bar, not a menu, so one click toggles grid-only mode.
    mnuFullGrid = nomme(barre->addAction(QString()), "mnuFullGrid");
    connect(mnuFullGrid, &QAction::triggered, this, &frmVardolinDocsOffice::mnuFullGrid_Click);

    mnuHelp = nomme(barre->addMenu(QStringLiteral("&?")), "mnuHelp");
    mnuAide = action(mnuHelp, "mnuAide", Qt::Key_F1);
    mnuAPropos = action(mnuHelp, "mnuAPropos");
    connect(mnuAPropos, &QAction::triggered, this, &frmVardolinDocsOffice::mnuAPropos_Click);

    // The context menu is not on the menu bar; it is parented to the window.
    mnuContexte = nomme(new QMenu(this), "mnuContexte");
    mnuOuvrir = action(mnuContexte, "mnuOuvrir");
    mnuOuvrirNotepad = action(mnuContexte, "mnuOuvrirNotepad");
    mnuProprietes = action(mnuContexte, "mnuProprietes");
    mnuSupprimer = action(mnuContexte, "mnuSupprimer");
    mnuRenommer = action(mnuContexte, "mnuRenommer");
    mnuSep1 = separateur(mnuContexte, "mnuSep1");
    mnuDocument = action(mnuContexte, "mnuDocument");
    mnuSep2 = separateur(mnuContexte, "mnuSep2");
    // The dynamic entries start hidden, each tagged with its index as data.
    for (std::size_t i = 0; i < mnuDynamique.size(); ++i) {
        mnuDynamique[i] = action(mnuContexte, "mnuDynamique");
        mnuDynamique[i]->setData(int(i));
        mnuDynamique[i]->setVisible(false);
    }
}

void frmVardolinDocsOffice::appliquerTextes()
{
    struct Legende {
        QAction* action;
        int index;
    };
    // Pairs of an action and a text index. The Actions menu and the context menu share the index
    // for matching commands (24 to 28), so both always show the same caption.
    const Legende menus[] = {
        {mnuQuitter, 2}, {mnuChoixFichierINI, 4}, {mnuListeProprietes, 5}, {mnuSelectExtensions, 6},
        {mnuConfigurationHTML, 7}, {mnuHypertext, 8}, {mnuCouleurSurlignage, 11}, {mnuDoubleClicOuvrir, 14},
        {mnuDoubleClicPropriete, 15}, {mnuLigne[1], 16}, {mnuLigne[2], 17}, {mnuLigne[3], 18}, {mnuLigne[4], 19},
        {mnuLigne[5], 20}, {mnuActionsActualiser, 23}, {mnuActionsOuvrir, 24},
        {mnuOuvrir, 24}, {mnuActionsOuvrirNotepad, 25}, {mnuOuvrirNotepad, 25}, {mnuActionsProprietes, 26},
        {mnuProprietes, 26}, {mnuActionsSupprimer, 27}, {mnuSupprimer, 27}, {mnuActionsRenommer, 28},
        {mnuRenommer, 28}, {mnuModifierProprietes, 29}, {mnuExportXML, 30}, {mnuActionsHTML, 31},
        {mnuActionsCSV, 32}, {mnuActionsWord, 33}, {mnuActionsEditListeTableaux, 34},
        {mnuActionsListeTableaux, 35}, {mnuAide, 39}, {mnuAPropos, 41}, {mnuColonnes, 91},
    };
    for (const Legende& m : menus)
        m.action->setText(TexteMain(m.index));
    // Switch actions take their caption index from the same table that made them checkable.
    for (const InterrupteurMenu& i : interrupteursMenu())
        (this->*(i.item))->setText(TexteMain(i.legende));
    mnuFichier->setTitle(TexteMain(1));
    mnuConfiguration->setTitle(TexteMain(3));
    mnuActions->setTitle(TexteMain(22));
    mnuLangue->setTitle(TexteMain(36));
    // The grid-only layout keeps its own caption while it is on.
    mnuFullGrid->setText(TexteMain(mnuFullGrid->property("tag").toString() == u"1" ? 38 : 37));

    cmdDemarrer->setText(TexteMain(23));
    cmdParcourir->setText(TexteMain(42));
    frameTableau->setTitle(TexteMain(48));
    frameEnsemble->setTitle(TexteMain(49));
    chkColonnesVides->setText(TexteMain(50));
    // Shown as it stands: blanks in front would only open a gap between the
    // box and its text.
    chkMAJAutomatique->setText(TexteMain(51));
    cmdAjouterEnsemble->setToolTip(TexteMain(52));
    cmdSupprimerEnsemble->setToolTip(TexteMain(53));
    cmdEditerEnsemble->setText(TexteMain(54));
    cmdEditerEnsemble->setToolTip(TexteMain(55));
    cmdHTMLEnsemble->setToolTip(TexteMain(56));
    lblWait->setText(texteAffiche(TexteMain(58)));
    cmdHTML->setToolTip(TexteMain(31));
    cmdCSV->setToolTip(TexteMain(32));
    cmdWord->setToolTip(TexteMain(33));
    // The tooltip copies the menu caption set in the loop above, so it must come after that loop.
    cmdConfiguration->setToolTip(mnuChoixFichierINI->text());
    // Captions change widths, so the minimum size and the box position are worked out again after
    // every text change.
    ajusterAuxLegendes();
}

void frmVardolinDocsOffice::ajusterAuxLegendes()
{
    // The two boxes under the folder list as wide as their captions.
    for (QCheckBox* c : {chkColonnesVides, chkMAJAutomatique})
        c->resize(c->sizeHint().width(), c->height());
    // The window is never narrower than what shows both boxes side by side
    // (the automatic-update box keeps to the grid's right edge) and leaves the
    // folder list some room, nor lower than the controls and a few rows.
    const int boites = chkColonnesVides->x() + chkColonnesVides->width() + pixels(kEcartCases)
                       + chkMAJAutomatique->width() + pixels(kEcartMAJAutomatique);
    const int dossiers = Chemins->x() + pixels(kLargeurMinimaleDossiers);
    // Minimum height is 2400 twips of controls plus 1500 for the grid: 3900 twips, which is 260
    // pixels at 96 DPI.
    zone_->setMinimumSize(std::max(boites, dossiers), pixels(2400 + kHauteurMinimaleGrille));
    placerMAJAutomatique();
}

void frmVardolinDocsOffice::placerMAJAutomatique()
{
    // Right-aligns the box with a 60-twip gap before the grid's right edge. A 13500-twip grid and
    // a 2400-twip box give a left edge of 11040. A result of zero or less leaves the box where it
    // is.
    const int gauche = twips(gridFiles->width()) - twips(chkMAJAutomatique->width()) - kEcartMAJAutomatique;
    if (gauche > 0)
        chkMAJAutomatique->move(pixels(gauche), chkMAJAutomatique->y());
}

void frmVardolinDocsOffice::brancherParcours()
{
    ParcoursFenetre::Controles c;
    c.fenetre = this;
    c.Lecteurs = Lecteurs;
    c.Chemins = Chemins;
    c.chkMAJAutomatique = chkMAJAutomatique;
    c.chkColonnesVides = chkColonnesVides;
    c.cmdDemarrer = cmdDemarrer;
    c.cmdParcourir = cmdParcourir;
    c.lblFSName = lblFSName;
    c.lblNbFichiers = lblNbFichiers;
    c.lblNbDocuments = lblNbDocuments;
    c.lblCache = lblCache;
    c.lblDossier = lblDossier;
    c.ProgressBar1 = ProgressBar1;
    c.gridFiles = gridFiles;
    c.mnuFullGrid = mnuFullGrid;
    c.mnuActionsActualiser = mnuActionsActualiser;
    c.boutonsRapports = {cmdHTML, cmdCSV};
    c.menusRapports = {mnuActionsHTML, mnuActionsCSV};
    // The word-processor report joins them only where a command stands behind it.
    if (lanceurs.cmdWord_Click) {
        c.boutonsRapports << cmdWord;
        c.menusRapports << mnuActionsWord;
    }
    c.cmdAjouterEnsemble = cmdAjouterEnsemble;
    c.cmdSupprimerEnsemble = cmdSupprimerEnsemble;
    c.autresBoutons = {cmdConfiguration, cmdEditerEnsemble, cmdHTMLEnsemble, cmdXML};
    c.autresMenus = {mnuChoixFichierINI, mnuListeProprietes, mnuSelectExtensions, mnuColonnes,
                     mnuConfigurationHTML, mnuHypertext, mnuSurligner, mnuSurlignerProprietesPersonnelles,
                     mnuCouleurSurlignage, mnuModifierProprietes, mnuExportXML, mnuActionsEditListeTableaux,
                     mnuActionsListeTableaux, mnuLangue->menuAction()};

    ParcoursFenetre::Branchements b;
    // ajusterParcours, when set, may change the wiring before the scan object is built from it.
    b.volumes = sources_.volumes;
    if (sources_.ajusterParcours)
        sources_.ajusterParcours(b);
    // Parented to the window, which deletes it.
    parcours = new ParcoursFenetre(c, *this, std::move(b), this);
}

void frmVardolinDocsOffice::remplirMenuLangue(const QStringList& langues)
{
    // Entries 1 to 10 take the names in order. Entries past the list's size are blanked and
    // hidden. Names past the tenth are ignored.
    for (int i = 1; i <= 10; ++i) {
        const bool utilise = i <= langues.size();
        mnuLanguage[i]->setText(utilise ? langues[i - 1] : QString());
        mnuLanguage[i]->setVisible(utilise);
    }
}

int frmVardolinDocsOffice::basLibreTwips() const
{
    // The notices along the window's bottom edge cover no row of the grid.
    const int avis = zone_->mapFrom(this, QPoint(0, noticeBarsTop(*this))).y();
    return twips(std::clamp(avis, 0, zone_->height()));
}

void frmVardolinDocsOffice::Form_Resize()
{
    const int largeur = twips(zone_->width());
    // Widths of zero or less are skipped, so a very narrow window keeps the last good width.
    auto largeurEn = [this](QWidget* w, int t) {
        if (t > 0)
            w->resize(pixels(t), w->height());
    };
    // The folder list and the grid stretch to the right edge of the client area.
    largeurEn(Chemins, largeur - twips(Chemins->x()));
    largeurEn(gridFiles, largeur - twips(gridFiles->x()));
    placerMAJAutomatique();
    // The current row in view stays in view when the grid gets lower (a
    // notice came along the window's bottom edge): it is the file the notice
    // most likely names.
    const QModelIndex courante = gridFiles->currentIndex();
    const QRect avant = courante.isValid() ? gridFiles->visualRect(courante) : QRect();
    // enVue is true only when the current row was wholly inside the viewport before the resize.
    const bool enVue = avant.isValid() && avant.top() >= 0 && avant.bottom() < gridFiles->viewport()->height();
    // The grid runs from its own top down to the top of the notices.
    const int hautGrille = basLibreTwips() - twips(gridFiles->y());
    if (hautGrille > 0)
        gridFiles->resize(gridFiles->width(), pixels(hautGrille));
    // Scrolls only when the row was in view before and now ends below the viewport.
    if (enVue && gridFiles->visualRect(courante).bottom() >= gridFiles->viewport()->height()) {
        // Up only: the columns stay where the user put them.
        const int x = gridFiles->horizontalScrollBar()->value();
        gridFiles->scrollTo(courante, QAbstractItemView::EnsureVisible);
        gridFiles->horizontalScrollBar()->setValue(x);
    }
    // The folder label follows the folder list's new width.
    lblDossier->resize(Chemins->width(), lblDossier->height());
    // The columns are fitted again to the grid's new width.
    RedimensionnerColonnes(*gridFiles, accesConfiguration(), etatColonnes);
    gridFiles->viewport()->update();
}

void frmVardolinDocsOffice::Form_KeyDown(int keyCode, Qt::KeyboardModifiers)
{
    // Only Escape counts, and modifiers are ignored. Nothing here lowers the flag again.
    if (keyCode == Qt::Key_Escape)
        etatPrincipal.Interrompre = true;
}

void frmVardolinDocsOffice::mnuFullGrid_Click()
{
    // The action's tag property holds "1" while grid-only mode is on. Any other value counts as
    // off.
    const bool grilleSeule = mnuFullGrid->property("tag").toString() == u"1";
    if (grilleSeule) {
        mnuFullGrid->setProperty("tag", QStringLiteral("0"));
        mnuFullGrid->setText(TexteMain(37));
        hautGrilleTwips_ = 2400;
    } else {
        mnuFullGrid->setProperty("tag", QStringLiteral("1"));
        mnuFullGrid->setText(TexteMain(38));
        hautGrilleTwips_ = 0;
    }
    // Leaving grid-only mode shows the upper controls, and entering it hides them.
    for (QWidget* w : controlesHaut_)
        w->setVisible(grilleSeule);
    gridFiles->move(gridFiles->x(), pixels(hautGrilleTwips_));
    // Same room rule as Form_Resize: from the grid's new top down to the notices' top, skipped
    // when not positive.
    const int hauteur = basLibreTwips() - hautGrilleTwips_;
    if (hauteur > 0)
        gridFiles->resize(gridFiles->width(), pixels(hauteur));
}

void frmVardolinDocsOffice::mnuQuitter_Click()
{
    close();
}

void frmVardolinDocsOffice::mnuAPropos_Click()
{
    // The dialog is modal and lives on the stack, so it is destroyed when exec returns.
    frmAbout apropos(this);
    apropos.exec();
}

bool frmVardolinDocsOffice::eventFilter(QObject* objet, QEvent* evenement)
{
    const QEvent::Type type = evenement->type();
    // A resize of the client area lays the window out again.
    if (objet == zone_ && type == QEvent::Resize) {
        Form_Resize();
    } else if ((type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move || type == QEvent::Resize)
               && qobject_cast<NoticeBar*>(objet) && static_cast<QWidget*>(objet)->parentWidget() == this) {
        // A notice came, went or moved: the grid ends above the notices.
        Form_Resize();
    } else if (evenement->type() == QEvent::KeyPress && objet->isWidgetType()
               && static_cast<QWidget*>(objet)->window() == this) {
        const auto* touche = static_cast<QKeyEvent*>(evenement);
        Form_KeyDown(touche->key(), touche->modifiers());
    }
    // Events are passed on to the base filter, so none is consumed here.
    return QMainWindow::eventFilter(objet, evenement);
}
