// The Add dialog of the report-set editor: a folder chosen with its own drive
// and folder lists goes into the editor's grid as a new active report titled
// with its own path, alone or with every folder below it. The dialog stays open
// for further additions; nothing is written until the editor is confirmed.
#pragma once

#include "config/liste_cachee.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

class DriveList;
class FolderBrowser;
class FolderList;
class frmEnsembleTableaux;
class frmVardolinDocsOffice;

class frmAjouterTableau : public QDialog {
    Q_OBJECT
public:
    frmAjouterTableau(frmEnsembleTableaux& editeur, frmVardolinDocsOffice& principale, QWidget* parent = nullptr);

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

    frmEnsembleTableaux& editeur_;
    frmVardolinDocsOffice& principale_;
    bool enListe_ = false;
};
