/*
 * A folder picker: each path change of the navigator shows the path in lblDossier. Form_Load
 * starts at the given folder, or at the program's folder when that folder does not exist, then
 * widens the dialog to fit its title. OK keeps the navigator's path itself, not the label's text,
 * and accepts. Cancel rejects and leaves dossierChoisi_ empty.
 */
#include "reports/dialogs/frm_path_liste_tableaux.h"

#include "reports/dialogs/controles_dialogue.h"

#include "config/textes_interface.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "platform/widgets/dialog_controls.h"
#include "platform/widgets/drive_list.h"
#include "platform/widgets/folder_browser.h"
#include "platform/widgets/folder_list.h"

#include <QApplication>
#include <algorithm>
#include <QFontMetrics>
#include <QScreen>
#include <QHBoxLayout>
#include <QVBoxLayout>

frmPathListeTableaux::frmPathListeTableaux(const QString& dossier, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPathListeTableaux"));
    navigateur = controles::navigateurDossiers(this);
    Lecteurs = navigateur->drives();
    Chemins = navigateur->folders();
    lblDossier = dialogcontrols::plainLabel(this, QStringLiteral("lblDossier"), dialogcontrols::Wrap::Yes);
    // Keeps room for three lines of the wrapped path, so a long path does not resize the dialog.
    lblDossier->setMinimumHeight(3 * fontMetrics().height());
    lblDossier->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QHBoxLayout* boutons = controles::boutonsOKAnnuler(this, cmdOK, cmdAnnuler);
    auto* mise = new QVBoxLayout(this);
    mise->addWidget(navigateur, 1);
    mise->addWidget(lblDossier);
    mise->addLayout(boutons);
    resize(340, 360);

    connect(navigateur, &FolderBrowser::pathChanged, this, &frmPathListeTableaux::Chemins_Change);
    connect(cmdOK, &QPushButton::clicked, this, &frmPathListeTableaux::cmdOK_Click);
    connect(cmdAnnuler, &QPushButton::clicked, this, &frmPathListeTableaux::cmdAnnuler_Click);
    Form_Load(dossier);
}

void frmPathListeTableaux::Form_Load(const QString& dossier)
{
    setWindowTitle(TexteHTML(56));
    cmdOK->setText(TexteConfiguration(3));
    cmdAnnuler->setText(TexteConfiguration(5));
    // A folder that no longer exists gives the program's folder.
    const QString depart = nativepath::isDirectory(dossier) ? dossier : programFolder();
    navigateur->setPath(depart);
    // Called directly so that the label has text even if setPath emitted no pathChanged.
    Chemins_Change();
    // Runs after setWindowTitle, because the width is measured from the title's text.
    ajusterLargeur();
}

void frmPathListeTableaux::ajusterLargeur()
{
    // Wide enough for the whole title in the title bar: its text in the
    // title-bar font with room for the window manager's icon and buttons,
    // never wider than the screen leaves.
    QFont police = QApplication::font("QMdiSubWindowTitleBar");
    police.setBold(true);
    // The title's advance plus 160 pixels for the icon and buttons: a title 200 pixels wide needs
    // 360.
    const int titre = QFontMetrics(police).horizontalAdvance(windowTitle()) + 160;
    // The largest of the current width, the title's width and the layout's minimum, then capped to
    // the screen's available width.
    int largeur = std::max({width(), titre, minimumSizeHint().width()});
    if (const QScreen* ecran = screen())
        largeur = std::min(largeur, ecran->availableGeometry().width());
    // The minimum never exceeds the capped width: a 360-pixel title on a 300-pixel screen gives
    // 300 for both.
    setMinimumWidth(std::min(titre, largeur));
    resize(largeur, height());
}

void frmPathListeTableaux::Chemins_Change()
{
    lblDossier->setText(nativepath::shown(navigateur->path()));
}

void frmPathListeTableaux::cmdOK_Click()
{
    // The folder with its bytes; the label only shows it.
    dossierChoisi_ = navigateur->path();
    accept();
}

void frmPathListeTableaux::cmdAnnuler_Click()
{
    reject();
}
