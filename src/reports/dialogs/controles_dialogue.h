// Pieces the report layout dialogs build alike: the OK and Cancel buttons on a
// row of their own, and a folder browser whose drive and folder lists carry the
// names Lecteurs and Chemins.
#pragma once

#include "platform/widgets/dialog_controls.h"
#include "platform/widgets/drive_list.h"
#include "platform/widgets/folder_browser.h"
#include "platform/widgets/folder_list.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace controles {

// cmdOK (the default button) and cmdAnnuler, created in that order, and the
// row that puts them at the right.
inline QHBoxLayout* boutonsOKAnnuler(QWidget* parent, QPushButton*& cmdOK, QPushButton*& cmdAnnuler)
{
    cmdOK = dialogcontrols::defaultButton(parent, QStringLiteral("cmdOK"));
    cmdAnnuler = dialogcontrols::named<QPushButton>(parent, QStringLiteral("cmdAnnuler"));
    auto* rangee = new QHBoxLayout;
    rangee->addStretch();
    rangee->addWidget(cmdOK);
    rangee->addWidget(cmdAnnuler);
    return rangee;
}

// The drive and folder lists, without the file-system name these dialogs do
// not show.
inline FolderBrowser* navigateurDossiers(QWidget* parent)
{
    auto* navigateur = new FolderBrowser(parent);
    navigateur->drives()->setObjectName(QStringLiteral("Lecteurs"));
    navigateur->folders()->setObjectName(QStringLiteral("Chemins"));
    navigateur->fileSystemLabel()->hide();
    return navigateur;
}

} // namespace controles
