/*
 * A picker for an image file: each path change of the folder navigator refills File1 with the
 * folder's image files, keeping each file's stored name beside the text shown. Highlighting an
 * entry loads a preview, fitted to the width of the square, into Image1, which sits inside
 * lblFondImage. The constructor first lists the process's current folder, then Form_Load may move
 * to the folder of the given path and highlight its file. OK keeps the joined path only for a file
 * with a nonzero size; otherwise it rejects.
 */
#include "reports/dialogs/frm_parcourir.h"

#include "reports/dialogs/controles_dialogue.h"

#include "config/textes_interface.h"
#include "platform/folder_enumeration.h"
#include "platform/native_path.h"
#include "platform/widgets/dialog_controls.h"
#include "platform/widgets/drive_list.h"
#include "platform/widgets/folder_browser.h"
#include "platform/widgets/folder_list.h"
#include "platform/widgets/vb_units.h"
#include "reports/mise_en_page_html.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// The name an entry of File1 stands for, its bytes kept.
constexpr int kRoleNom = Qt::UserRole;

// Returns the stored name, not the shown text, so joined paths keep the original bytes even where
// the shown text replaced characters.
QString nomFichier(const QListWidgetItem* entree)
{
    return entree->data(kRoleNom).toString();
}

} // namespace

frmParcourir::frmParcourir(int type, const QString& chemin, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmParcourir"));
    navigateur = controles::navigateurDossiers(this);
    Lecteurs = navigateur->drives();
    Chemins = navigateur->folders();

    // Twips to pixels at the horizontal logical DPI, at 1440 twips per inch: 2490 twips at 96 DPI
    // give 2490 × 96 / 1440 = 166 pixels a side.
    const int cote = vbunits::twipsToPixels(kCoteApercu, logicalDpiX());
    lblFondImage = dialogcontrols::named<QLabel>(this, QStringLiteral("lblFondImage"));
    lblFondImage->setFixedSize(cote, cote);
    lblFondImage->setAutoFillBackground(true);
    lblFondImage->setBackgroundRole(QPalette::Light);
    // Image1 and lblErreurImage are children of the square, both placed at 0,0 and hidden until a
    // preview or an error needs them.
    Image1 = dialogcontrols::named<QLabel>(lblFondImage, QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setGeometry(0, 0, cote, cote);
    Image1->hide();
    lblErreurImage = dialogcontrols::plainLabel(lblFondImage, QStringLiteral("lblErreurImage"));
    lblErreurImage->setAlignment(Qt::AlignCenter);
    lblErreurImage->setWordWrap(true);
    lblErreurImage->setStyleSheet(QStringLiteral("color: rgb(192, 64, 0)"));
    lblErreurImage->setGeometry(0, 0, cote, cote);
    lblErreurImage->hide();

    lblImage = dialogcontrols::plainLabel(this, QStringLiteral("lblImage"));
    File1 = dialogcontrols::named<QListWidget>(this, QStringLiteral("File1"));
    // Fills cmdOK and cmdAnnuler, which the connections below use.
    QHBoxLayout* boutons = controles::boutonsOKAnnuler(this, cmdOK, cmdAnnuler);

    auto* haut = new QHBoxLayout;
    haut->addWidget(navigateur, 1);
    haut->addWidget(lblFondImage, 0, Qt::AlignTop);
    auto* mise = new QVBoxLayout(this);
    mise->addLayout(haut);
    mise->addWidget(lblImage);
    mise->addWidget(File1, 1);
    mise->addLayout(boutons);
    resize(520, 480);

    connect(navigateur, &FolderBrowser::pathChanged, this, &frmParcourir::Chemins_Change);
    connect(File1, &QListWidget::currentRowChanged, this, &frmParcourir::File1_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmParcourir::cmdOK_Click);
    connect(cmdAnnuler, &QPushButton::clicked, this, &frmParcourir::cmdAnnuler_Click);

    // The lists start on the process's current folder.
    navigateur->setPath(QDir::currentPath());
    // Called directly so that File1 and dossierFichiers_ are filled even if setPath emitted no
    // pathChanged.
    Chemins_Change();
    // Runs after the list is filled, because it looks for the given file among File1's entries.
    Form_Load(type, chemin);
}

void frmParcourir::Form_Load(int type, const QString& chemin)
{
    lblImage->setText(TexteHTML(57));
    lblErreurImage->setText(TexteHTML(62));
    cmdOK->setText(TexteConfiguration(3));
    cmdAnnuler->setText(TexteConfiguration(5));
    // Only the title depends on the type; any value other than 1 to 3 gets the footer title.
    switch (type) {
    case 1: setWindowTitle(TexteHTML(58)); break;
    case 2: setWindowTitle(TexteHTML(59)); break;
    case 3: setWindowTitle(TexteHTML(60)); break;
    default: setWindowTitle(TexteHTML(61)); break;
    }
    if (chemin.isEmpty())
        return;
    // The error shows only when no size can be read; an empty file gives a size of 0 and leaves it
    // hidden.
    lblErreurImage->setVisible(!nativepath::regularFileSize(chemin));
    // A path that cannot be split stops here, and the lists stay on the current folder.
    const std::optional<CheminSepare> parties = separerChemin(chemin);
    if (!parties)
        return;
    // A folder that is gone leaves the lists where they are.
    navigateur->setPath(parties->dossier);
    // Compares the stored names exactly, so only an entry with the same bytes is highlighted.
    for (int i = 0; i < File1->count(); ++i) {
        if (nomFichier(File1->item(i)) == parties->nom) {
            File1->setCurrentRow(i); // previews it
            break;
        }
    }
}

void frmParcourir::Chemins_Change()
{
    dossierFichiers_ = navigateur->path();
    File1->clear();
    // Each entry shows its name (U+FFFD where it is not UTF-8) and keeps its bytes.
    for (const QString& nom : fichiersImages(dossierFichiers_)) {
        auto* entree = new QListWidgetItem(nativepath::shown(nom), File1);
        entree->setData(kRoleNom, nom);
    }
}

void frmParcourir::File1_Click()
{
    // Both are hidden first, so a failed load leaves the square empty rather than showing the
    // previous file.
    lblErreurImage->hide();
    Image1->hide();
    const QListWidgetItem* entree = File1->currentItem();
    if (!entree)
        return;
    // The square's width bounds the preview; a null image means nothing is shown.
    const QImage image = lireApercu(folderenum::joinPath(dossierFichiers_, nomFichier(entree)), lblFondImage->width());
    if (image.isNull())
        return;
    Image1->setPixmap(QPixmap::fromImage(image));
    // The label takes the image's own size, so a smaller preview sits at the top left instead of
    // being stretched over the square.
    Image1->setGeometry(0, 0, image.width(), image.height());
    Image1->show();
}

void frmParcourir::cmdOK_Click()
{
    if (const QListWidgetItem* entree = File1->currentItem()) {
        const QString chemin = folderenum::joinPath(dossierFichiers_, nomFichier(entree));
        // An empty file, or one that cannot be measured, is no image.
        if (nativepath::regularFileSize(chemin).value_or(0) != 0) {
            cheminChoisi_ = chemin;
            accept();
            return;
        }
    }
    // Reached with no current entry or an empty file, so cheminChoisi_ keeps no value.
    reject();
}

void frmParcourir::cmdAnnuler_Click()
{
    reject();
}
