// The About box: the program's name and version, what it does, and a link to
// its user's guide (none when the guide is nowhere to be found).
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>


class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QPushButton* cmdOK = nullptr;
    QLabel* lblLink = nullptr;
    QLabel* lblCredit = nullptr;

    // The user's guide the link opens, as the help command finds it; empty
    // when no folder holds it.
    static QString adresseSite();

    void Form_Load();
    void cmdOK_Click();
    void lblLink_Click();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
};
