#include "modify/frm_choix_conditions.h"

#include "config/fichier_conditions.h"
#include "config/chemins_configuration.h"
#include "config/ini_access.h"
#include "config/messages_reglages.h"
#include "config/programme.h"
#include "config/noms_acceptables.h"
#include "config/textes_interface.h"
#include "windowcontext/legende_fenetre.h"
#include "modify/lignes_conditions.h"
#include "platform/file_operations.h"
#include "platform/folder_enumeration.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "platform/vb_strings.h"
#include "platform/widgets/dialog_controls.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The width at which the title bar shows the whole title: the text in bold, as
// title bars draw it, with room for the window's icon and buttons; never wider
// than the screen.
int largeurTitre(const QWidget& fenetre)
{
    QFont gras = fenetre.font();
    gras.setBold(true);
    const QFontMetrics fm(gras);
    const int largeur = fm.horizontalAdvance(fenetre.windowTitle()) + 8 * fm.height();
    const QScreen* ecran = fenetre.screen();
    return ecran ? std::min(largeur, ecran->availableGeometry().width()) : largeur;
}

} // namespace

frmChoixConditions::frmChoixConditions(LignesConditions& frm, QWidget* parent)
    : QDialog(parent ? parent : &frm.dialogueLignes())
    , frm_(frm)
{
    setObjectName(QStringLiteral("frmChoixConditions"));
    using namespace dialogcontrols;
    lblNomFichierConditions = plainLabel(this, QStringLiteral("lblNomFichierConditions"), Wrap::Yes);
    txtNomFichierConditions = named<QLineEdit>(this, QStringLiteral("txtNomFichierConditions"));
    lstNomFichierConditions = named<QListWidget>(this, QStringLiteral("lstNomFichierConditions"));
    lstNomFichierConditions->setSortingEnabled(false);
    lblErrNomFichierConditions = plainLabel(this, QStringLiteral("lblErrNomFichierConditions"), Wrap::Yes);
    QPalette rouge = lblErrNomFichierConditions->palette();
    rouge.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lblErrNomFichierConditions->setPalette(rouge);
    cmdOK = defaultButton(this, QStringLiteral("cmdOK"));
    cmdSupprimer = button(this, QStringLiteral("cmdSupprimer"));
    cmdAnnuler = button(this, QStringLiteral("cmdAnnuler"));

    auto* mise = new QVBoxLayout(this);
    mise->addWidget(lblNomFichierConditions);
    mise->addWidget(txtNomFichierConditions);
    mise->addWidget(lstNomFichierConditions, 1);
    mise->addWidget(lblErrNomFichierConditions);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(cmdOK);
    boutons->addWidget(cmdSupprimer);
    boutons->addWidget(cmdAnnuler);
    mise->addLayout(boutons);
    chainTabOrder({txtNomFichierConditions, lstNomFichierConditions, cmdOK, cmdSupprimer, cmdAnnuler});

    connect(txtNomFichierConditions, &QLineEdit::textChanged, this, &frmChoixConditions::lstNomFichierConditions_Change);
    // The name field follows what the user picks: a click (also on the entry
    // already chosen), a double click, a key that moves the choice; never the
    // focus coming into the list alone.
    connect(lstNomFichierConditions, &QListWidget::itemSelectionChanged, this, &frmChoixConditions::entreeChoisie);
    connect(lstNomFichierConditions, &QListWidget::itemClicked, this, &frmChoixConditions::entreeChoisie);
    connect(lstNomFichierConditions, &QListWidget::itemDoubleClicked, this,
            &frmChoixConditions::lstNomFichierConditions_DblClick);
    connect(cmdOK, &QPushButton::clicked, this, &frmChoixConditions::cmdOK_Click);
    connect(cmdSupprimer, &QPushButton::clicked, this, &frmChoixConditions::cmdSupprimer_Click);
    connect(cmdAnnuler, &QPushButton::clicked, this, &frmChoixConditions::cmdAnnuler_Click);
    Form_Load();
    resize(std::max(420, largeurTitre(*this)), 360);
}

void frmChoixConditions::Form_Load()
{
    txtNomFichierConditions->setText(frm_.fichiersConfiguration().NomFichierConditions);
    QStringList noms;
    const folderenum::FolderListing lu = folderenum::listFolder(programFolder());
    for (const folderenum::FolderEntry& e : lu.entries) {
        // A name that is not UTF-8 cannot be stored as the set's name (the
        // settings are UTF-8 text), and its shown text would name another file.
        if (e.isRegularFile && !e.isHidden && e.nameIsExact && e.name.size() > 4
            && e.name.endsWith(QStringLiteral(".prp"), Qt::CaseInsensitive))
            noms << e.name.left(e.name.size() - 4);
    }
    // Sorted without regard to case (the listing's order).
    lstNomFichierConditions->addItems(noms);
    lstNomFichierConditions->setCurrentRow(-1);
    setWindowTitle(TexteConfiguration(1) + QLatin1Char(' ') + TexteConfiguration(10));
    lblNomFichierConditions->setText(TexteConfiguration(2));
    cmdOK->setText(TexteConfiguration(3));
    cmdSupprimer->setText(TexteConfiguration(4));
    cmdAnnuler->setText(TexteConfiguration(5));
    txtNomFichierConditions->setFocus();
}

void frmChoixConditions::lstNomFichierConditions_Change()
{
    const QString texte = txtNomFichierConditions->text();
    const auto interdit = caractereInterdit(texte);
    qsizetype position = interdit ? texte.indexOf(*interdit) : -1;
    // A name starting with a dot would make a hidden file the list never shows.
    if (position < 0 && texte.startsWith(QLatin1Char('.')))
        position = 0;
    if (position < 0)
        return;
    txtNomFichierConditions->setText(QString(texte).remove(position, 1));
    txtNomFichierConditions->setCursorPosition(int(txtNomFichierConditions->text().size()));
    lblErrNomFichierConditions->setText(TexteConfiguration(6));
}

void frmChoixConditions::entreeChoisie()
{
    const QList<QListWidgetItem*> choisies = lstNomFichierConditions->selectedItems();
    if (!choisies.isEmpty())
        txtNomFichierConditions->setText(choisies.first()->text());
}

void frmChoixConditions::lstNomFichierConditions_DblClick()
{
    // The entry double-clicked is the name confirmed, whatever was typed before.
    entreeChoisie();
    cmdOK_Click();
}

void frmChoixConditions::rendreCourant(const QString& nom)
{
    FichiersConfiguration& fichiers = frm_.fichiersConfiguration();
    fichiers.NomFichierConditions = nom;
    frm_.afficherNomConditions(nom);
    QString raison;
    const bool ecrit = EcrireINI(reglages::choix::NomConditions, nom, fichiers.FichierChoixConfiguration, &raison);
    direSiNonEcrit(ecrit, fichiers.FichierChoixConfiguration, raison);
}

bool frmChoixConditions::chargerJeu(const QString& nom)
{
    rendreCourant(nom);
    return frm_.lireConditions();
}

void frmChoixConditions::cmdOK_Click()
{
    const QString nom = vb::trim(txtNomFichierConditions->text());
    txtNomFichierConditions->setText(nom);
    if (nom.isEmpty()) {
        accept();
        return;
    }
    // An existing set is taken under its name on disk, whatever the letter case typed.
    const QString chemin = cheminFichierConditions(nom);
    const bool existe = nativepath::isRegularFile(chemin);
    const QString surDisque = existe ? chemin.mid(chemin.lastIndexOf(QLatin1Char('/')) + 1).chopped(4) : nom;
    const QString courant = frm_.fichiersConfiguration().NomFichierConditions;
    if (surDisque == courant || (existe && chemin == cheminFichierConditions(courant))) {
        // The current set: its rows are saved as they stand, unless its file
        // was not read, which they do not stand for; edits made since are
        // then not saved, and the user is told so.
        if (surDisque != courant)
            rendreCourant(surDisque);
        if (frm_.conditionsLues() || frm_.lignesModifieesSansFichier())
            frm_.EcrireConditions();
        accept();
        return;
    }
    if (existe) {
        // Written back only when the whole file was read.
        if (chargerJeu(surDisque))
            frm_.EcrireConditions();
        accept();
        return;
    }
    if (interaction().messageBox(TitreMessages(), TexteConfiguration(7) + QLatin1Char('\n') + nom,
                                 Interaction::Icon::Question, Interaction::Buttons::YesNo)
        != Interaction::Answer::Yes)
        return;
    // The new set becomes current only once its file exists.
    QString raison;
    if (!ecrireFichierConditions(chemin, JeuConditions(), &raison)) {
        interaction().messageBox(TitreMessages(),
                                 TexteModify(33) + QLatin1Char('\n') + chemin +
                                     (raison.isEmpty() ? QString() : QLatin1Char('\n') + raison),
                                 Interaction::Icon::Warning, Interaction::Buttons::Ok);
        return;
    }
    rendreCourant(nom);
    frm_.viderLignes();
    frm_.EcrireConditions();
    accept();
}

void frmChoixConditions::cmdSupprimer_Click()
{
    QListWidgetItem* choisi = lstNomFichierConditions->currentItem();
    if (!choisi || !choisi->isSelected()) {
        interaction().messageBox(TitreMessages(), TexteConfiguration(8), Interaction::Icon::Information,
                                 Interaction::Buttons::Ok);
        return;
    }
    const QString nom = choisi->text();
    if (interaction().messageBox(TitreMessages(), TexteConfiguration(9) + QLatin1Char('\n') + nom,
                                 Interaction::Icon::Question, Interaction::Buttons::YesNo)
        != Interaction::Answer::Yes)
        return;
    const QString chemin = cheminFichierConditions(nom);
    QString erreur;
    if (nativepath::exists(chemin) && !fileops::moveToTrash(chemin, &erreur)) {
        interaction().messageBox(TitreMessages(), chemin + QLatin1Char('\n') + erreur, Interaction::Icon::Warning,
                                 Interaction::Buttons::Ok);
        return;
    }
    delete lstNomFichierConditions->takeItem(lstNomFichierConditions->row(choisi));
    if (lstNomFichierConditions->count() == 0)
        return;
    lstNomFichierConditions->setCurrentRow(0);
    chargerJeu(lstNomFichierConditions->item(0)->text());
}

void frmChoixConditions::cmdAnnuler_Click()
{
    reject();
}
