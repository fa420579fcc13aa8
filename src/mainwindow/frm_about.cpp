/*
 * Builds the About dialog in code: a credit label, an underlined link label and a default OK
 * button, stacked vertically. Form_Load fills the texts in the current language. The link shows
 * only when adresseSite finds the guide file. Clicks on the link reach lblLink_Click through the
 * dialog's event filter, because a QLabel has no click signal.
 */
#include "mainwindow/frm_about.h"

#include "config/programme.h"
#include "config/textes_interface.h"
#include "windowcontext/legende_fenetre.h"
#include "config/ouverture_documents.h"
#include "mainwindow/menus_principal.h"
#include "platform/native_path.h"
#include "platform/shell.h"

#include <QMouseEvent>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    lblCredit = new QLabel(this);
    lblCredit->setObjectName(QStringLiteral("lblCredit"));
    lblCredit->setTextFormat(Qt::PlainText);
    lblCredit->setAlignment(Qt::AlignCenter);
    lblLink = new QLabel(this);
    lblLink->setObjectName(QStringLiteral("lblLink"));
    lblLink->setTextFormat(Qt::PlainText);
    lblLink->setAlignment(Qt::AlignCenter);
    lblLink->setCursor(Qt::PointingHandCursor);
    QFont lien = lblLink->font();
    lien.setUnderline(true);
    lblLink->setFont(lien);
    lblLink->setForegroundRole(QPalette::Link);
    // The dialog watches the label's events so that a left-button release acts as a click.
    lblLink->installEventFilter(this);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);

    auto* mise = new QVBoxLayout(this);
    mise->addWidget(lblCredit);
    mise->addWidget(lblLink);
    mise->addWidget(cmdOK, 0, Qt::AlignHCenter);

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    Form_Load();
}

QString frmAbout::adresseSite()
{
    // The program's own guide, where the help command finds it; none when it
    // is nowhere.
    const QString chemin = cheminAide();
    // An empty path is turned down before the file test. A path to anything but a regular file
    // also gives an empty string, and that hides the link.
    return !chemin.isEmpty() && nativepath::isRegularFile(chemin) ? chemin : QString();
}

void frmAbout::Form_Load()
{
    // A window title shows the ampersand of the menu caption as it is.
    setWindowTitle(TexteMain(41));
    cmdOK->setText(TexteConfiguration(3));
    lblCredit->setText(TitreProgramme() + u' ' + VersionProgramme() + QStringLiteral(" - Files Orlenwick\n")
                       + texteAffiche(TexteMain(77)) + u'\n' + texteAffiche(TexteMain(78)));
    const QString guide = adresseSite();
    lblLink->setText(nativepath::shown(guide));
    lblLink->setVisible(!guide.isEmpty());
}

void frmAbout::cmdOK_Click()
{
    accept();
}

void frmAbout::lblLink_Click()
{
    // The guide is looked up again at click time, so one removed since the dialog opened is not
    // opened.
    const QString guide = adresseSite();
    if (!guide.isEmpty())
        OuvrirDocument(guide);
}

bool frmAbout::eventFilter(QObject* objet, QEvent* evenement)
{
    if (objet == lblLink && evenement->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(evenement)->button() == Qt::LeftButton) {
        lblLink_Click();
        // The release is consumed, so the label does nothing more with it.
        return true;
    }
    return QDialog::eventFilter(objet, evenement);
}
