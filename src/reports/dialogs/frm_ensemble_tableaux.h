// The report-set editor: the whole set in a grid (active, folder, title), to
// reorder, retitle, activate, remove and add reports, and to go to a report's
// folder in the main window. It edits only its own grid; OK writes the set back
// to the main window's lists and to the reports-list file, Cancel discards it.
#pragma once

#include "config/configuration_files.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class FlexGrid;
class frmVardolinDocsOffice;

class frmEnsembleTableaux : public QDialog {
    Q_OBJECT
public:
    explicit frmEnsembleTableaux(frmVardolinDocsOffice& principale, QWidget* parent = nullptr);

    FlexGrid* gridTableaux = nullptr;
    QLabel* lblLibelle = nullptr;
    QLineEdit* txtLibelle = nullptr;
    QPushButton* cmdMonter = nullptr;
    QPushButton* cmdDescendre = nullptr;
    QPushButton* cmdAjouter = nullptr;
    QPushButton* cmdSupprimer = nullptr;
    QPushButton* cmdSupprimerTout = nullptr;
    QPushButton* cmdGoTo = nullptr;
    QLabel* lblNbDossiers = nullptr;
    QLabel* lblNbSelectionnes = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnuler = nullptr;

    // Handlers.
    void Form_Load();
    void CompterTableauxSelectionnes();
    void gridTableaux_MouseDown();
    void gridTableaux_Click();
    void gridTableaux_DblClick();
    void txtLibelle_Change();
    void cmdMonter_Click();
    void cmdDescendre_Click();
    void cmdSupprimer_Click();
    void cmdSupprimerTout_Click();
    void cmdAjouter_Click();
    void cmdGoTo_Click();
    void cmdOK_Click();
    void cmdAnnuler_Click();

    // ---- What the Add dialog uses ----
    // The report rows as they stand, top to bottom.
    QList<EntreeListeTableaux> rapports() const;
    // Whether a report row holds exactly this folder (case-sensitive, whole text).
    bool contientRapport(const QString& dossier) const;
    // The selected report row; 0 when none.
    int ligneSelectionnee() const;
    // A new active report titled with its own folder: directly below the selected
    // report row, or at the end when none is selected.
    void insererRapport(const QString& dossier);
    // Remove and Remove all enabled exactly when report rows exist.
    void activerSuppression();

    // The dialog of the Add button while it is open (else null).
    QDialog* dialogueAjout() const { return ajout_; }
    // Whether a Go To scan runs: the editor cannot be closed meanwhile.
    bool occupe() const { return occupe_; }

    // Row data of a report row: whether it is active.
    static constexpr int kActif = 1;

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* evenement) override;

private:
    void ajouterLigne(int ligne, const EntreeListeTableaux& e);
    void marquerAbsent(int ligne);
    void selectionnerLigne(int ligne);
    void majMonterDescendre(int ligne);
    void aucuneSelection();
    bool actif(int ligne) const;
    void occuper(bool oui);

    frmVardolinDocsOffice& principale_;
    QDialog* ajout_ = nullptr;
    bool occupe_ = false;
    int ligneTitre_ = 0; // the row whose title the title box shows
    QList<bool> etatsAvantOccupation_;
};
