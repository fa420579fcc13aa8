// The configuration chooser: makes another named configuration current,
// creates one under a new name, or moves one to the trash. A switch is
// recorded in ChoixConfiguration.ini and loaded into the main window before
// the dialog closes; the main window then lists the folder of its folder
// label again.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

class ContexteFenetre;

class frmChoixFichierINI : public QDialog {
    Q_OBJECT
public:
    explicit frmChoixFichierINI(ContexteFenetre& principale, QWidget* parent = nullptr);

    QLabel* lblNomFichierINI = nullptr;
    // The name field and, always shown beneath it, the list of configurations.
    QLineEdit* lstNomFichierINI = nullptr;
    QListWidget* lstNomFichierINIListe = nullptr;
    QLabel* lblDisplayedDirectory = nullptr;
    QLabel* lblErrNomFichierINI = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSupprimer = nullptr;
    QPushButton* cmdAnnuler = nullptr;

    void Form_Load();
    void lstNomFichierINI_Change();
    void lstNomFichierINI_Click();
    void lstNomFichierINI_DblClick();
    void cmdOK_Click();
    void cmdSupprimer_Click();
    void cmdAnnuler_Click();

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    // Makes a configuration current and loads it into the main window.
    void basculer(const QString& nom, bool nouvelle);
    void montrerErreur(const QString& texte, const QColor& couleur);

    ContexteFenetre& principale_;
    QString dossier_;
};

// Shows the dialog modally over the main window (the launcher of its menu item
// and of the configuration button).
void ouvrirChoixFichierINI(ContexteFenetre& principale);
