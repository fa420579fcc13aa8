// The report-set editor: the whole set in a grid (active, folder, title), to
// reorder, retitle, activate, remove and add reports, and to go to a report's
// folder in the main window. It edits only its own grid; OK writes the set back
// to the main window's lists and to the reports-list file, Cancel discards it.
#pragma once

#include "config/configuration_files.h"
#include "reports/dialogs/frm_ajouter_tableau.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class FlexGrid;
class ContexteFenetre;

class frmEnsembleTableaux : public QDialog, public RapportsEdites {
    Q_OBJECT
public:
    explicit frmEnsembleTableaux(ContexteFenetre& principale, QWidget* parent = nullptr);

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
    QList<EntreeListeTableaux> rapports() const override;
    bool contientRapport(const QString& dossier) const override;
    int ligneSelectionnee() const override;
    void insererRapport(const QString& dossier) override;
    void activerSuppression() override;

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

    ContexteFenetre& principale_;
    QDialog* ajout_ = nullptr;
    bool occupe_ = false;
    int ligneTitre_ = 0; // the row whose title the title box shows
    QList<bool> etatsAvantOccupation_;
};
