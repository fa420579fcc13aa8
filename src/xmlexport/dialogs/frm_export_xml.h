// The XML export dialog: the export file's name and repository, the folder
// to analyse with the families to export and the Build/STOP button, and the
// display of the repository's XML files through its stylesheets.
//
// Every opening reads the section [XML] of the configuration file. The folder
// to analyse, the repository and the stylesheet are stored when changed; the
// name and family options by Build. While an export runs the dialog cannot be
// closed (Escape and the window's close button wait for STOP).
#pragma once

#include "config/etat_configuration.h"
#include "xmlexport/analyser_dossier_xml.h"
#include "xmlexport/etat_export_xml.h"
#include "xmlexport/variables_export_xml.h"

#include <QDateTime>
#include <QDialog>
#include <QScrollArea>
#include <functional>

class CadenceEvenements;
class DriveList;
class FolderBrowser;
class FolderList;
class LienLabel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace volumes {
class VolumeSource;
}
namespace xsltransform {
class XslTransformer;
}

// What the dialog works with; the program's own layers when left empty.
struct EnvironnementExportXML {
    const volumes::VolumeSource* volumes = nullptr;
    xsltransform::XslTransformer* transformateur = nullptr;
    // Sets the folder listing, streams, readers and property component of a
    // run (initialiserContexteProgramme when empty).
    std::function<void(ContexteAnalyseXML&)> preparerAnalyse;
    std::function<QDateTime()> maintenant;
    // Called after each yield of a run (the tests press STOP from here).
    std::function<void()> apresCession;
};

class frmExportXML : public QDialog, private ProgressionAnalyseXML {
    Q_OBJECT
public:
    // The dialog reads and stores the [XML] section of `configuration`; what
    // it keeps from one opening to the next is in `variables`.
    frmExportXML(EtatConfiguration& configuration, VariablesExportXML& variables, QWidget* parent = nullptr,
                 EnvironnementExportXML env = {});
    ~frmExportXML() override;

    // ---- Export file ----
    QGroupBox* Frame1 = nullptr;
    QLabel* lblPrefixeXML = nullptr;
    QLineEdit* txtPrefixeXML = nullptr;
    QLabel* lblErrPrefixeXML = nullptr;
    QCheckBox* chkAjouterDate = nullptr;
    QLabel* lblIn = nullptr;
    QLabel* lblDirectoryFile = nullptr;
    QPushButton* cmdParcourir = nullptr;

    // ---- Folder to analyse and the run ----
    QGroupBox* Frame2 = nullptr;
    FolderBrowser* navigateur = nullptr;
    DriveList* Lecteurs = nullptr;
    FolderList* Chemins = nullptr;
    QLabel* lblFSName = nullptr;
    QCheckBox* chkOffice = nullptr;
    QCheckBox* chkOO = nullptr;
    QCheckBox* chkPDF = nullptr;
    QCheckBox* chkIPTC = nullptr;
    QCheckBox* chkIPTCMac = nullptr;
    QCheckBox* chkXMP = nullptr;
    QCheckBox* chkEmptyElements = nullptr;
    QLabel* lbllblRepertoire = nullptr;
    QLabel* lblRepertoire = nullptr;
    QLabel* lblNbRepertoire = nullptr;
    QLabel* lbllblFichier = nullptr;
    QLabel* lblFichier = nullptr;
    QLabel* lblNbFichier = nullptr;
    QLabel* lblMessage = nullptr;
    QPushButton* cmdOK = nullptr;

    // ---- Display ----
    QGroupBox* Frame3 = nullptr;
    QLabel* lblSelectXML = nullptr;
    QComboBox* lstXML = nullptr;
    QLabel* lblSelectXSL = nullptr;
    QComboBox* lstXSL = nullptr;
    QPushButton* cmdVoirXML = nullptr;
    QLabel* lblMessageAfficher = nullptr;
    LienLabel* lblSupprimerXML = nullptr;
    LienLabel* lblEditerXSL = nullptr;

    QPushButton* cmdAnnuler = nullptr;

    // ---- Handlers ----
    void Form_Load();
    void txtPrefixeXML_Change();
    void chkAjouterDate_Click();
    void chkIPTC_Click();
    void cmdParcourir_Click();
    void Chemins_Change();
    void lstXSL_Click();
    void lblEditerXSL_Click();
    void lblSupprimerXML_Click();
    void cmdAnnuler_Click();
    void cmdOK_Click();
    void cmdVoirXML_Click();

    // An export runs (the button shows STOP).
    bool exportEnCours() const { return enCours_; }
    // The run state, shared with the analysis.
    const EtatExportXML& etat() const { return etat_; }
    xsltransform::XslTransformer* transformateur() const { return env_.transformateur; }
    EtatConfiguration& configuration() const { return configuration_; }

    // The room the screen gives the dialog (tests give a small screen).
    std::function<QSize()> placeEcran;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The folder analysis' progress: the labels, and the yield.
    void ceder() override;
    void dossierCommence(const QString& folder, std::int32_t count) override;
    void fichierEcrit(const QString& name, std::int32_t count) override;
    // The progress noted since the labels were last set, onto the labels.
    void montrerProgression();

    void construire();
    void legendes();
    QDateTime maintenant() const;
    QString fichierINI() const;
    void remplirXML();
    void remplirXSL();
    void selectionnerXML(const QString& nom);
    void etatOccupe();
    void etatRepos(bool afficherFin);
    void arreter();
    void volumeChange();

    EtatConfiguration& configuration_;
    VariablesExportXML& variables_;
    EnvironnementExportXML env_;
    EtatExportXML etat_;
    bool enCours_ = false;
    // While a run goes on: when the labels and the events get their turn.
    CadenceEvenements* cadence_ = nullptr;
    struct Progression {
        QString dossier, fichier;
        std::int32_t nbDossiers = 0, nbFichiers = 0;
        bool aMontrer = false;
    } progression_;
    // The list is moved by the dialog itself to a folder that is not the
    // folder to analyse: the folder change stores nothing.
    bool listeSansMemoire_ = false;
    QScrollArea* defilement_ = nullptr;
    bool place_ = false; // sized for the screen once
};
