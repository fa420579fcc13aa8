// Start-up and shut-down of the main window: Form_Initialize, Form_Load,
// Form_Activate and Form_Unload.
#include "mainwindow/frm_vardolin_docs_office.h"
#include "mainwindow/colonnes_grille.h"
#include "mainwindow/menus_principal.h"

#include "config/configuration_files.h"
#include "config/fichier_langue.h"
#include "config/chemins_configuration.h"
#include "config/ini_access.h"
#include "config/messages_reglages.h"
#include "config/programme.h"
#include "config/textes_interface.h"
#include "batch/mode_batch.h"
#include "windowcontext/etat_dialogues.h"
#include "windowcontext/etat_principal.h"
#include "windowcontext/legende_fenetre.h"
#include "windowcontext/parcours_fenetre.h"
#include "platform/infos_systeme.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "platform/widgets/vb_units.h"

#include <QCloseEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QScopedValueRollback>
#include <QTimer>

std::optional<int> frmVardolinDocsOffice::Form_Initialize(const QStringList& arguments)
{
    // The program folder's choice file.
    FichiersConfiguration& fichiers = configuration.fichiers;
    fichiers.FichierChoixConfiguration = cheminChoixConfiguration(programFolder());

    // The stored placement, key by key; missing or unusable values take the
    // designed placement (the window's own).
    QList<QRect> ecrans;
    for (const QScreen* ecran : QGuiApplication::screens())
        ecrans.append(ecran->availableGeometry());
    const PlacementAppliquee placement =
        placementDemarrage(lireChoixConfiguration(fichiers.FichierChoixConfiguration).placement, placementActuel(),
                           ecrans, twipsParPixel());

    // The window is loaded before its placement is applied.
    if (!Form_Load())
        return 1;
    appliquerPlacement(placement);

    // A command line runs the batch mode instead of the window.
    if (batchModeRequested(arguments))
        return relais.modeBatch ? relais.modeBatch(arguments) : 1;

    // Automatic update on.
    {
        // Checked in the design: no change handler runs.
        const QSignalBlocker bloque(chkMAJAutomatique);
        chkMAJAutomatique->setChecked(true);
    }
    parcours->MAJAutomatique = true;
    return std::nullopt;
}

bool frmVardolinDocsOffice::Form_Load()
{
    EtatPrincipal& etat = etatPrincipal;
    FichiersConfiguration& fichiers = configuration.fichiers;

    // The properties dialog's first tab and the first sort kind.
    dialogues.OngletProprietes = 1;
    etatColonnes.TypeTri = flexsort::TextAscending;

    // Is the symbol font there?
    QFont police = lblMesure->font();
    police.setFamily(QStringLiteral("Webdings"));
    lblMesure->setFont(police);
    etat.PoliceWebdings = QFontInfo(lblMesure->font()).family() == u"Webdings";
    lblMesure->setFont(gridFiles->font());

    // The computer, user and system facts, and the caption made of them.
    etat.NomOrdinateur = infossysteme::nomOrdinateur();
    etat.NomUtilisateur = infossysteme::nomUtilisateur();
    etat.VersionWindows = infossysteme::versionSysteme();
    etat.SystemeNT = true;
    setWindowTitle(legendeFenetre(TitreProgramme(), VersionProgramme(), etat.NomOrdinateur, etat.NomUtilisateur,
                                  etat.VersionWindows));

    // The language menu from the language files found.
    remplirMenuLangue(entreesMenuLangue(languageFolders()));

    // The current configuration's name, the batch modification switch and the
    // condition set, from the choice file.
    const ChoixConfiguration choix = lireChoixConfiguration(fichiers.FichierChoixConfiguration);
    fichiers.NomConfiguration = choix.Nom;
    if (choix.DisableMassUpdate == 1) {
        mnuModifierProprietes->setEnabled(false);
    } else if (choix.DisableMassUpdate == 2) {
        mnuModifierProprietes->setVisible(false);
        mnuSepModifierProprietes->setVisible(false);
    }
    fichiers.NomFichierConditions = choix.NomConditions;

    // The configuration and its columns.
    chargerConfiguration();
    chargerProprietes();

    // One running program per program folder.
    instance_ = std::make_unique<SingleInstance>(programFolder());
    if (!instance_->tryAcquire()) {
        interaction().messageBox(TitreMessages(), TexteMain(87), Interaction::Icon::Warning,
                                 Interaction::Buttons::Ok);
        instance_.reset();
        dechargee_ = true; // the immediate end stores nothing
        return false;
    }
    etat.PremiereActivation = true;
    return true;
}

void frmVardolinDocsOffice::chargerConfiguration()
{
    VueConfiguration vue;
    vue.mnuLanguage.clear();
    for (QAction* a : mnuLanguage)
        vue.mnuLanguage.append(a->isVisible() ? a->text() : QString());
    ContexteChargement contexte;
    contexte.systemeNT = etatPrincipal.SystemeNT;
    contexte.chargerLangue = [](const QString& langue) { ChargerLangue(langue); };
    contexte.texteSelect = [](int i) { return TexteSelect(i); };
    ChargerConfiguration(configuration, vue, contexte);
    appliquerVue(vue);
}

void frmVardolinDocsOffice::appliquerVue(const VueConfiguration& vue)
{
    lblConfiguration->setText(vue.lblConfiguration);
    parcours->afficherDossier(vue.lblDossier);
    lblSelect->setText(vue.lblSelect);
    lstTableaux = vue.lstTableaux;
    lstLibelles = vue.lstLibelles;
    lstPaths = vue.lstPaths;
    lstSubstitutions = vue.lstSubstitutions;
    for (std::size_t i = 0; i < mnuLanguage.size(); ++i)
        mnuLanguage[i]->setChecked(qsizetype(i) < vue.mnuLanguageChecked.size() && vue.mnuLanguageChecked[qsizetype(i)]
                                   && mnuLanguage[i]->isVisible());
    // Each switch shows its loaded setting.
    for (const InterrupteurMenu& i : interrupteursMenu())
        (this->*(i.item))->setChecked(configuration.options.*membre(i));
    mnuNTFSCache->setEnabled(vue.mnuNTFSCacheEnabled);
    mnuDoubleClicPropriete->setChecked(vue.mnuDoubleClicProprieteChecked);
    mnuDoubleClicOuvrir->setChecked(vue.mnuDoubleClicOuvrirChecked);
    for (int i = 1; i <= 5; ++i)
        mnuLigne[std::size_t(i)]->setChecked(vue.mnuLigneChecked[std::size_t(i)]);
    gridFiles->setHorizontalScrollBarPolicy(vue.gridScrollBars == 3 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    gridFiles->setWordWrap(vue.gridWordWrap);
}

void frmVardolinDocsOffice::afficherSelection()
{
    lblSelect->setText(texteSelection(configuration.options, [](int i) { return TexteSelect(i); }));
}

AccesConfiguration frmVardolinDocsOffice::accesConfiguration() const
{
    AccesConfiguration acces;
    acces.lire = [this](const QString& section, const QString& cle) -> std::optional<QString> {
        const QString v = LireINI(section, cle, configuration.fichiers.FichierINI);
        return v.isEmpty() ? std::nullopt : std::optional<QString>(v);
    };
    acces.ecrire = [this](const QString& section, const QString& cle, const QString& valeur) {
        const QString& fichier = configuration.fichiers.FichierINI;
        QString raison;
        const bool ecrit = EcrireINI(section, cle, valeur, fichier, &raison);
        return direSiNonEcrit(ecrit, fichier, raison);
    };
    acces.ecrireCles = [this](const QList<ini::Assignment>& cles) {
        const QString& fichier = configuration.fichiers.FichierINI;
        QString raison;
        const bool ecrit = writeIniKeys(cles, fichier, &raison);
        return direSiNonEcrit(ecrit, fichier, raison);
    };
    return acces;
}

void frmVardolinDocsOffice::lireLargeursColonnes()
{
    LireLargeursColonnes(*gridFiles, accesConfiguration(), etatColonnes);
}

void frmVardolinDocsOffice::initialiserLargeursColonnes()
{
    InitialiserLargeursColonnes(*gridFiles, accesConfiguration(), etatColonnes);
}

void frmVardolinDocsOffice::trierParDefaut()
{
    etatColonnes.ColonneTri = 0;
    etatColonnes.TriUp = 1;
    etatColonnes.TypeTri = EstLegendeNumerique(gridFiles->TextMatrix(0, 0)) ? flexsort::NumericAscending
                                                                           : flexsort::TextAscending;
    etatColonnes.TriCroissant = true;
    etatColonnes.TriLu = true;
    EffacerFlechesTri(*gridFiles);
}

GrilleRapport frmVardolinDocsOffice::instantaneGrille() const
{
    return InstantaneGrille(*gridFiles, parcours ? parcours->lstDocuments : QStringList());
}

int frmVardolinDocsOffice::nombreLignes() const
{
    return std::max(0, gridFiles->Rows() - 1);
}

QStringList frmVardolinDocsOffice::legendesColonnes() const
{
    QStringList legendes;
    for (int c = 0; c < gridFiles->Cols(); ++c)
        legendes << gridFiles->TextMatrix(0, c);
    return legendes;
}

void frmVardolinDocsOffice::chargerProprietes()
{
    OptionsProprietes options;
    options.SystemeNT = etatPrincipal.SystemeNT;
    options.SurlignerProprietesPersonnelles = configuration.options.SurlignerProprietesPersonnelles;
    proprietes = ChargerProprietes(accesConfiguration().lire, [](int i) { return TexteMetadata(i); }, options);
    AppliquerColonnes(*gridFiles, proprietes.colonnes, vbunits::toQColor(configuration.options.CouleurSurlignage));
}

void frmVardolinDocsOffice::mnuLanguage_Click(int index)
{
    if (index < 0 || index > 10)
        return;
    QAction* choisi = mnuLanguage[std::size_t(index)];
    // A checkable item has toggled itself already; it was checked when it is the
    // current language.
    const QString langue = choisi->text();
    if (langue == configuration.options.Langue) {
        choisi->setChecked(true);
        return;
    }
    configuration.options.Langue = langue;
    ChargerLangue(langue);
    afficherSelection();
    chargerProprietes();
    InitialiserLargeursColonnes(*gridFiles, accesConfiguration(), etatColonnes);
    parcours->cmdDemarrer_Click();
    {
        const QString& fichier = configuration.fichiers.FichierINI;
        QString raison;
        const bool ecrit = EcrireINI(reglages::configuration::Langue, langue, fichier, &raison);
        direSiNonEcrit(ecrit, fichier, raison);
    }
    for (std::size_t i = 0; i < mnuLanguage.size(); ++i)
        mnuLanguage[i]->setChecked(int(i) == index);
}

void frmVardolinDocsOffice::Form_Activate()
{
    EtatPrincipal& etat = etatPrincipal;
    // The scan lets events run: an activation arriving meanwhile (or the
    // call posted at the first showing) must not run these steps again
    // inside the first run, which would sort the grid twice.
    if (!etat.PremiereActivation || activationEnCours_)
        return;
    const QScopedValueRollback<bool> enCours(activationEnCours_, true);
    // The last folder or, when it is gone, the nearest folder above it that
    // is there: the drive and folder lists never start on a folder that
    // does not exist, nor the reports and the report set on its name.
    const QString dernier = configuration.options.DernierRepertoire;
    const QString dossier = nativepath::existingFolderAbove(nativepath::absoluteClean(dernier));
    // The facts of that folder's volume; a volume that cannot be read gives
    // empty facts. "NTFS" means a volume that keeps named streams.
    const InfosVolume infos = lireInfosVolume(volumes::systemVolumes(), dossier.isEmpty() ? dernier : dossier);
    etat.NomVolume = infos.NomVolume;
    etat.SystemeFichiers = infos.SystemeFichiers;
    etat.EstNTFS = infos.EstNTFS;
    lblFSName->setText(etat.SystemeFichiers);
    // The drive and folder lists go to the folder, which lists it.
    if (!dossier.isEmpty())
        parcours->ouvrirDossier(dossier);
    // The first listing sorted once, by the stored column and direction.
    TrierGrille(*gridFiles, etatColonnes);
    // Later activations do nothing.
    etat.PremiereActivation = false;
    // What the settings files could not take is said now, once the folder is listed.
    retenueDemarrage_.reset();
}

void frmVardolinDocsOffice::Form_Unload()
{
    if (dechargee_)
        return;
    dechargee_ = true;
    retenueDemarrage_.reset();

    // The window's placement.
    const PlacementAppliquee p = placementActuel();
    const QString& choix = configuration.fichiers.FichierChoixConfiguration;
    QString raison;
    const bool place = ecrirePlacementFenetre(choix, p.WindowState, p.Left, p.Top, p.Width, p.Height, &raison);
    direSiNonEcrit(place, choix, raison);
    // Hidden empty columns get their widths back first.
    chkColonnesVides->setChecked(true);
    // The folder shown.
    const QString& fichierINI = configuration.fichiers.FichierINI;
    const bool dossierEcrit = EcrireINI(reglages::configuration::Repertoire, dossierAffiche(), fichierINI, &raison);
    direSiNonEcrit(dossierEcrit, fichierINI, raison);
    // Column widths and the sort column and direction.
    EnregistrerLargeursEtTri(*gridFiles, accesConfiguration());
    instance_.reset();
}

PlacementAppliquee frmVardolinDocsOffice::placementActuel() const
{
    PlacementAppliquee p;
    p.WindowState = isMinimized() ? 1 : (isMaximized() ? 2 : 0);
    const QPoint coin = pos();
    p.Left = twips(coin.x());
    p.Top = twips(coin.y());
    p.Width = twips(width());
    p.Height = twips(height());
    return p;
}

void frmVardolinDocsOffice::appliquerPlacement(const PlacementAppliquee& p)
{
    if (p.WindowState == 1) {
        setWindowState(Qt::WindowMinimized);
    } else if (p.WindowState == 2) {
        setWindowState(Qt::WindowMaximized);
    } else {
        move(pixels(p.Left), pixels(p.Top));
        resize(pixels(p.Width), pixels(p.Height));
    }
}

bool frmVardolinDocsOffice::event(QEvent* evenement)
{
    if (evenement->type() == QEvent::WindowActivate)
        Form_Activate();
    return QMainWindow::event(evenement);
}

void frmVardolinDocsOffice::showEvent(QShowEvent* evenement)
{
    // Until the first activation has listed the folder, settings messages
    // wait (those of the loading included: their call is still queued).
    if (etatPrincipal.PremiereActivation && !retenueDemarrage_)
        retenueDemarrage_.emplace();
    QMainWindow::showEvent(evenement);
    // Without a window manager the window may never be activated: the first
    // activation then runs once the window is on screen.
    if (etatPrincipal.PremiereActivation)
        QTimer::singleShot(0, this, &frmVardolinDocsOffice::Form_Activate);
}

void frmVardolinDocsOffice::closeEvent(QCloseEvent* evenement)
{
    // A close during a scan stops the scan first; the window closes once it has ended.
    if (parcours && parcours->differerFermeture([this] { QTimer::singleShot(0, this, &QWidget::close); })) {
        evenement->ignore();
        return;
    }
    Form_Unload();
    QMainWindow::closeEvent(evenement);
}
