// The main window's drive list, folder list, Browse, automatic update and
// Refresh, and the folder scan that fills the grid (Chemins_Change). The
// window owns one ParcoursFenetre, hands it its controls and connects their
// events to the handlers below; everything here runs without a display.
#pragma once

#include "scan/parcours_dossier.h"
#include "platform/named_streams.h"
#include "platform/volumes.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class DriveList;
class FlexGrid;
class FolderList;
class QAction;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// The drive facts of the shown folder's volume.
struct InfosVolume {
    QString racine;          // mount point of the volume
    QString NomVolume;       // its label
    QString SystemeFichiers; // "NTFS", "ext4", ...; empty for an unreadable drive
    bool EstNTFS = false;    // the volume keeps named streams (probed on the folder)
};

InfosVolume lireInfosVolume(const volumes::VolumeSource& source, const QString& dossier);

struct EtatPartage;
struct OptionsConfiguration;
// The scan's options as the configuration sets them, with the cache stream
// name of the columns in force.
parcours::OptionsParcours optionsParcours(const OptionsConfiguration& o, const QString& nomFluxCache);

class ParcoursFenetre : public QObject {
    Q_OBJECT
public:
    // The window's controls the scan and the navigation drive.
    struct Controles {
        QWidget* fenetre = nullptr;
        DriveList* Lecteurs = nullptr;
        FolderList* Chemins = nullptr;
        QCheckBox* chkMAJAutomatique = nullptr;
        QCheckBox* chkColonnesVides = nullptr;
        QPushButton* cmdDemarrer = nullptr;
        QPushButton* cmdParcourir = nullptr;
        QLabel* lblFSName = nullptr;
        QLabel* lblNbFichiers = nullptr;
        QLabel* lblNbDocuments = nullptr;
        QLabel* lblCache = nullptr;
        QLabel* lblDossier = nullptr;
        QProgressBar* ProgressBar1 = nullptr;
        FlexGrid* gridFiles = nullptr;
        QAction* mnuFullGrid = nullptr;
        QAction* mnuActionsActualiser = nullptr;
        // Report buttons and their menu items, enabled when there are rows.
        QList<QWidget*> boutonsRapports;
        QList<QAction*> menusRapports;
        QPushButton* cmdAjouterEnsemble = nullptr;
        QPushButton* cmdSupprimerEnsemble = nullptr;
        // Every other button and menu item that opens a dialog or rebuilds the
        // columns: disabled while a scan runs, so that no scan is ever nested.
        QList<QWidget*> autresBoutons;
        QList<QAction*> autresMenus;
    };

    // What the scan takes from the system, replaced in tests: the readers and
    // the property component for one file (default: the shared state's
    // examinateur), the mounted volumes, the named streams and the folders.
    struct Branchements {
        parcours::ExaminateurFichier* examinateur = nullptr;
        const volumes::VolumeSource* volumes = nullptr;       // default: the system's
        namedstreams::StreamStore* flux = nullptr;            // default: the system's
        folderenum::FolderSource* dossiers = nullptr;         // default: the system's
    };

    // Besides its controls, the scan reads the state the window shares
    // (`etat`: the report folders, the columns, the sort, the examination,
    // the configuration's options and the window's own facts: the stop
    // request, the first activation, the drive facts); it writes the folder
    // to the configuration file and asks the user through interaction().
    ParcoursFenetre(const Controles& controles, EtatPartage& etat, Branchements branchements,
                    QObject* parent = nullptr);

    // Module state of the scan.
    bool MAJAutomatique = false;
    bool ForcerRelecture = false;
    bool CacheUtilise = false;
    int NbDocuments = 0;
    QString CheminDossier;
    // The folder the folder label names, bytes kept (platform/native_path.h):
    // the folder last scanned or, before that, the configuration's remembered
    // folder. Reports, the report set and the menus take it from here; the
    // label only shows it (with U+FFFD for bytes that are not UTF-8).
    QString DossierAffiche;
    void afficherDossier(const QString& dossier);
    // Short names of the listed files; a grid row's RowData is its index here.
    QStringList lstDocuments;
    const InfosVolume& infosVolume() const { return infos_; }

    // Handlers.
    void Lecteurs_Change();
    void Chemins_Change();
    void Chemins_KeyDown(int key);
    void Chemins_KeyUp(int key);
    void chkMAJAutomatique_Click();
    void cmdDemarrer_Click();
    void cmdParcourir_Click();

    // Moves the drive and folder lists to a folder, which scans it when the
    // automatic update is on (first activation, Browse, the report set's Go To).
    bool ouvrirDossier(const QString& dossier);
    // Moves the drive and folder lists to a folder without scanning it; the
    // automatic update keeps its state. True when the folder list shows it.
    bool placerSansParcours(const QString& dossier);
    // Moves the lists to a folder without a scan, then scans it whatever the
    // automatic update (also when the folder list already showed it); the
    // automatic update keeps its state. False, without a scan, when the folder
    // list could not go there.
    bool parcourirDossier(const QString& dossier);

    // The folder the folder list is on.
    QString dossierListe() const;

    // Whether a scan is running.
    bool enCours() const { return enCours_; }
    // A close of the window asked while a scan runs: the scan is stopped and
    // `fermer` runs once it has ended. False when no scan runs (close now).
    bool differerFermeture(std::function<void()> fermer);

    // The file a grid row stands for, through its RowData; empty when none.
    QString cheminFichierLigne(int ligne) const;

private:
    QString texte(int index) const;
    // The scan's options from the configuration and the columns in force, and
    // the examination's settings with them, taken at the start of each scan.
    parcours::OptionsParcours prendreReglages();
    // The controls the scan's wait state holds, and that state (through the
    // shared state's AttenteFenetre, also a report's).
    QList<QObject*> controlesAttente() const;
    void etatAttente(bool attente);
    void prendreInfosVolume(const QString& dossier, bool toujours);
    void finParcours(const parcours::ResultatParcours& resultat, const parcours::OptionsParcours& options,
                     const parcours::ContexteParcours& contexte);

    Controles c_;
    EtatPartage& etat_;
    Branchements b_;
    InfosVolume infos_;
    QHash<QString, QString> dossierCourantParVolume_;
    QString allerA_;         // Browse's folder, opened in place of the drive's own
    bool enCours_ = false;
    std::function<void()> fermetureDifferee_;
    // The window's keyboard focus before the wait state, and where disabling
    // its control moved it: the focus goes back at the end of the wait unless
    // the user moved it meanwhile.
    QPointer<QWidget> focusAvant_;
    QPointer<QWidget> focusDeplace_;
};
