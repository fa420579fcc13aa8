// The HTML report options: the report file prefix with its name example, the
// date and removal switches, image copying, the folder of the combined page and
// its index, cell wrapping, the title colour, the header and footer texts and
// images. OK stores the keys of section HTML and only then changes the
// options in memory; Cancel changes nothing, also after a colour or an image was
// picked.
#pragma once

#include "config/options_html.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include <functional>

class frmOptionsHTML : public QDialog {
    Q_OBJECT
public:
    // Edits `options`, stored in `fichierINI` (section HTML).
    frmOptionsHTML(OptionsHTML& options, QString fichierINI, QWidget* parent = nullptr);

    QLabel* lblPrefixeTableauHTML = nullptr;
    QLineEdit* txtPrefixeTableauHTML = nullptr;
    QLabel* lblErrPrefixeTableauHTML = nullptr;
    QCheckBox* chkAjouterDate = nullptr;
    QCheckBox* chkEffacerAnciensTableaux = nullptr;
    QCheckBox* chkImagesSuivent = nullptr;
    QLabel* lblListeTableaux = nullptr;
    QLineEdit* txtListeTableaux = nullptr;
    QPushButton* cmdParcourirListeTableaux = nullptr;
    QCheckBox* chkRenvoiALaLigne = nullptr;
    QPushButton* cmdCouleur = nullptr;
    QLabel* apercuCouleur = nullptr;   // the title colour chosen so far
    QLabel* lblImageFond = nullptr;
    QLineEdit* txtImageFond = nullptr;
    QPushButton* cmdParcourirFond = nullptr;

    QGroupBox* frameEnTete = nullptr;
    QCheckBox* chkIndexListes = nullptr;
    QCheckBox* chkIndexType = nullptr;
    QLabel* lblTexteEnTete = nullptr;
    QLabel* lblExempleEnTete = nullptr;
    QPlainTextEdit* txtTexteEnTete = nullptr;
    QLabel* lblImageEnTeteGeneral = nullptr;
    QLineEdit* txtImageEntete = nullptr;
    QPushButton* cmdParcourirEnTete = nullptr;
    QLabel* lblImageEnTete = nullptr;
    QLineEdit* txtImageDebutTableau = nullptr;
    QPushButton* cmdParcourirDebutTableau = nullptr;
    QCheckBox* chkDisplayDirectory = nullptr;

    QGroupBox* framePied = nullptr;
    QCheckBox* chkTotalDocuments = nullptr;
    QLabel* lblTextePied = nullptr;
    QLabel* lblExemplePied = nullptr;
    QPlainTextEdit* txtTextePied = nullptr;
    QLabel* lblImagePied = nullptr;
    QLineEdit* txtImagePied = nullptr;
    QPushButton* cmdParcourirPied = nullptr;

    // The settings above the buttons, scrolled when the screen is too small.
    QScrollArea* defilement = nullptr;

    QPushButton* cmdAide = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnuler = nullptr;

    // The moment the name example shows (the clock; tests set a fixed one).
    std::function<QDateTime()> horloge = [] { return QDateTime::currentDateTime(); };
    // The room the screen gives the dialog, taken when it is first shown
    // (tests set a small screen).
    std::function<QSize()> placeEcran = [this] { return screen()->availableGeometry().size(); };

    // The title colour chosen in this dialog, stored by OK.
    qint32 couleurChoisie() const { return couleurTitre_; }

    void Form_Load();
    void txtPrefixeTableauHTML_Change();
    void chkAjouterDate_Click();
    void chkIndexListes_Click();
    void cmdCouleur_Click();
    // The image browser for image kind 1 (header), 2 (background), 3 (before each
    // report) or 4 (footer); its OK fills the matching text box only.
    void cmdParcourirImage(int type);
    void cmdParcourirEnTete_Click() { cmdParcourirImage(1); }
    void cmdParcourirFond_Click() { cmdParcourirImage(2); }
    void cmdParcourirDebutTableau_Click() { cmdParcourirImage(3); }
    void cmdParcourirPied_Click() { cmdParcourirImage(4); }
    void cmdParcourirListeTableaux_Click();
    void lblExempleEnTete_Click();
    void lblExemplePied_Click();
    void cmdAide_Click();
    void cmdOK_Click();
    void cmdAnnuler_Click();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void showEvent(QShowEvent* evenement) override;

private:
    QLineEdit* texteImage(int type) const;
    void placerSurEcran(const QSize& placeEcran);
    void montrerCouleur();
    void placerExemple(QPlainTextEdit* boite, const QString& exemple);

    OptionsHTML& options_;
    QString fichierINI_;
    qint32 couleurTitre_ = 65535;
    bool verifiant_ = false;
    bool place_ = false; // sized for its screen
};
