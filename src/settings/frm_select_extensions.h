// The file selection dialog: files by the kinds of metadata gathered, by two
// extension lists, or all files; and whether hidden files are listed. OK
// stores its keys in one write and closes the dialog accepted, which
// tells the main window to list its folder again.
#pragma once

#include "config/etat_configuration.h"
#include "config/selection_fichiers.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>

class frmSelectExtensions : public QDialog {
    Q_OBJECT
public:
    // Shows and stores the selection of `configuration`, which OK changes
    // once the file holds it.
    explicit frmSelectExtensions(EtatConfiguration& configuration, QWidget* parent = nullptr);

    std::array<QRadioButton*, 3> optExtensions{};
    QCheckBox* chkInclureOffice = nullptr;
    QCheckBox* chkInclureOO = nullptr;
    QCheckBox* chkInclureHTML = nullptr;
    QCheckBox* chkInclurePDF = nullptr;
    QCheckBox* chkInclureJPEG = nullptr;
    QCheckBox* chkInclureXMP = nullptr;
    QLabel* lblExtensions = nullptr;
    QLineEdit* txtExtensions = nullptr;
    QLabel* lblExtensionsExcluded = nullptr;
    QLineEdit* txtExtensionsExcluded = nullptr;
    QCheckBox* chkInclureCaches = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnuler = nullptr;

    void Form_Load();
    void optExtensions_Click(int index);
    void cmdOK_Click();
    void cmdAnnuler_Click();

private:
    std::array<QCheckBox*, 6> genres() const;
    selectionfichiers::Saisie saisie() const;

    EtatConfiguration& configuration_;
};

// Shows the dialog modally over a window (the launcher of its menu item);
// true when OK stored a new selection.
bool ouvrirSelectExtensions(EtatConfiguration& configuration, QWidget* parent);
