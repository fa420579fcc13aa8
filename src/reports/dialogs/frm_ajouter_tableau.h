// The Add dialog of the report-set editor: a folder chosen with its own drive
// and folder lists goes into the editor's grid as a new active report titled
// with its own path, alone or with every folder below it. The dialog stays open
// for further additions; nothing is written until the editor is confirmed.
#pragma once

#include "config/configuration_files.h"
#include "config/liste_cachee.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

class DriveList;
class FolderBrowser;
class FolderList;
class ContexteFenetre;

// What the Add dialog needs of the editor it adds to: its report rows, the
// selected one, and the insertion of a new report.
class RapportsEdites {
public:
    RapportsEdites() = default;
    RapportsEdites(const RapportsEdites&) = delete;
    RapportsEdites& operator=(const RapportsEdites&) = delete;
    virtual ~RapportsEdites() = default;

    // The report rows as they stand, top to bottom.
    virtual QList<EntreeListeTableaux> rapports() const = 0;
    // Whether a report row holds exactly this folder (case-sensitive, whole text).
    virtual bool contientRapport(const QString& dossier) const = 0;
    // The selected report row; 0 when none.
    virtual int ligneSelectionnee() const = 0;
    // A new active report titled with its own folder: directly below the selected
    // report row, or at the end when none is selected.
    virtual void insererRapport(const QString& dossier) = 0;
    // Remove and Remove all enabled exactly when report rows exist.
    virtual void activerSuppression() = 0;
};

class frmAjouterTableau : public QDialog {
    Q_OBJECT
public:
    frmAjouterTableau(RapportsEdites& editeur, ContexteFenetre& principale, QWidget* parent = nullptr);

    FolderBrowser* navigateur = nullptr; // its drive list and folder list:
    DriveList* Lecteurs = nullptr;
    FolderList* Chemins = nullptr;
    QLabel* lblDossier = nullptr;
    QCheckBox* chkSousDossiers = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnuler = nullptr;
    QLabel* lblStatus = nullptr;
    // The folders collected by the last addition with sub-folders.
    ListeCachee lstNouveauxDossiers;
    // Sub-folders found by the last listing.
    int TotalDirs = 0;

    void Form_Load();
    void Chemins_Change();
    void cmdOK_Click();
    void cmdAnnuler_Click();

    // Whether a listing runs: Add and Exit are disabled and the dialog cannot be
    // closed meanwhile.
    bool enListe() const { return enListe_; }

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* evenement) override;

private:
    void ajouterAvecSousDossiers(const QString& dossier);

    RapportsEdites& editeur_;
    ContexteFenetre& principale_;
    bool enListe_ = false;
};
