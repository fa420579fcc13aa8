// The column order of reports: one entry per report position, showing the
// grid column printed there (as stored: a column may come twice and another
// not at all), moved up and down or put back in the grid's order. OK stores
// section Columns and, once it is written, the report order in memory; the
// grid keeps its own order.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

class frmColonnesHTML : public QDialog {
    Q_OBJECT
public:
    // `legendes`: the grid's captions, column by column. `OrdreColonnes`: the
    // report order, changed by OK; an order that does not fit the columns starts
    // as the grid's order.
    frmColonnesHTML(const QStringList& legendes, QList<int>& OrdreColonnes, QString fichierINI,
                    QWidget* parent = nullptr);

    QLabel* lblColonnes = nullptr;
    QListWidget* lstColonnes = nullptr;
    QLabel* lblColonneEnCours = nullptr;
    QPushButton* cmdMonter = nullptr;
    QPushButton* cmdDescendre = nullptr;
    QPushButton* cmdSupprimerOrdre = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnuler = nullptr;

    // The grid column of each entry, top to bottom.
    QList<int> ordreListe() const;
    // The selected entry; -1 when none is.
    int entreeSelectionnee() const;

    void Form_Load();
    void lstColonnes_Click();
    void cmdMonter_Click();
    void cmdDescendre_Click();
    void cmdSupprimerOrdre_Click();
    void cmdOK_Click();
    void cmdAnnuler_Click();

private:
    void remplir(const QList<int>& ordre);
    void echanger(int k, int autre);

    QStringList legendes_;
    QList<int>& ordre_;
    QString fichierINI_;
};
