// Start-up and shut-down of the main window: Form_Initialize, Form_Load,
// Form_Activate and Form_Unload.
#include "mainwindow/frm_vardolin_docs_office.h"

#include "config/fichier_langue.h"
#include "config/ini_access.h"
#include "config/noms_fichiers.h"
#include "config/programme.h"
#include "config/textes_interface.h"
#include "mainwindow/etat_principal.h"
#include "mainwindow/legende_fenetre.h"
#include "platform/infos_systeme.h"
#include "platform/interaction.h"
#include "platform/program_folder.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStorageInfo>

namespace {

const QString kMainWindow = QStringLiteral("MainWindow");
const QString kConfiguration = QStringLiteral("Configuration");

// A name from ChoixConfiguration.ini, or its default when missing or when it
// would name a file outside the program folder.
QString nomLu(const QString& cle, const QString& fichier)
{
    const QString nom = LireINI(kConfiguration, cle, fichier);
    return nomDansDossierProgramme(nom) ? nom : QStringLiteral("Vardolin");
}

// File-system types of the volumes that keep NTFS streams natively.
bool estTypeNTFS(const QByteArray& type)
{
    return type == "ntfs" || type == "ntfs3" || type == "ntfs-3g" || type == "fuseblk.ntfs-3g";
}

} // namespace

std::optional<int> frmVardolinDocsOffice::Form_Initialize(const QStringList& arguments)
{
    EtatPrincipal& etat = etatPrincipal();
    // I1
    etat.FichierChoixConfiguration = joinPath(programFolder(), QStringLiteral("ChoixConfiguration.ini"));

    // I2, I3: the stored placement, key by key; missing or unusable values take the
    // designed placement.
    QList<QRect> ecrans;
    for (const QScreen* ecran : QGuiApplication::screens())
        ecrans.append(ecran->availableGeometry());
    const QString fichierChoix = etat.FichierChoixConfiguration;
    const PlacementFenetre placement = placementDemarrage(
        [&fichierChoix](const QString& cle) -> std::optional<QString> {
            const QString v = LireINI(kMainWindow, cle, fichierChoix);
            return v.isEmpty() ? std::nullopt : std::optional<QString>(v);
        },
        placementActuel(), ecrans, twipsParPixel());

    // The window loads before its placement is applied.
    if (!Form_Load())
        return 1;
    // I4
    appliquerPlacement(placement);

    // I5, I6
    const QString ligneCommande = arguments.join(u' ').trimmed();
    if (!ligneCommande.isEmpty())
        return relais.modeBatch ? relais.modeBatch(arguments) : 1;

    // I7
    chkMAJAutomatique->setChecked(true);
    etat.MAJAutomatique = true;
    return std::nullopt;
}

bool frmVardolinDocsOffice::Form_Load()
{
    EtatPrincipal& etat = etatPrincipal();
    const QString& fichierChoix = etat.FichierChoixConfiguration;

    // L1 (the caption is complete after L5), L2
    etat.OngletProprietes = 1;
    etat.TypeTri = 7;

    // L3: is the symbol font there?
    QFont police = lblMesure->font();
    police.setFamily(QStringLiteral("Webdings"));
    lblMesure->setFont(police);
    etat.PoliceWebdings = QFontInfo(lblMesure->font()).family() == u"Webdings";
    lblMesure->setFont(gridFiles->font());

    // L4, L5
    etat.NomOrdinateur = infossysteme::nomOrdinateur();
    etat.NomUtilisateur = infossysteme::nomUtilisateur();
    etat.VersionWindows = infossysteme::versionSysteme();
    setWindowTitle(legendeFenetre(TitreProgramme(), VersionProgramme(), etat.NomOrdinateur, etat.NomUtilisateur,
                                  etat.VersionWindows));

    // L6
    remplirMenuLangue(entreesMenuLangue(languageFolders()));

    // L7 to L9
    etat.NomConfiguration = nomLu(QStringLiteral("Nom"), fichierChoix);
    switch (effetDisableMassUpdate(LireINI(kConfiguration, QStringLiteral("DisableMassUpdate"), fichierChoix))) {
    case EffetDisableMassUpdate::Desactiver:
        mnuModifierProprietes->setEnabled(false);
        break;
    case EffetDisableMassUpdate::Cacher:
        mnuModifierProprietes->setVisible(false);
        mnuSepModifierProprietes->setVisible(false);
        break;
    case EffetDisableMassUpdate::Aucun:
        break;
    }
    etat.NomFichierConditions = nomLu(QStringLiteral("NomConditions"), fichierChoix);

    // L10
    chargerConfiguration();
    if (relais.ChargerProprietes)
        relais.ChargerProprietes();

    // L11: one running program per program folder.
    instance_ = std::make_unique<InstanceUnique>(programFolder(), relais.dossierVerrous);
    if (!instance_->prendre()) {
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
    EtatPrincipal& etat = etatPrincipal();
    etat.FichierINI = joinPath(programFolder(), etat.NomConfiguration + QStringLiteral(".ini"));
    lblConfiguration->setText(etat.NomConfiguration);

    QString langue = LireINI(kConfiguration, QStringLiteral("Langue"), etat.FichierINI);
    if (!nomDansDossierProgramme(langue))
        langue = QStringLiteral("English");
    for (QAction* a : mnuLanguage)
        a->setChecked(a->text() == langue);
    ChargerLangue(langue);

    etat.DernierRepertoire = LireINI(kConfiguration, QStringLiteral("Repertoire"), etat.FichierINI);
    if (etat.DernierRepertoire.isEmpty())
        etat.DernierRepertoire = QDir::currentPath();
    lblDossier->setText(etat.DernierRepertoire);
}

void frmVardolinDocsOffice::Form_Activate()
{
    EtatPrincipal& etat = etatPrincipal();
    if (!etat.PremiereActivation)
        return;
    // A1 to A3: the volume of the last folder.
    const QStorageInfo volume(etat.DernierRepertoire);
    if (volume.isValid()) {
        etat.NomVolume = volume.name();
        etat.SystemeFichiers = estTypeNTFS(volume.fileSystemType()) ? QStringLiteral("NTFS")
                                                                      : QString::fromUtf8(volume.fileSystemType());
    } else {
        etat.NomVolume.clear();
        etat.SystemeFichiers.clear();
    }
    lblFSName->setText(etat.SystemeFichiers);
    etat.EstNTFS = etat.SystemeFichiers == u"NTFS";
    // A4, A5: the drive and folder lists go to the last folder, which scans it.
    if (relais.ouvrirDossier && QDir(etat.DernierRepertoire).exists())
        relais.ouvrirDossier(etat.DernierRepertoire);
    // A6
    if (relais.TrierGrille)
        relais.TrierGrille();
    // A7
    etat.PremiereActivation = false;
}

void frmVardolinDocsOffice::Form_Unload()
{
    if (dechargee_)
        return;
    dechargee_ = true;
    const EtatPrincipal& etat = etatPrincipal();

    // U1
    for (const auto& [cle, valeur] : clesPlacement(placementActuel()))
        EcrireINI(kMainWindow, cle, valeur, etat.FichierChoixConfiguration);

    // U2: hidden empty columns get their widths back first.
    chkColonnesVides->setChecked(true);

    // U3
    EcrireINI(kConfiguration, QStringLiteral("Repertoire"), lblDossier->text(), etat.FichierINI);

    // U4: widths as the number's text with its sign place.
    for (int n = 0; n < gridFiles->Cols(); ++n)
        EcrireINI(kConfiguration, QStringLiteral("Largeur") + QString::number(n),
                  u' ' + QString::number(gridFiles->ColWidth(n)), etat.FichierINI);

    // U5
    for (int n = 0; n < gridFiles->Cols(); ++n) {
        const ImageEnTete image = gridFiles->imageEnTete(n);
        if (image == ImageEnTete::Aucune)
            continue;
        EcrireINI(kConfiguration, QStringLiteral("Sort"), u' ' + QString::number(n), etat.FichierINI);
        EcrireINI(kConfiguration, QStringLiteral("Up"), image == ImageEnTete::Haut ? QStringLiteral("1")
                                                                                  : QStringLiteral("0"),
                  etat.FichierINI);
        break;
    }
}

PlacementFenetre frmVardolinDocsOffice::placementActuel() const
{
    PlacementFenetre p;
    p.WindowState = isMinimized() ? 1 : (isMaximized() ? 2 : 0);
    const QPoint coin = pos();
    p.Left = twips(coin.x());
    p.Top = twips(coin.y());
    p.Width = twips(width());
    p.Height = twips(height());
    return p;
}

void frmVardolinDocsOffice::appliquerPlacement(const PlacementFenetre& p)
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

void frmVardolinDocsOffice::closeEvent(QCloseEvent* evenement)
{
    Form_Unload();
    QMainWindow::closeEvent(evenement);
}
