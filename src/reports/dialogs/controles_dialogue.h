// Pieces the report layout dialogs build alike: a named plain-text label, the
// OK and Cancel buttons on a row of their own, and a folder browser whose drive
// and folder lists carry the names Lecteurs and Chemins.
#pragma once

#include "platform/widgets/drive_list.h"
#include "platform/widgets/folder_browser.h"
#include "platform/widgets/folder_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace controles {

// A label showing its text as it is (file names and language texts).
inline QLabel* etiquette(QWidget* parent, const char* nom)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(nom));
    l->setTextFormat(Qt::PlainText);
    return l;
}

// cmdOK (the default button) and cmdAnnuler, created in that order, and the
// row that puts them at the right.
inline QHBoxLayout* boutonsOKAnnuler(QWidget* parent, QPushButton*& cmdOK, QPushButton*& cmdAnnuler)
{
    cmdOK = new QPushButton(parent);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdAnnuler = new QPushButton(parent);
    cmdAnnuler->setObjectName(QStringLiteral("cmdAnnuler"));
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
