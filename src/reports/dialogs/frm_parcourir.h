// The image browser of the HTML options: a drive list, a folder list and the GIF
// and JPEG files of the folder, with a preview of the highlighted file fitted
// into its square. OK gives the chosen path back to the options dialog, which
// puts it in its text box; nothing else changes until that dialog's OK.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <optional>

class DriveList;
class FolderBrowser;
class FolderList;

class frmParcourir : public QDialog {
    Q_OBJECT
public:
    // Side of the preview square, in twips.
    static constexpr int kCoteApercu = 2490;

    // `type`: 1 main header image, 2 background image, 3 image before each
    // report, any other the main footer image. `chemin`: the current text of the
    // matching text box (possibly empty).
    frmParcourir(int type, const QString& chemin, QWidget* parent = nullptr);

    FolderBrowser* navigateur = nullptr;
    DriveList* Lecteurs = nullptr;
    FolderList* Chemins = nullptr;
    QLabel* lblImage = nullptr;
    QListWidget* File1 = nullptr;
    QLabel* lblFondImage = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lblErreurImage = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnuler = nullptr;

    // The path OK chose; no value before OK or when OK chose nothing.
    const std::optional<QString>& cheminChoisi() const { return cheminChoisi_; }
    // The folder whose files File1 lists.
    QString dossierFichiers() const { return dossierFichiers_; }

    void Form_Load(int type, const QString& chemin);
    void Chemins_Change();
    void File1_Click();
    void cmdOK_Click();
    void cmdAnnuler_Click();

private:
    std::optional<QString> cheminChoisi_;
    QString dossierFichiers_;
};
