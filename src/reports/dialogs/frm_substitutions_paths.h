// The path substitutions: ordered pairs of a path prefix and the text that
// replaces it when a report turns a file's path into a link. The dialog works on
// its own grid; OK writes the substitutions file and, once it is written, the
// main window's two lists. Cancel changes nothing.
#pragma once

#include "config/configuration_files.h"
#include "config/liste_cachee.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class FlexGrid;

class frmSubstitutionsPaths : public QDialog {
    Q_OBJECT
public:
    // Edits the pairs held in `lstPaths` and `lstSubstitutions`, stored in
    // `fichierSubstitutions`.
    frmSubstitutionsPaths(ListeCachee& lstPaths, ListeCachee& lstSubstitutions,
                          QString fichierSubstitutions, QWidget* parent = nullptr);

    FlexGrid* gridPaths = nullptr;
    QLabel* lblPath = nullptr;
    QLineEdit* txtPath = nullptr;
    QLabel* lblExemplePath = nullptr;
    QLabel* lblSubstitution = nullptr;
    QLineEdit* txtSubstitution = nullptr;
    QLabel* lblExempleSubstitution = nullptr;
    QPushButton* cmdAjouter = nullptr;
    QPushButton* cmdModifier = nullptr;
    QPushButton* cmdSupprimer = nullptr;
    QPushButton* cmdSupprimerTout = nullptr;
    QPushButton* cmdMonter = nullptr;
    QPushButton* cmdDescendre = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnuler = nullptr;

    // The pairs of the grid, first to last.
    QList<Substitution> paires() const;
    // The selected pair's grid row; 0 when no pair is selected.
    int ligneSelectionnee() const;

    void Form_Load();
    void gridPaths_MouseDown();
    void gridPaths_Click();
    void cmdAjouter_Click();
    void cmdModifier_Click();
    void cmdMonter_Click();
    void cmdDescendre_Click();
    void cmdSupprimer_Click();
    void cmdSupprimerTout_Click();
    void cmdOK_Click();
    void cmdAnnuler_Click();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void partagerLargeur();   // both columns share the grid's width
    int lignesPaires() const; // pair rows in the grid
    void deplacer(int decalage);
    void trierParColonne(int colonne);

    ListeCachee& lstPaths_;
    ListeCachee& lstSubstitutions_;
    QString fichier_;
};
