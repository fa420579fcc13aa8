// The condition editor of one row of the batch modification dialog: no
// condition, the current value is empty, equals a text or differs from it.
// Confirming stores the row's condition and saves the whole condition set.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <array>

class LignesConditions;
class ZoneValeur;

class frmCondition : public QDialog {
    Q_OBJECT
public:
    // Edits the row frm.ligneConditionEditee().
    explicit frmCondition(LignesConditions& frm, QWidget* parent = nullptr);

    QLabel* lblPropriete = nullptr;
    std::array<QRadioButton*, 4> optCondition{};
    ZoneValeur* txtCondition = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnuler = nullptr;

    void Form_Load();
    void optCondition_Click(int index);
    void cmdOK_Click();
    void cmdAnnuler_Click();

private:
    LignesConditions& frm_;
    int ligne_ = 0;
};
