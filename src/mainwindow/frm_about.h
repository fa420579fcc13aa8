// The About box: the program's name and version, what it does, and a link to its web page.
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

    // The product's web page.
    static QString adresseSite();

    void Form_Load();
    void cmdOK_Click();
    void lblLink_Click();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
};
