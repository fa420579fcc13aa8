// The folder of the combined report-set page: a drive list, a folder list and the
// chosen folder under them. OK gives the folder back to the HTML options dialog,
// which puts it in its text box.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

class DriveList;
class FolderBrowser;
class FolderList;

class frmPathListeTableaux : public QDialog {
    Q_OBJECT
public:
    // `dossier`: the text of the options dialog's box (possibly empty).
    explicit frmPathListeTableaux(const QString& dossier, QWidget* parent = nullptr);

    FolderBrowser* navigateur = nullptr;
    DriveList* Lecteurs = nullptr;
    FolderList* Chemins = nullptr;
    QLabel* lblDossier = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnuler = nullptr;

    // The folder OK chose (the one lblDossier shows, its bytes kept).
    QString dossierChoisi() const { return dossierChoisi_; }

    void Form_Load(const QString& dossier);
    void Chemins_Change();
    void cmdOK_Click();
    void cmdAnnuler_Click();

private:
    // Widens the dialog so that its title shows whole.
    void ajusterLargeur();

    QString dossierChoisi_;
};
