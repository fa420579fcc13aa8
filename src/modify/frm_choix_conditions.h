// The condition-set chooser of the batch modification dialog: makes another
// named set (C.prp in the program folder) current, creates one by a new name,
// or removes one (to the trash).
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

class LignesConditions;

class frmChoixConditions : public QDialog {
    Q_OBJECT
public:
    explicit frmChoixConditions(LignesConditions& frm, QWidget* parent = nullptr);

    QLabel* lblNomFichierConditions = nullptr;
    // The simple combo box: its name field and the list always shown beneath it.
    QLineEdit* txtNomFichierConditions = nullptr;
    QListWidget* lstNomFichierConditions = nullptr;
    QLabel* lblErrNomFichierConditions = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSupprimer = nullptr;
    QPushButton* cmdAnnuler = nullptr;

    void Form_Load();
    void lstNomFichierConditions_Change();
    void lstNomFichierConditions_DblClick();
    void cmdOK_Click();
    void cmdSupprimer_Click();
    void cmdAnnuler_Click();

private:
    // An entry picked in the list: its name goes into the name field.
    void entreeChoisie();
    // Makes `nom` the current set and puts its file into the rows: the rows are
    // emptied first and filled from what was read; true when the whole file was read.
    bool chargerJeu(const QString& nom);
    void rendreCourant(const QString& nom);

    LignesConditions& frm_;
};
