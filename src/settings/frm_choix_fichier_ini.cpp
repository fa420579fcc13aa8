/*
 * Runs the configuration chooser. It stacks a name field on the list of configuration files found
 * in the program folder, above a label for the folder a chosen configuration records and a message
 * line. Picking in the list copies the name into the field. OK trims the name and then closes
 * unchanged, takes an existing configuration, or, after confirmation, creates an empty .ini file
 * for a new one. Delete moves the selected file to the trash and makes the first remaining entry
 * current. Every switch goes through basculer, which records the name and reloads the main
 * window's configuration, properties and grid columns.
 */
#include "settings/frm_choix_fichier_ini.h"

#include "config/choix_configurations.h"
#include "config/configuration_files.h"
#include "config/chemins_configuration.h"
#include "config/ini_access.h"
#include "config/messages_reglages.h"
#include "config/programme.h"
#include "config/textes_interface.h"
#include "windowcontext/contexte_fenetre.h"
#include "platform/file_operations.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "platform/vb_strings.h"
#include "platform/widgets/dialog_controls.h"
#include "platform/widgets/vb_units.h"
#include "settings/couleurs_controles.h"

#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

using namespace choixconfigurations;

namespace {

// Appended to a configuration name to give its file name, e.g. "Photos" gives "Photos.ini".
const QString kExtension = QStringLiteral(".ini");

void informer(const QString& texte)
{
    interaction().messageBox(TitreMessages(), texte, Interaction::Icon::Information, Interaction::Buttons::Ok);
}

// Any answer but Yes gives false.
bool demander(const QString& texte)
{
    return interaction().messageBox(TitreMessages(), texte, Interaction::Icon::Question,
                                    Interaction::Buttons::YesNo)
           == Interaction::Answer::Yes;
}

} // namespace

// dossier_ is fixed at construction, so listing, lookup, creation and deletion all work in the
// program folder.
frmChoixFichierINI::frmChoixFichierINI(ContexteFenetre& principale, QWidget* parent)
    : QDialog(parent), principale_(principale), dossier_(programFolder())
{
    setObjectName(QStringLiteral("frmChoixFichierINI"));
    setModal(true);
    setMinimumWidth(440);
    auto* principal = new QVBoxLayout(this);

    using namespace dialogcontrols;
    lblNomFichierINI = plainLabel(this, QStringLiteral("lblNomFichierINI"), Wrap::Yes);
    lstNomFichierINI = named<QLineEdit>(this, QStringLiteral("lstNomFichierINI"));
    lstNomFichierINIListe = named<QListWidget>(this, QStringLiteral("lstNomFichierINIListe"));
    lstNomFichierINIListe->setSelectionMode(QAbstractItemView::SingleSelection);
    lblDisplayedDirectory = plainLabel(this, QStringLiteral("lblDisplayedDirectory"), Wrap::Yes);
    lblErrNomFichierINI = plainLabel(this, QStringLiteral("lblErrNomFichierINI"), Wrap::Yes);
    lblNomFichierINI->setBuddy(lstNomFichierINI);
    // Two lines of height stay reserved, so the layout keeps the same room whether or not a
    // message shows.
    lblErrNomFichierINI->setMinimumHeight(lblErrNomFichierINI->fontMetrics().lineSpacing() * 2);
    lblErrNomFichierINI->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    principal->addWidget(lblNomFichierINI);
    principal->setSpacing(4);
    // Spacing 0 puts the list directly under the name field, so the pair reads as one control.
    auto* liste = new QVBoxLayout;
    liste->setSpacing(0);
    liste->addWidget(lstNomFichierINI);
    liste->addWidget(lstNomFichierINIListe, 1);
    principal->addLayout(liste, 1);
    principal->addWidget(lblDisplayedDirectory);
    principal->addWidget(lblErrNomFichierINI);

    auto* bas = new QHBoxLayout;
    cmdOK = defaultButton(this, QStringLiteral("cmdOK"));
    cmdSupprimer = button(this, QStringLiteral("cmdSupprimer"));
    cmdAnnuler = button(this, QStringLiteral("cmdAnnuler"));
    bas->addWidget(cmdOK);
    bas->addStretch(1);
    bas->addWidget(cmdSupprimer);
    bas->addStretch(1);
    bas->addWidget(cmdAnnuler);
    principal->addLayout(bas);
    chainTabOrder({lstNomFichierINI, lstNomFichierINIListe, cmdOK, cmdSupprimer, cmdAnnuler});

    // Fires on every setText call below and in the handlers, not only on typing.
    connect(lstNomFichierINI, &QLineEdit::textChanged, this, [this] { lstNomFichierINI_Change(); });
    // The name field follows what the user picks: a click (also on the entry
    // already chosen), a double click, a key that moves the choice; never the
    // focus coming into the list alone.
    connect(lstNomFichierINIListe, &QListWidget::itemSelectionChanged, this, [this] { lstNomFichierINI_Click(); });
    connect(lstNomFichierINIListe, &QListWidget::itemClicked, this, [this] { lstNomFichierINI_Click(); });
    connect(lstNomFichierINIListe, &QListWidget::itemDoubleClicked, this, [this] { lstNomFichierINI_DblClick(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdSupprimer, &QPushButton::clicked, this, [this] { cmdSupprimer_Click(); });
    connect(cmdAnnuler, &QPushButton::clicked, this, [this] { cmdAnnuler_Click(); });
    // Run last, once every control exists and every handler is connected, so filling the name
    // field already passes through lstNomFichierINI_Change.
    Form_Load();
}

void frmChoixFichierINI::Form_Load()
{
    lstNomFichierINI->setText(principale_.configuration.fichiers.NomConfiguration);
    lstNomFichierINIListe->clear();
    lstNomFichierINIListe->addItems(ListerConfigurations(dossier_));
    setWindowTitle(TexteConfiguration(1));
    lblNomFichierINI->setText(TexteConfiguration(2));
    lblDisplayedDirectory->setText(TexteConfiguration(11));
    cmdOK->setText(TexteConfiguration(3));
    cmdSupprimer->setText(TexteConfiguration(4));
    cmdAnnuler->setText(TexteConfiguration(5));
    // Cleared last: setting the name field above runs lstNomFichierINI_Change, whose message about
    // a stripped character would otherwise stay on screen.
    lblErrNomFichierINI->clear();
}

void frmChoixFichierINI::showEvent(QShowEvent* evenement)
{
    QDialog::showEvent(evenement);
    // Enter at once confirms the name shown.
    cmdOK->setFocus();
}

void frmChoixFichierINI::montrerErreur(const QString& texte, const QColor& couleur)
{
    colorerTexte(lblErrNomFichierINI, couleur);
    lblErrNomFichierINI->setText(texte);
}

void frmChoixFichierINI::lstNomFichierINI_Change()
{
    // No value means the text is kept as typed, and any message already shown stays.
    const std::optional<QString> sans = SansPremierInterdit(lstNomFichierINI->text());
    if (!sans)
        return;
    // Setting the text runs this check again, one character at a time.
    lstNomFichierINI->setText(*sans);
    lstNomFichierINI->setCursorPosition(int(lstNomFichierINI->text().size()));
    // Each stripping call shows the same message, so what remains is the display left by the last
    // one.
    montrerErreur(TexteConfiguration(6), vbunits::toQColor(255));
}

void frmChoixFichierINI::lstNomFichierINI_Click()
{
    const QList<QListWidgetItem*> choisis = lstNomFichierINIListe->selectedItems();
    // Also reached when a selection is cleared, as in cmdSupprimer_Click, which ends here.
    if (choisis.isEmpty())
        return;
    lstNomFichierINI->setText(choisis.first()->text());
    // Cleared after the name is set, which wipes any message raised by that text change.
    lblErrNomFichierINI->clear();
    // Only a name that matches a configuration on disk shows a folder: its file's Repertoire
    // setting goes into the message line in the system highlight colour.
    const std::optional<QString> nom = ConfigurationExistante(dossier_, choisis.first()->text());
    if (!nom)
        return;
    const QString dossier = LireINI(reglages::configuration::Repertoire, ownFilePath(dossier_, *nom + kExtension));
    if (!dossier.isEmpty())
        montrerErreur(dossier, vbunits::toQColor(qint32(0x8000000D)));
}

void frmChoixFichierINI::lstNomFichierINI_DblClick()
{
    // The entry double-clicked is the name confirmed, whatever was typed before.
    lstNomFichierINI_Click();
    cmdOK_Click();
}

void frmChoixFichierINI::basculer(const QString& nom, bool nouvelle)
{
    // The name is stored in the main window's settings before any loading. The choice file falls
    // back to the program folder's default path when none is recorded.
    FichiersConfiguration& fichiers = principale_.configuration.fichiers;
    fichiers.NomConfiguration = nom;
    QString choix = fichiers.FichierChoixConfiguration;
    if (choix.isEmpty())
        choix = cheminChoixConfiguration(dossier_);
    QString raison;
    // A failed write is reported with its reason but does not stop the switch: the main window
    // still loads the chosen configuration.
    if (!EcrireINI(reglages::choix::Nom, nom, choix, &raison))
        direMessageReglages(TexteEcritureImpossible(choix, raison));
    principale_.chargerConfiguration();
    principale_.chargerProprietes();
    // A new configuration's file was just created empty, so its column widths are set up from
    // scratch and the grid gets its default sort. An existing one reads its own widths.
    if (nouvelle) {
        principale_.initialiserLargeursColonnes();
        principale_.trierParDefaut();
    } else
        principale_.lireLargeursColonnes();
}

void frmChoixFichierINI::cmdOK_Click()
{
    // Trimmed and written back, so the field shows the name actually used.
    const QString nom = vb::trim(lstNomFichierINI->text());
    lstNomFichierINI->setText(nom);
    const QString courante = principale_.configuration.fichiers.NomConfiguration;
    // An empty or unchanged name closes the dialog without writing anything.
    if (nom.isEmpty() || nom == courante) {
        accept();
        return;
    }
    if (!NomConfigurationAdmis(nom)) {
        // The dialog stays open, so the name can be corrected.
        informer(TexteNomConfigurationRefuse(nom));
        return;
    }
    // An existing configuration is taken under its name on disk.
    if (const std::optional<QString> existante = ConfigurationExistante(dossier_, nom)) {
        // Compared with the name on disk, which may differ from the text typed, so a name that
        // resolves to the current configuration reloads nothing.
        if (*existante != courante)
            basculer(*existante, false);
        accept();
        return;
    }
    // No keeps the dialog open with the name still in the field.
    if (!demander(TexteConfiguration(7) + QStringLiteral("\r\n") + nom))
        return;
    // The new configuration's file is made first: one that cannot be made is
    // never made current.
    const QString chemin = joinPath(dossier_, nom + kExtension);
    QFile fichier;
    // NewOnly makes the open fail when a file of that name already exists instead of truncating
    // it. errno is read right after, before any other call can change it.
    if (!nativepath::openFile(fichier, chemin, QIODevice::WriteOnly | QIODevice::NewOnly)) {
        const QString raison = QString::fromLocal8Bit(std::strerror(errno));
        direMessageReglages(TexteConfigurationNonCreee(chemin, raison));
        return;
    }
    fichier.close();
    basculer(nom, true);
    accept();
}

void frmChoixFichierINI::cmdSupprimer_Click()
{
    const QList<QListWidgetItem*> choisis = lstNomFichierINIListe->selectedItems();
    // With nothing selected, a message is shown and nothing is deleted.
    if (choisis.isEmpty()) {
        informer(TexteConfiguration(8));
        return;
    }
    // The entry chosen in the list is what goes, whatever the name field holds.
    QListWidgetItem* entree = choisis.first();
    const QString nom = entree->text();
    if (!demander(TexteConfiguration(9) + QStringLiteral("\r\n") + nom))
        return;
    const QString chemin = ownFilePath(dossier_, nom + kExtension);
    // A file already gone is not an error: the entry is still removed from the list.
    if (nativepath::exists(chemin)) {
        QString raison;
        // A failed move stops here and leaves both the file and its entry in place.
        if (!fileops::moveToTrash(chemin, &raison)) {
            informer(TexteCorbeilleImpossible(chemin, raison));
            return;
        }
    }
    // takeItem hands the item over, so it is deleted here.
    delete lstNomFichierINIListe->takeItem(lstNomFichierINIListe->row(entree));
    // An emptied list switches nothing: the current configuration name stays as it was.
    if (lstNomFichierINIListe->count() == 0)
        return;
    // The first remaining configuration becomes the current one.
    lstNomFichierINIListe->clearSelection();
    // Selecting row 0 runs lstNomFichierINI_Click, which fills the name field and shows that
    // configuration's folder before the switch. The dialog stays open afterwards.
    lstNomFichierINIListe->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    basculer(lstNomFichierINIListe->item(0)->text(), false);
}

void frmChoixFichierINI::cmdAnnuler_Click()
{
    reject();
}

void ouvrirChoixFichierINI(ContexteFenetre& principale)
{
    // Built on the stack with the main window as parent and run with exec, so it is destroyed when
    // the call returns.
    frmChoixFichierINI dialogue(principale, &principale.fenetre());
    dialogue.exec();
}
