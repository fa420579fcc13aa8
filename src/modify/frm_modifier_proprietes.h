// The batch modification dialog: the files of the shown folder (or of its
// tree) to modify, four summary-property rows with cascading lists, four
// user-defined rows, a condition on each row, the current condition set and
// the run with its progress display.
#pragma once

#include "config/etat_configuration.h"
#include "config/fichier_conditions.h"
#include "modify/cascade_proprietes.h"
#include "modify/execution_modification.h"
#include "modify/lignes_conditions.h"
#include "modify/liste_fichiers_modification.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>

#include <array>
#include <functional>

class ZoneValeur;

class frmModifierProprietes : public QDialog, public LignesConditions {
    Q_OBJECT
public:
    // `dossier` is the main window's shown folder, the root of the file list;
    // `estNTFS` chooses the open flags of the run. The dialog reads and
    // stores the modification's settings and the current condition set in
    // `configuration`, and saves the files through `composant`.
    frmModifierProprietes(const QString& dossier, bool estNTFS, EtatConfiguration& configuration,
                          PropertyComponent& composant, QWidget* parent = nullptr);

    // ---- File selection ----
    QGroupBox* frameFichiers = nullptr;
    QListWidget* lstFichiers = nullptr;       // checkable; item data: the file's real path
    QListWidget* lstFichiersDummy = nullptr;  // shown in its place while the list is rebuilt
    QCheckBox* chkSousDossiers = nullptr;
    QCheckBox* chkExtensions = nullptr;
    QLineEdit* txtExtensions = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdSelectionnerTout = nullptr;
    QPushButton* cmdSelectionnerRien = nullptr;
    QLabel* lblNbFichiers = nullptr;
    QLabel* lblNbSelectionnes = nullptr;

    // ---- Rows ----
    QGroupBox* frameProprietes = nullptr;
    QGroupBox* frameProprietesUser = nullptr;
    std::array<QComboBox*, 4> lstProprietes{};  // item data: the property's identity
    std::array<ZoneValeur*, 4> txtPropriete{};
    std::array<QLabel*, 4> lblProprieteUserName{};
    std::array<QLineEdit*, 4> txtProprieteUserName{};
    std::array<ZoneValeur*, 4> txtProprieteUserValue{};
    std::array<QPushButton*, 8> cmdCondition{};
    std::array<StockCondition, 8> txtCondition;
    QPixmap Picture1, Picture2, Picture3; // is empty, equals, differs

    // ---- Condition set, buttons, progress ----
    QPushButton* cmdChoixConditions = nullptr;
    QLabel* lblChoixConditions = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnuler = nullptr;
    QLabel* lblModification = nullptr;
    QLabel* lblMin = nullptr;
    QLabel* lblMax = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // The root folder (no trailing "/", except the root "/").
    QString DossierRacine;
    qint64 NbFichiers = 0;
    bool ListeOK = false;
    // The last run saved at least one file.
    bool ProprietesModifiees = false;
    // The row whose condition the editor edits.
    int IndexCondition = 0;

    // ---- Handlers ----
    void Form_Load();
    void cmdSelect_Click();
    void chkExtensions_Click();
    void cmdSelectionnerTout_Click();
    void cmdSelectionnerRien_Click();
    void lstFichiers_Click();
    void cmdChoixConditions_Click();
    void cmdAnnuler_Click();
    void cmdOK_Click();
    void lstProprietes_Click(int index);
    void txtProprieteUserName_Change(int index);
    void cmdCondition_Click(int index);

    // ---- Conditions file ----
    bool EcrireConditions() override;
    // Puts the current set's file into the rows without emptying them first
    // (lireConditions empties them); a missing file changes nothing. True when
    // the whole file was read.
    bool lireConditionsSansVider();
    bool lireConditions() override;
    bool conditionsLues() const override { return !jeuNonLu_; }
    bool lignesModifieesSansFichier() const override { return jeuNonLu_ && jeuConditions() != lignesSansFichier_; }
    // The rows as the conditions file stores them.
    JeuConditions jeuConditions() const;
    void appliquerConditions(const LectureConditions& lecture) override;
    void viderLignes() override;
    void definirCondition(int i, const QString& code, const QString& texte) override;
    // The button look of row i from its code.
    void afficherCondition(int i);
    QString nomProprieteLigne(int i) const override;

    // ---- What the condition editor and the set chooser use ----
    QWidget& dialogueLignes() override { return *this; }
    int ligneConditionEditee() const override { return IndexCondition; }
    const StockCondition& conditionLigne(int i) const override { return txtCondition[std::size_t(i)]; }
    void afficherNomConditions(const QString& nom) override { lblChoixConditions->setText(nom); }
    FichiersConfiguration& fichiersConfiguration() override { return configuration_.fichiers; }

    const CascadeProprietes& cascade() const { return cascade_; }
    bool executionEnCours() const { return enCours_; }
    int nombreSelectionnes() const;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* evenement) override;

private:
    void construire();
    // The current condition set's file.
    QString cheminConditions() const;
    void synchroniserListes();
    // Adds the files as entries; `ceder`, when given, is called before each one.
    void remplirListe(const QList<FichierAModifier>& fichiers, bool selectionner,
                      const std::function<void()>& ceder = {});
    // The list in its place (true), or the dummy list while the list is rebuilt.
    void montrerListe(bool liste);
    void debutTravail();
    void finTravail();
    void afficherCompteurs();
    void rendreActif(bool actif);

    QStackedLayout* pileFichiers_ = nullptr;
    CascadeProprietes cascade_;
    bool estNTFS_ = false;
    bool synchronisation_ = false;
    // The current set's file exists but was not read (too large, unreadable).
    bool jeuNonLu_ = false;
    // The rows as they stood when the current set's file was found unreadable.
    JeuConditions lignesSansFichier_;
    bool enCours_ = false;
    QString dossierMain_;
    EtatConfiguration& configuration_;
    PropertyComponent& composant_;
};
