/*
 * The Add dialog of the report-set editor reaches the editor only through RapportsEdites, so every
 * addition lands at once in the editor's grid. Form_Load starts the folder browser on the selected
 * report's folder or on the main window's folder, and each path change refreshes the folder label.
 * OK adds the chosen folder alone. With the sub-folders box checked, it lists every folder below
 * it, asks the user, drops those already in the set and inserts the rest. While the listing runs,
 * enListe_ makes OK, Cancel, Escape and the close box do nothing, because the lister lets the
 * event loop run.
 */
#include "reports/dialogs/frm_ajouter_tableau.h"

#include "config/programme.h"
#include "config/textes_interface.h"
#include "windowcontext/contexte_fenetre.h"
#include "platform/folder_enumeration.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/widgets/dialog_controls.h"
#include "platform/widgets/drive_list.h"
#include "platform/widgets/folder_browser.h"
#include "platform/widgets/folder_list.h"
#include "reports/ensemble_tableaux.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>

frmAjouterTableau::frmAjouterTableau(RapportsEdites& editeur, ContexteFenetre& principale, QWidget* parent)
    : QDialog(parent), editeur_(editeur), principale_(principale)
{
    setObjectName(QStringLiteral("frmAjouterTableau"));
    setModal(true);

    navigateur = new FolderBrowser(this);
    navigateur->setObjectName(QStringLiteral("navigateur"));
    Lecteurs = navigateur->drives();
    Chemins = navigateur->folders();
    // The browser's folder list sets the dialog's minimum size.
    Chemins->setMinimumSize(380, 220);
    using namespace dialogcontrols;
    lblDossier = plainLabel(this, QStringLiteral("lblDossier"), Wrap::Yes);
    chkSousDossiers = named<QCheckBox>(this, QStringLiteral("chkSousDossiers"));
    cmdOK = defaultButton(this, QStringLiteral("cmdOK"));
    cmdAnnuler = button(this, QStringLiteral("cmdAnnuler"));
    lblStatus = plainLabel(this, QStringLiteral("lblStatus"));

    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(cmdOK);
    boutons->addWidget(cmdAnnuler);
    auto* mise = new QVBoxLayout(this);
    mise->addWidget(navigateur, 1);
    mise->addWidget(lblDossier);
    mise->addWidget(chkSousDossiers);
    mise->addWidget(lblStatus);
    mise->addLayout(boutons);

    chainTabOrder({Lecteurs, Chemins, chkSousDossiers, cmdOK, cmdAnnuler});

    connect(navigateur, &FolderBrowser::pathChanged, this, &frmAjouterTableau::Chemins_Change);
    connect(cmdOK, &QPushButton::clicked, this, &frmAjouterTableau::cmdOK_Click);
    connect(cmdAnnuler, &QPushButton::clicked, this, &frmAjouterTableau::cmdAnnuler_Click);

    // Runs last, once every widget exists and the path signal is connected.
    Form_Load();
}

void frmAjouterTableau::Form_Load()
{
    setWindowTitle(TexteList(18));
    cmdOK->setText(TexteList(19));
    chkSousDossiers->setText(TexteList(20));
    cmdAnnuler->setText(TexteList(21));
    // The selected report's folder, else the folder the main window shows.
    const QList<EntreeListeTableaux> rapports = editeur_.rapports();
    // Rows are numbered as in the editor's grid, where row 0 holds the captions, so row s is
    // rapports()[s - 1]. With s = 2, the second report's folder is used; value() yields an empty
    // entry for an index out of range.
    const int s = editeur_.ligneSelectionnee();
    const QString depart = s >= 1 ? rapports.value(s - 1).dossier : principale_.dossierAffiche();
    // A start folder that is gone leaves the lists on its drive: that drive's
    // folder is shown, never an empty list.
    navigateur->setPathOrItsDrive(depart);
    // Called directly, so the label shows the start folder whatever signals the browser emits
    // while it is set.
    Chemins_Change();
}

void frmAjouterTableau::Chemins_Change()
{
    lblDossier->setText(nativepath::shown(navigateur->path()));
}

void frmAjouterTableau::cmdOK_Click()
{
    // A click that arrives while the listing yields to the event loop is ignored.
    if (enListe_)
        return;
    const QString dossier = navigateur->path();
    if (!chkSousDossiers->isChecked()) {
        // An empty path inserts nothing but still refreshes Remove and Remove all.
        if (!dossier.isEmpty()) {
            // Exact text comparison: the same folder spelt differently counts as new.
            if (editeur_.contientRapport(dossier)) {
                interaction().inform(TitreMessages(), TexteList(29), Interaction::Icon::Warning);
                return;
            }
            editeur_.insererRapport(dossier);
        }
        editeur_.activerSuppression();
        return;
    }
    ajouterAvecSousDossiers(dossier);
    editeur_.activerSuppression();
}

void frmAjouterTableau::ajouterAvecSousDossiers(const QString& dossier)
{
    lstNouveauxDossiers.Clear();
    // The chosen folder goes first, so it comes before its sub-folders. An empty or relative path
    // returns here: it stays alone in the list and nothing is inserted.
    lstNouveauxDossiers.AddItem(dossier);
    // Any absolute folder can be listed.
    if (dossier.isEmpty() || !QDir::isAbsolutePath(dossier))
        return;
    // A folder that is not a directory or cannot be listed shows its path, ending in '/', and adds
    // nothing.
    if (!nativepath::isDirectory(dossier) || !folderenum::canList(dossier)) {
        const QString montre = nativepath::shown(dossier);
        interaction().messageBox(QStringLiteral("Path is invalid"),
                                 montre.endsWith(QLatin1Char('/')) ? montre : montre + QLatin1Char('/'),
                                 Interaction::Icon::Information, Interaction::Buttons::Ok);
        return;
    }

    // The listing yields to the event loop: nothing else may start meanwhile.
    enListe_ = true;
    cmdOK->setEnabled(false);
    cmdAnnuler->setEnabled(false);
    // Paired with restoreOverrideCursor below; nothing between them returns early.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ListeurSousDossiers listeur;
    // Processing events keeps the window painted and the count moving, which is why enListe_
    // guards every way out of the dialog.
    listeur.ceder = [] { QCoreApplication::processEvents(); };
    // Shows the running count while the listing goes on.
    listeur.compte = [this](int n) { lblStatus->setText(QString::number(n)); };
    const QStringList trouves = listeur.lister(dossier);
    TotalDirs = listeur.TotalDirs;
    for (const QString& d : trouves)
        lstNouveauxDossiers.AddItem(d);
    // The count includes the chosen folder: 5 sub-folders found give "6".
    lblStatus->setText(QString::number(lstNouveauxDossiers.ListCount()) + QLatin1Char(' ') + TexteList(22));
    QApplication::restoreOverrideCursor();
    cmdOK->setEnabled(true);
    cmdAnnuler->setEnabled(true);
    enListe_ = false;

    // The question gives TotalDirs from the lister, not the list's count.
    const QString question = TexteList(23) + QStringLiteral("\r\n") + nativepath::shown(dossier) + QStringLiteral("\r\n") + TexteList(24)
                             + QLatin1Char(' ') + QString::number(TotalDirs) + QLatin1Char(' ') + TexteList(25);
    if (!interaction().askYesNo(TitreMessages(), question))
        return;
    // Removal runs from the end, so removing entry i never shifts an entry that is still to be
    // checked.
    for (qsizetype i = lstNouveauxDossiers.ListCount() - 1; i >= 0; --i)
        if (editeur_.contientRapport(lstNouveauxDossiers.List(i)))
            lstNouveauxDossiers.RemoveItem(i);
    // Every folder is already in the set: a message, and nothing is inserted.
    if (lstNouveauxDossiers.ListCount() == 0) {
        interaction().inform(TitreMessages(), TexteList(27));
        return;
    }
    // Each one goes through insererRapport. With a row selected, each lands directly below that
    // row while the selection stays put, so the new rows end up in reverse order. With no row
    // selected, they are appended in order.
    for (const QString& d : lstNouveauxDossiers.items())
        editeur_.insererRapport(d);
    lblStatus->setText(QString::number(lstNouveauxDossiers.ListCount()) + QLatin1Char(' ') + TexteList(26));
}

void frmAjouterTableau::cmdAnnuler_Click()
{
    reject();
}

void frmAjouterTableau::reject()
{
    // Escape and Cancel do nothing while a listing runs.
    if (enListe_)
        return;
    QDialog::reject();
}

void frmAjouterTableau::closeEvent(QCloseEvent* evenement)
{
    if (enListe_) {
        // The close box is refused during a listing.
        evenement->ignore();
        return;
    }
    QDialog::closeEvent(evenement);
}
