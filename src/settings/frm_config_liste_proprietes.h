// The displayed-properties dialog: one check box for each property the grid
// can show, on seven tabs, with the user-defined rows; equivalent boxes of the
// different tabs tick and untick together. OK stores the choice in one write,
// rebuilds the grid's columns and tells the main window to list its folder
// again (the window's dialogues.ListeProprietesValidee).
#pragma once

#include "settings/c_tooltip.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <array>
#include <memory>

class ContexteFenetre;

class frmConfigListeProprietes : public QDialog {
    Q_OBJECT
public:
    explicit frmConfigListeProprietes(ContexteFenetre& principale, QWidget* parent = nullptr);
    ~frmConfigListeProprietes() override;

    QTabBar* TabStripProps = nullptr;
    std::array<QGroupBox*, 8> FrameProperties{};   // 1 to 7
    std::array<QCheckBox*, 14> chkPerso{};
    std::array<QLineEdit*, 14> txtPerso{};
    QLabel* lblCommentairesMacintosh = nullptr;
    QLabel* lblLegende1 = nullptr;
    QLabel* lblLegende2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnuler = nullptr;

    // The property box of that name (chkAuteur, chkXMPpdfTitle, ...); nullptr
    // for an unknown name.
    QCheckBox* caseNommee(const QString& nom) const;
    // The tooltip window of the boxes with two or more equivalents.
    cTooltip* InfoBullesProprietes() const { return infoBulles_.get(); }

    void Form_Load();
    void TabStripProps_Click();
    void chkPerso_Click(int index);
    void cmdOK_Click();
    void cmdAnnuler_Click();

protected:
    // Ctrl+Tab and Ctrl+PgDown show the next tab, Ctrl+Shift+Tab and Ctrl+PgUp
    // the previous one, going round, as in any tabbed dialog.
    void keyPressEvent(QKeyEvent* evenement) override;

private:
    void construire();
    // A box with equivalents changed: its whole group takes its state.
    void equivalent_Click(QCheckBox* membre);
    void colorerNom(int index);

    ContexteFenetre& principale_;
    QWidget* pages_ = nullptr;   // holds the seven frames at one place
    QHash<QString, QCheckBox*> cases_;
    std::unique_ptr<cTooltip> infoBulles_;
};

// Shows the dialog modally over the main window (the launcher of its menu item).
void ouvrirConfigListeProprietes(ContexteFenetre& principale);
