/*
 * Runs a batch change of document properties over a list of files. The user lists files from a
 * folder, optionally with its subfolders and filtered by extensions, and checks the files to
 * change. The user then fills four summary rows chosen from cascading lists and four named user
 * rows, each with an optional condition, and presses Modify. Rows and conditions round-trip
 * through a conditions file: they are read at load and written before each run and after each
 * condition edit, and a file that could not be read blocks writing so it is not overwritten. Long
 * tasks set enCours_ and disable the controls, so clicks, Escape and closing are ignored until
 * they end. synchronisation_ marks list changes made by code, so the lists' change handler does
 * not cascade again.
 */
#include "modify/frm_modifier_proprietes.h"

#include "config/ini_access.h"
#include "config/messages_reglages.h"
#include "config/programme.h"
#include "config/noms_acceptables.h"
#include "config/textes_interface.h"
#include "windowcontext/legende_fenetre.h"
#include "modify/frm_choix_conditions.h"
#include "modify/frm_condition.h"
#include "modify/zone_valeur.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/property_component.h"
#include "platform/vb_strings.h"
#include "platform/widgets/dialog_controls.h"
#include "scan/cadence_evenements.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The 12 by 12 pictures of the condition buttons.
QPixmap image(int quelle)
{
    // quelle 1 draws a circle crossed by a slash; any other value draws two horizontal bars, and 3
    // adds a slanted stroke across them in orange instead of blue.
    QPixmap p(12, 12);
    // A transparent background, so only the strokes show on the button.
    p.fill(Qt::transparent);
    QPainter peintre(&p);
    peintre.setRenderHint(QPainter::Antialiasing);
    const QColor bleu(0, 0, 200);
    const QColor orange(230, 120, 0);
    peintre.setPen(QPen(quelle == 3 ? orange : bleu, 1.6));
    if (quelle == 1) {
        peintre.drawEllipse(QRectF(2.5, 2.5, 7, 7));
        peintre.drawLine(QPointF(1.5, 10.5), QPointF(10.5, 1.5));
    } else {
        peintre.drawLine(QPointF(1.5, 4.5), QPointF(10.5, 4.5));
        peintre.drawLine(QPointF(1.5, 7.5), QPointF(10.5, 7.5));
        if (quelle == 3)
            peintre.drawLine(QPointF(3.5, 10.5), QPointF(8.5, 1.5));
    }
    return p;
}

// A warning about a condition set's file, its path on the next line.
void avertirConditions(const QString& chemin, const QString& texte, const QString& raison = {})
{
    // The reason gets its own third line only when it is non-empty.
    interaction().messageBox(TitreMessages(),
                             texte + QLatin1Char('\n') + chemin +
                                 (raison.isEmpty() ? QString() : QLatin1Char('\n') + raison),
                             Interaction::Icon::Warning, Interaction::Buttons::Ok);
}

QString titreSelection()
{
    // Used as the title of the box that refuses a bad extension list.
    return TitreProgramme() + QLatin1Char(' ') + VersionProgramme();
}

} // namespace

frmModifierProprietes::frmModifierProprietes(const QString& dossier, bool estNTFS,
                                             EtatConfiguration& configuration, PropertyComponent& composant,
                                             QWidget* parent)
    : QDialog(parent)
    , estNTFS_(estNTFS)
    , dossierMain_(dossier)
    , configuration_(configuration)
    , composant_(composant)
{
    // construire must run first: Form_Load sets the texts and states of the widgets it creates.
    construire();
    Form_Load();
}

void frmModifierProprietes::construire()
{
    setObjectName(QStringLiteral("frmModifierProprietes"));
    using namespace dialogcontrols;
    // Built once here; afficherCondition hands out pointers to these three for all eight condition
    // buttons.
    Picture1 = image(1);
    Picture2 = image(2);
    Picture3 = image(3);

    // File selection.
    frameFichiers = named<QGroupBox>(this, QStringLiteral("frameFichiers"));
    // The files for a run are the checked items; the highlighted row plays no part.
    lstFichiers = named<QListWidget>(frameFichiers, QStringLiteral("lstFichiers"));
    lstFichiers->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tens of thousands of entries are laid out a batch at a time while the
    // dialog goes on answering, not all at once when the list is shown.
    lstFichiers->setLayoutMode(QListView::Batched);
    lstFichiers->setBatchSize(1000);
    lstFichiersDummy = named<QListWidget>(frameFichiers, QStringLiteral("lstFichiersDummy"));
    // The dummy list takes the list's place, at its size, while the list is rebuilt.
    pileFichiers_ = new QStackedLayout;
    // The list goes first, so it is the page shown until montrerListe swaps in the dummy.
    pileFichiers_->addWidget(lstFichiers);
    pileFichiers_->addWidget(lstFichiersDummy);
    chkSousDossiers = named<QCheckBox>(frameFichiers, QStringLiteral("chkSousDossiers"));
    chkExtensions = named<QCheckBox>(frameFichiers, QStringLiteral("chkExtensions"));
    txtExtensions = named<QLineEdit>(frameFichiers, QStringLiteral("txtExtensions"));
    cmdSelect = button(frameFichiers, QStringLiteral("cmdSelect"));
    cmdSelectionnerTout = button(frameFichiers, QStringLiteral("cmdSelectionnerTout"));
    cmdSelectionnerRien = button(frameFichiers, QStringLiteral("cmdSelectionnerRien"));
    lblNbFichiers = plainLabel(frameFichiers, QStringLiteral("lblNbFichiers"));
    lblNbSelectionnes = plainLabel(frameFichiers, QStringLiteral("lblNbSelectionnes"));
    lblNbSelectionnes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* miseFichiers = new QVBoxLayout(frameFichiers);
    miseFichiers->addLayout(pileFichiers_, 1);
    miseFichiers->addWidget(chkSousDossiers);
    miseFichiers->addWidget(chkExtensions);
    miseFichiers->addWidget(txtExtensions);
    auto* boutonsFichiers = new QHBoxLayout;
    boutonsFichiers->addWidget(cmdSelect);
    boutonsFichiers->addWidget(cmdSelectionnerTout);
    boutonsFichiers->addWidget(cmdSelectionnerRien);
    miseFichiers->addLayout(boutonsFichiers);
    auto* compteurs = new QHBoxLayout;
    compteurs->addWidget(lblNbFichiers);
    compteurs->addWidget(lblNbSelectionnes);
    miseFichiers->addLayout(compteurs);

    // Condition set.
    cmdChoixConditions = button(this, QStringLiteral("cmdChoixConditions"));
    lblChoixConditions = plainLabel(this, QStringLiteral("lblChoixConditions"));

    // Summary rows.
    frameProprietes = named<QGroupBox>(this, QStringLiteral("frameProprietes"));
    auto* miseResume = new QGridLayout(frameProprietes);
    for (int k = 0; k < 4; ++k) {
        const auto i = std::size_t(k);
        lstProprietes[i] = named<QComboBox>(frameProprietes, QStringLiteral("lstProprietes_%1").arg(k));
        // Keeps each list at least 16 characters wide, even when it is emptied by the cascade.
        lstProprietes[i]->setMinimumContentsLength(16);
        txtPropriete[i] = named<ZoneValeur>(frameProprietes, QStringLiteral("txtPropriete_%1").arg(k));
        cmdCondition[i] = button(frameProprietes, QStringLiteral("cmdCondition_%1").arg(k));
        miseResume->addWidget(lstProprietes[i], k, 0, Qt::AlignTop);
        miseResume->addWidget(txtPropriete[i], k, 1);
        miseResume->addWidget(cmdCondition[i], k, 2, Qt::AlignTop);
    }
    // The value column takes all spare width.
    miseResume->setColumnStretch(1, 1);

    // User rows.
    frameProprietesUser = named<QGroupBox>(this, QStringLiteral("frameProprietesUser"));
    auto* miseUser = new QGridLayout(frameProprietesUser);
    for (int k = 0; k < 4; ++k) {
        const auto i = std::size_t(k);
        txtProprieteUserName[i] = named<QLineEdit>(frameProprietesUser, QStringLiteral("txtProprieteUserName_%1").arg(k));
        lblProprieteUserName[i] = plainLabel(frameProprietesUser, QStringLiteral("lblProprieteUserName_%1").arg(k));
        txtProprieteUserValue[i] = named<ZoneValeur>(frameProprietesUser, QStringLiteral("txtProprieteUserValue_%1").arg(k));
        // The user rows use condition buttons 4 to 7, so indices 0 to 3 of cmdCondition and
        // txtCondition are the summary rows and 4 to 7 the user rows; nomProprieteLigne,
        // jeuConditions and cmdOK_Click rely on this numbering.
        cmdCondition[i + 4] = button(frameProprietesUser, QStringLiteral("cmdCondition_%1").arg(k + 4));
        auto* nom = new QVBoxLayout;
        nom->addWidget(txtProprieteUserName[i]);
        nom->addWidget(lblProprieteUserName[i]);
        nom->addStretch();
        miseUser->addLayout(nom, k, 0);
        miseUser->addWidget(txtProprieteUserValue[i], k, 1);
        miseUser->addWidget(cmdCondition[i + 4], k, 2, Qt::AlignTop);
    }
    miseUser->setColumnStretch(1, 1);
    for (ZoneValeur* z : txtPropriete) {
        // Two text lines plus 12 pixels high and at least 34 average characters wide, the same for
        // both groups of rows.
        z->setFixedHeight(fontMetrics().lineSpacing() * 2 + 12);
        z->setMinimumWidth(fontMetrics().averageCharWidth() * 34);
    }
    for (ZoneValeur* z : txtProprieteUserValue) {
        z->setFixedHeight(fontMetrics().lineSpacing() * 2 + 12);
        z->setMinimumWidth(fontMetrics().averageCharWidth() * 34);
    }

    // Bottom row.
    cmdOK = button(this, QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdAnnuler = button(this, QStringLiteral("cmdAnnuler"));
    lblModification = plainLabel(this, QStringLiteral("lblModification"));
    lblMin = plainLabel(this, QStringLiteral("lblMin"));
    lblMax = plainLabel(this, QStringLiteral("lblMax"));
    ProgressBar1 = named<QProgressBar>(this, QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    // The progress line keeps its space while hidden, so showing it during a run does not shift
    // the layout.
    for (QWidget* w : std::initializer_list<QWidget*>{lblModification, lblMin, lblMax, ProgressBar1}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }

    auto* droite = new QVBoxLayout;
    auto* jeu = new QHBoxLayout;
    jeu->addWidget(cmdChoixConditions);
    jeu->addWidget(lblChoixConditions, 1);
    droite->addLayout(jeu);
    droite->addWidget(frameProprietes);
    droite->addWidget(frameProprietesUser);
    droite->addStretch();
    auto* haut = new QHBoxLayout;
    haut->addWidget(frameFichiers, 2);
    haut->addLayout(droite, 3);
    auto* progression = new QGridLayout;
    // The caption spans the three columns above the bar and its two end labels.
    progression->addWidget(lblModification, 0, 0, 1, 3, Qt::AlignHCenter);
    progression->addWidget(lblMin, 1, 0);
    progression->addWidget(ProgressBar1, 1, 1);
    progression->addWidget(lblMax, 1, 2);
    progression->setColumnStretch(1, 1);
    auto* bas = new QHBoxLayout;
    bas->addWidget(cmdOK, 0, Qt::AlignBottom);
    bas->addLayout(progression, 1);
    bas->addWidget(cmdAnnuler, 0, Qt::AlignBottom);
    auto* mise = new QVBoxLayout(this);
    mise->addLayout(haut, 1);
    mise->addLayout(bas);

    // Enter in a value box presses Modify.
    for (ZoneValeur* z : txtPropriete)
        z->setBoutonParDefaut(cmdOK);
    for (ZoneValeur* z : txtProprieteUserValue)
        z->setBoutonParDefaut(cmdOK);

    // Tab order: the file frame, the condition set, the rows, then the buttons.
    QList<QWidget*> ordre{lstFichiers, chkSousDossiers, chkExtensions, txtExtensions, cmdSelect,
                          cmdSelectionnerTout, cmdSelectionnerRien, cmdChoixConditions};
    for (int k = 0; k < 4; ++k)
        ordre << lstProprietes[std::size_t(k)] << txtPropriete[std::size_t(k)] << cmdCondition[std::size_t(k)];
    for (int k = 0; k < 4; ++k)
        ordre << txtProprieteUserName[std::size_t(k)] << txtProprieteUserValue[std::size_t(k)]
              << cmdCondition[std::size_t(k + 4)];
    ordre << cmdOK << cmdAnnuler;
    chainTabOrder(ordre);

    connect(cmdSelect, &QPushButton::clicked, this, &frmModifierProprietes::cmdSelect_Click);
    connect(chkExtensions, &QCheckBox::toggled, this, &frmModifierProprietes::chkExtensions_Click);
    connect(cmdSelectionnerTout, &QPushButton::clicked, this, &frmModifierProprietes::cmdSelectionnerTout_Click);
    connect(cmdSelectionnerRien, &QPushButton::clicked, this, &frmModifierProprietes::cmdSelectionnerRien_Click);
    // itemChanged fires on every check change, those made by code included; lstFichiers_Click uses
    // ListeOK to skip the recount during bulk work.
    connect(lstFichiers, &QListWidget::itemChanged, this, &frmModifierProprietes::lstFichiers_Click);
    connect(cmdChoixConditions, &QPushButton::clicked, this, &frmModifierProprietes::cmdChoixConditions_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmModifierProprietes::cmdOK_Click);
    connect(cmdAnnuler, &QPushButton::clicked, this, &frmModifierProprietes::cmdAnnuler_Click);
    for (int k = 0; k < 4; ++k) {
        // Changes made by synchroniserListes, appliquerConditions or viderLignes set
        // synchronisation_ and do not reach lstProprietes_Click from here.
        connect(lstProprietes[std::size_t(k)], &QComboBox::currentIndexChanged, this, [this, k] {
            if (!synchronisation_)
                lstProprietes_Click(k);
        });
        connect(txtProprieteUserName[std::size_t(k)], &QLineEdit::textChanged, this,
                [this, k] { txtProprieteUserName_Change(k); });
    }
    // All eight condition buttons share one handler, told apart by their index.
    for (int i = 0; i < 8; ++i)
        connect(cmdCondition[std::size_t(i)], &QPushButton::clicked, this, [this, i] { cmdCondition_Click(i); });
}

void frmModifierProprietes::Form_Load()
{
    OptionsConfiguration& options = configuration_.options;
    // Shows the name of the condition set currently in use.
    lblChoixConditions->setText(configuration_.fichiers.NomFichierConditions);
    setWindowTitle(TexteMain(29));
    frameFichiers->setTitle(TexteModify(2));
    cmdSelect->setText(TexteModify(28));
    chkExtensions->setText(TexteSelect(14));
    chkSousDossiers->setText(TexteModify(26));
    cmdSelectionnerTout->setText(TexteModify(9));
    cmdSelectionnerRien->setText(TexteModify(10));
    cmdChoixConditions->setText(TexteModify(1));
    cmdOK->setText(TexteModify(11));
    cmdAnnuler->setText(TexteConfiguration(5));
    lblModification->setText(texteAffiche(TexteModify(5)));
    txtExtensions->setText(options.ExtensionsSelectedForModification);
    // Enables or dims the extensions box to match the checkbox's current state.
    chkExtensions_Click();

    // The rows, before the conditions file.
    frameProprietes->setTitle(TexteModify(3));
    frameProprietesUser->setTitle(TexteModify(4));
    for (int k = 0; k < 4; ++k) {
        lblProprieteUserName[std::size_t(k)]->setText(texteAffiche(TexteModify(6)) + QLatin1Char(' ')
                                                      + QString::number(k + 1));
        // Every value box starts dimmed and lights up when its row gets a property or a name.
        fondEnUsage(txtPropriete[std::size_t(k)], false);
        fondEnUsage(txtProprieteUserValue[std::size_t(k)], false);
    }
    // The empty Tag at this point gives each button a plain face, and the buttons stay disabled
    // until their row is in use.
    for (int i = 0; i < 8; ++i) {
        cmdCondition[std::size_t(i)]->setText(TexteModify(8));
        afficherCondition(i);
        cmdCondition[std::size_t(i)]->setEnabled(false);
    }
    // The lists are filled from the cascade before the conditions file is read, because
    // appliquerConditions picks entries by their index in these lists.
    synchroniserListes();

    lblModification->hide();
    lblMin->hide();
    lblMax->hide();
    ProgressBar1->hide();
    montrerListe(true);

    // The shown folder's files, unfiltered, all selected.
    DossierRacine = dossierMain_;
    // ListeOK stays false while the list fills, so lstFichiers_Click does not recount; the counts
    // are shown once at the end.
    ListeOK = false;
    // At load the folder is listed alone and unfiltered, and the extension text is ignored.
    const ListeFichiers liste = listerDossier(DossierRacine, QString(), false);
    remplirListe(liste.fichiers, true);
    // No row is highlighted; selection is shown only by the checks.
    lstFichiers->setCurrentRow(-1);
    NbFichiers = liste.fichiers.size();
    afficherCompteurs();
    ListeOK = true;

    // The rows are still empty at load, so there is nothing to clear first.
    lireConditionsSansVider();
}

// ---- File selection ----

void frmModifierProprietes::remplirListe(const QList<FichierAModifier>& fichiers, bool selectionner,
                                         const std::function<void()>& ceder)
{
    for (const FichierAModifier& f : fichiers) {
        // ceder is called before each item, so the caller can keep the window answering while a
        // long list fills.
        if (ceder)
            ceder();
        auto* item = new QListWidgetItem(f.entree);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(selectionner ? Qt::Checked : Qt::Unchecked);
        // The full path is kept under UserRole beside the displayed entry, and cmdOK_Click reads
        // it back to build its targets.
        item->setData(Qt::UserRole, f.chemin);
        // A long entry shows whole in its tooltip.
        if (f.entree.size() > 45)
            item->setToolTip(f.entree);
        lstFichiers->addItem(item);
    }
}

// Scans every item, so the cost grows with the list; it runs on each check change through
// lstFichiers_Click.
int frmModifierProprietes::nombreSelectionnes() const
{
    int n = 0;
    for (int i = 0; i < lstFichiers->count(); ++i) {
        if (lstFichiers->item(i)->checkState() == Qt::Checked)
            ++n;
    }
    return n;
}

void frmModifierProprietes::afficherCompteurs()
{
    lblNbFichiers->setText(QString::number(NbFichiers) + QLatin1Char(' ') + TexteModify(27));
    lblNbSelectionnes->setText(QString::number(nombreSelectionnes()) + QLatin1Char(' ') + TexteModify(24));
}

void frmModifierProprietes::rendreActif(bool actif)
{
    // Disabling a frame disables every control inside it.
    for (QWidget* w : {static_cast<QWidget*>(frameFichiers), static_cast<QWidget*>(frameProprietes),
                       static_cast<QWidget*>(frameProprietesUser), static_cast<QWidget*>(cmdChoixConditions),
                       static_cast<QWidget*>(cmdOK), static_cast<QWidget*>(cmdAnnuler)})
        w->setEnabled(actif);
}

// A listing or a bulk selection: nothing else may start before it ends.
void frmModifierProprietes::debutTravail()
{
    ListeOK = false;
    enCours_ = true;
    rendreActif(false);
    // The override cursor stacks, so each debutTravail must be paired with one finTravail, which
    // restores one level.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void frmModifierProprietes::finTravail()
{
    QApplication::restoreOverrideCursor();
    rendreActif(true);
    enCours_ = false;
    ListeOK = true;
}

void frmModifierProprietes::cmdSelect_Click()
{
    // A click that arrives while a listing or a run is in progress is ignored.
    if (enCours_)
        return;
    const QString t = vb::trim(txtExtensions->text());
    // Blanks are not refused here: they are removed from the list.
    if (caractereInterdit(t)) {
        interaction().messageBox(titreSelection(), TexteSelect(11), Interaction::Icon::Information,
                                 Interaction::Buttons::Ok);
        return;
    }
    OptionsConfiguration& options = configuration_.options;
    // The text is stored with its blanks removed, and the listings receive the upper-case copy.
    options.ExtensionsSelectedForModification = QString(t).remove(QLatin1Char(' '));
    options.ExtensionsSelectedForModificationMaj = vb::ucase(options.ExtensionsSelectedForModification);
    {
        const QString& fichier = configuration_.fichiers.FichierINI;
        QString raison;
        // The extension choice is saved before the listing starts; a failed write is reported, and
        // the listing still goes ahead.
        const bool ecrit = EcrireINI(reglages::configuration::ExtensionsSelectedForModification,
                                     options.ExtensionsSelectedForModification, fichier, &raison);
        direSiNonEcrit(ecrit, fichier, raison);
    }

    debutTravail();
    // The old list is emptied and the same-sized dummy shown, so the frame keeps its shape while
    // the new list is built.
    NbFichiers = 0;
    lstFichiers->clear();
    montrerListe(false);
    lblNbFichiers->clear();
    lblNbSelectionnes->clear();
    DossierRacine = dossierMain_;

    // The dialog answers, and the count of files examined moves on, at the
    // first file and then every few hundredths of a second: doing both for
    // each file cost far more than listing the files.
    CadenceEvenements cadence;
    // The listings call this with the count of files examined so far; the cadence lets most calls
    // return at once.
    const auto progression = [this, &cadence](qint64 n) {
        if (!cadence.maintenant())
            return;
        lblNbFichiers->setText(QString::number(n) + QLatin1Char(' ') + TexteModify(27));
        // Excluding user input lets the window repaint while clicks and keys wait, so no second
        // action can start in the middle of a listing.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const bool filtre = chkExtensions->isChecked();
    ListeFichiers liste;
    if (!chkSousDossiers->isChecked()) {
        liste = listerDossier(DossierRacine, options.ExtensionsSelectedForModificationMaj, filtre, progression);
    } else {
        liste = listerArbre(DossierRacine, options.ExtensionsSelectedForModificationMaj, filtre, progression);
        // An unreadable root folder is reported only when subfolders are listed.
        if (!liste.dossierLisible)
            interaction().messageBox(QStringLiteral("Path is invalid"), DossierRacine, Interaction::Icon::Information,
                                     Interaction::Buttons::Ok);
    }
    // The same cadence carries on from the listing into the filling, so the rhythm of updates does
    // not restart.
    remplirListe(liste.fichiers, true, [&cadence] {
        if (cadence.maintenant())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    NbFichiers = liste.nbFichiers;

    montrerListe(true);
    lstFichiers->setCurrentRow(-1);
    finTravail();
    afficherCompteurs();
}

void frmModifierProprietes::montrerListe(bool liste)
{
    pileFichiers_->setCurrentWidget(liste ? lstFichiers : lstFichiersDummy);
}

void frmModifierProprietes::chkExtensions_Click()
{
    txtExtensions->setEnabled(chkExtensions->isChecked());
    fondEnUsage(txtExtensions, chkExtensions->isChecked());
}

void frmModifierProprietes::cmdSelectionnerTout_Click()
{
    if (enCours_)
        return;
    debutTravail();
    montrerListe(false);
    // ListeOK is false here, so each itemChanged skips the count, and afficherCompteurs counts
    // once after finTravail.
    for (int i = 0; i < lstFichiers->count(); ++i)
        lstFichiers->item(i)->setCheckState(Qt::Checked);
    montrerListe(true);
    lstFichiers->setCurrentRow(-1);
    finTravail();
    afficherCompteurs();
}

void frmModifierProprietes::cmdSelectionnerRien_Click()
{
    if (enCours_)
        return;
    debutTravail();
    // As with select all, the counts are redone once at the end, but the list stays visible while
    // its checks are cleared.
    for (int i = 0; i < lstFichiers->count(); ++i)
        lstFichiers->item(i)->setCheckState(Qt::Unchecked);
    lstFichiers->setCurrentRow(-1);
    finTravail();
    afficherCompteurs();
}

void frmModifierProprietes::lstFichiers_Click()
{
    // While ListeOK is false a listing or bulk change is in progress, and the count is shown by
    // afficherCompteurs when it ends.
    if (ListeOK)
        lblNbSelectionnes->setText(QString::number(nombreSelectionnes()) + QLatin1Char(' ') + TexteModify(24));
}

void frmModifierProprietes::cmdChoixConditions_Click()
{
    // The chooser is application-modal and deletes itself on close; show returns at once, so this
    // method does not wait for the choice.
    auto* choix = new frmChoixConditions(*this);
    choix->setAttribute(Qt::WA_DeleteOnClose);
    choix->setWindowModality(Qt::ApplicationModal);
    choix->show();
}

void frmModifierProprietes::cmdAnnuler_Click()
{
    reject();
}

void frmModifierProprietes::reject()
{
    // Escape and the close box wait for a listing or a run to end.
    if (enCours_)
        return;
    QDialog::reject();
}

void frmModifierProprietes::closeEvent(QCloseEvent* evenement)
{
    if (enCours_) {
        // Ignoring the event keeps the window open.
        evenement->ignore();
        return;
    }
    QDialog::closeEvent(evenement);
}

// ---- Rows ----

void frmModifierProprietes::synchroniserListes()
{
    // clear, addItem and setCurrentIndex below all emit currentIndexChanged; the flag keeps those
    // signals from re-entering lstProprietes_Click.
    synchronisation_ = true;
    for (int k = 0; k < 4; ++k) {
        QComboBox* liste = lstProprietes[std::size_t(k)];
        const CascadeProprietes::Ligne& ligne = cascade_.ligne(k);
        QList<int> voulu;
        for (ProprieteResume p : ligne.entrees)
            voulu << int(p);
        QList<int> present;
        for (int i = 0; i < liste->count(); ++i)
            present << liste->itemData(i).toInt();
        // The entries are compared by the property values stored as item data, and a list is
        // rebuilt only when they differ, so an unchanged list keeps its items.
        if (voulu != present) {
            liste->clear();
            for (ProprieteResume p : ligne.entrees)
                liste->addItem(legendePropriete(p), int(p));
        }
        // The choice may be -1, which leaves the list with no current entry.
        liste->setCurrentIndex(ligne.choix);
        liste->setEnabled(ligne.listeActive);
    }
    synchronisation_ = false;
}

void frmModifierProprietes::lstProprietes_Click(int index)
{
    // When choisir returns no effect, the rows are left exactly as they were.
    const auto effet = cascade_.choisir(index, lstProprietes[std::size_t(index)]->currentIndex());
    if (!effet)
        return;
    synchroniserListes();
    // A row in use lights its value box and enables its condition button.
    if (cascade_.ligne(index).enUsage()) {
        fondEnUsage(txtPropriete[std::size_t(index)], true);
        cmdCondition[std::size_t(index)]->setEnabled(true);
    }
    // Each row from the first emptied one down to row 3 loses its value, its condition and its
    // condition button; with premiereLigneVidee at 2, rows 2 and 3 are cleared.
    for (int r = effet->premiereLigneVidee; r <= 3; ++r) {
        txtPropriete[std::size_t(r)]->setTexte(QString());
        fondEnUsage(txtPropriete[std::size_t(r)], false);
        definirCondition(r, QString(), QString());
        cmdCondition[std::size_t(r)]->setEnabled(false);
    }
    // Rebuilt rows are only dimmed, and they keep their text and condition.
    for (int r = effet->premiereLigneReconstruite; r <= 3; ++r)
        fondEnUsage(txtPropriete[std::size_t(r)], false);
}

void frmModifierProprietes::txtProprieteUserName_Change(int index)
{
    const auto k = std::size_t(index);
    // Any non-empty name puts the user row in use; clearing the name also clears the row's value
    // and condition.
    if (!txtProprieteUserName[k]->text().isEmpty()) {
        fondEnUsage(txtProprieteUserValue[k], true);
        cmdCondition[k + 4]->setEnabled(true);
        return;
    }
    txtProprieteUserValue[k]->setTexte(QString());
    fondEnUsage(txtProprieteUserValue[k], false);
    definirCondition(index + 4, QString(), QString());
    cmdCondition[k + 4]->setEnabled(false);
}

void frmModifierProprietes::cmdCondition_Click(int index)
{
    // Set before the editor is built, because the editor fixes the row it edits when it is
    // constructed.
    IndexCondition = index;
    auto* editeur = new frmCondition(*this);
    editeur->setAttribute(Qt::WA_DeleteOnClose);
    editeur->setWindowModality(Qt::ApplicationModal);
    editeur->show();
}

void frmModifierProprietes::definirCondition(int i, const QString& code, const QString& texte)
{
    // Tag holds the condition code and Text the comparison text; the button is refreshed from them
    // at once.
    txtCondition[std::size_t(i)].Tag = code;
    txtCondition[std::size_t(i)].Text = texte;
    afficherCondition(i);
}

void frmModifierProprietes::afficherCondition(int i)
{
    QPushButton* b = cmdCondition[std::size_t(i)];
    const QString& code = txtCondition[std::size_t(i)].Tag;
    // Any other code, empty included, gives no icon and a normal font.
    const QPixmap* image = code == QLatin1String("1")   ? &Picture1
                           : code == QLatin1String("2") ? &Picture2
                           : code == QLatin1String("3") ? &Picture3
                                                        : nullptr;
    QFont police = b->font();
    police.setBold(image != nullptr);
    b->setFont(police);
    b->setIcon(image ? QIcon(*image) : QIcon());
}

QString frmModifierProprietes::nomProprieteLigne(int i) const
{
    // Rows 0 to 3 are named by their list's shown entry and rows 4 to 7 by their typed name.
    if (i < 4)
        return lstProprietes[std::size_t(i)]->currentText();
    return txtProprieteUserName[std::size_t(i - 4)]->text();
}

// ---- Conditions file ----

JeuConditions frmModifierProprietes::jeuConditions() const
{
    JeuConditions jeu;
    for (int i = 0; i < kLignesConditions; ++i) {
        LigneConditions& l = jeu.lignes[std::size_t(i)];
        if (i < 4) {
            // A summary row is saved by the index chosen in the cascade, not by its caption; a
            // user row is saved by its name.
            l.numeroEntree = qint16(cascade_.ligne(i).choix);
            l.valeur = txtPropriete[std::size_t(i)]->texte();
        } else {
            l.nom = txtProprieteUserName[std::size_t(i - 4)]->text();
            l.valeur = txtProprieteUserValue[std::size_t(i - 4)]->texte();
        }
        l.code = txtCondition[std::size_t(i)].Tag;
        l.texteComparaison = txtCondition[std::size_t(i)].Text;
    }
    return jeu;
}

QString frmModifierProprietes::cheminConditions() const
{
    return cheminFichierConditions(configuration_.fichiers.NomFichierConditions);
}

bool frmModifierProprietes::EcrireConditions()
{
    if (jeuNonLu_) {
        // The rows shown do not stand for that file: writing them would lose it.
        avertirConditions(cheminConditions(), TexteModify(31));
        return false;
    }
    const JeuConditions jeu = jeuConditions();
    // The size is checked before anything is written; the limit is shown in KiB.
    if (conditionsTropGrandes(jeu)) {
        avertirConditions(cheminConditions(), TexteModify(32).arg(kTailleMaxConditions / 1024));
        return false;
    }
    QString raison;
    // On failure the writer fills raison, which is shown under the path.
    if (ecrireFichierConditions(cheminConditions(), jeu, &raison))
        return true;
    avertirConditions(cheminConditions(), TexteModify(33), raison);
    return false;
}

bool frmModifierProprietes::lireConditionsSansVider()
{
    const QString chemin = cheminConditions();
    const auto lecture = lireFichierConditions(chemin);
    // A missing file is not an error: it leaves writing allowed, so the next write creates it.
    // Only a file that exists but cannot be read blocks writing.
    jeuNonLu_ = !lecture && nativepath::exists(chemin);
    if (jeuNonLu_)
        avertirConditions(cheminConditions(), TexteModify(34));
    if (lecture)
        appliquerConditions(*lecture);
    // This also covers a set too large to apply, flagged by appliquerConditions; the rows as they
    // stand are then kept in lignesSansFichier_.
    if (jeuNonLu_)
        lignesSansFichier_ = jeuConditions();
    // True only when the file was read and is complete.
    return lecture && lecture->complete();
}

bool frmModifierProprietes::lireConditions()
{
    // Emptied first, so a short or damaged file never leaves rows of the set before.
    viderLignes();
    return lireConditionsSansVider();
}

void frmModifierProprietes::appliquerConditions(const LectureConditions& lecture)
{
    // A set that is too large applies no row and blocks writing, just like an unreadable file.
    jeuNonLu_ = lecture.tropGrand;
    if (lecture.tropGrand) {
        avertirConditions(cheminConditions(), TexteModify(35).arg(kTailleMaxConditions / 1024));
        return;
    }
    // Only the rows read are applied, and the others keep their contents, which is why
    // lireConditions empties every row first.
    for (int i = 0; i < lecture.lignesLues; ++i) {
        const LigneConditions& l = lecture.jeu.lignes[std::size_t(i)];
        if (i < 4) {
            QComboBox* liste = lstProprietes[std::size_t(i)];
            // A number the row's list does not have leaves its choice as it was.
            if (l.numeroEntree >= -1 && l.numeroEntree < liste->count() && l.numeroEntree != liste->currentIndex()) {
                // The signal is muted while the index changes, and the cascade then runs once,
                // directly, with the new index in place.
                synchronisation_ = true;
                liste->setCurrentIndex(l.numeroEntree);
                synchronisation_ = false;
                lstProprietes_Click(i);
            }
            // The value and condition are set after the cascade, which may have emptied this row
            // and the ones below; rows later in the file are applied after it.
            txtPropriete[std::size_t(i)]->setTexte(l.valeur);
        } else {
            txtProprieteUserName[std::size_t(i - 4)]->setText(l.nom);
            txtProprieteUserValue[std::size_t(i - 4)]->setTexte(l.valeur);
        }
        definirCondition(i, l.code, l.texteComparaison);
    }
}

void frmModifierProprietes::viderLignes()
{
    // Empty rows stand for no file, so writing is allowed again.
    jeuNonLu_ = false;
    for (int k = 0; k < 4; ++k) {
        // Only a list that has a choice is cleared and put through the cascade.
        if (lstProprietes[std::size_t(k)]->currentIndex() != -1) {
            synchronisation_ = true;
            lstProprietes[std::size_t(k)]->setCurrentIndex(-1);
            synchronisation_ = false;
            lstProprietes_Click(k);
        }
        txtPropriete[std::size_t(k)]->setTexte(QString());
        definirCondition(k, QString(), QString());
    }
    for (int k = 0; k < 4; ++k) {
        txtProprieteUserName[std::size_t(k)]->clear();
        txtProprieteUserValue[std::size_t(k)]->setTexte(QString());
        definirCondition(k + 4, QString(), QString());
    }
}

// ---- The run ----

void frmModifierProprietes::cmdOK_Click()
{
    // A click during a run is ignored. Each check that follows returns with nothing changed: no
    // checked file, a refused request, or a No to the confirmation.
    if (enCours_)
        return;
    const int selectionnes = nombreSelectionnes();
    if (selectionnes == 0) {
        interaction().messageBox(TitreMessages(), TexteModify(20), Interaction::Icon::Warning,
                                 Interaction::Buttons::Ok);
        return;
    }
    std::array<SaisieResume, 4> resume;
    for (int k = 0; k < 4; ++k) {
        SaisieResume& s = resume[std::size_t(k)];
        // The property by its identity, never by its caption.
        s.propriete = cascade_.ligne(k).propriete();
        s.valeur = txtPropriete[std::size_t(k)]->texte();
        s.code = txtCondition[std::size_t(k)].Tag;
        s.texteComparaison = txtCondition[std::size_t(k)].Text;
    }
    std::array<SaisieUtilisateur, 4> utilisateur;
    for (int k = 0; k < 4; ++k) {
        SaisieUtilisateur& s = utilisateur[std::size_t(k)];
        s.nom = txtProprieteUserName[std::size_t(k)]->text();
        s.valeur = txtProprieteUserValue[std::size_t(k)]->texte();
        s.code = txtCondition[std::size_t(k + 4)].Tag;
        s.texteComparaison = txtCondition[std::size_t(k + 4)].Text;
    }
    const PreparationDemande preparation = preparerDemande(resume, utilisateur);
    // A non-numeric revision gets its own message, and any other refusal a common one.
    if (preparation.refus != RefusDemande::Aucun) {
        interaction().messageBox(TitreMessages(),
                                 TexteModify(preparation.refus == RefusDemande::RevisionNonNumerique ? 21 : 22),
                                 Interaction::Icon::Warning, Interaction::Buttons::Ok);
        return;
    }
    if (interaction().messageBox(TitreMessages(),
                                 TexteModify(23) + QLatin1Char(' ') + QString::number(selectionnes) + QLatin1Char(' ')
                                     + TexteModify(24),
                                 Interaction::Icon::Question, Interaction::Buttons::YesNo)
        != Interaction::Answer::Yes)
        return;

    // The files as they stand at Yes; nothing the run yields to can change them.
    QList<CibleModification> cibles;
    // Each target keeps its list index, its displayed entry and its path as they stand at Yes.
    for (int i = 0; i < lstFichiers->count(); ++i) {
        const QListWidgetItem* item = lstFichiers->item(i);
        if (item->checkState() == Qt::Checked)
            cibles << CibleModification{i, item->text(), item->data(Qt::UserRole).toString()};
    }
    enCours_ = true;
    rendreActif(false);
    // The set is saved before the run; a failed save is warned about, but the run still goes
    // ahead.
    EcrireConditions();

    lblMin->setText(QStringLiteral("0"));
    lblMax->setText(QString::number(selectionnes));
    lblModification->show();
    lblMin->show();
    lblMax->show();
    // The bar spans the whole list, not only the checked files, and at least 1, so its range is
    // never zero.
    ProgressBar1->setRange(0, std::max(1, lstFichiers->count()));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // Paints the progress line at once, before the run takes over the thread.
    repaint();

    // A large file takes a while to save: the window keeps answering (at
    // each new percentage, and now and then when the percentage stays), and
    // its label tells how far the save of that file is, to its end.
    const QString texteModification = lblModification->text();
    int pourcentAffiche = -1;
    CadenceEvenements cadenceSauvegarde;
    composant_.setSaveProgress([&](std::int64_t fait, std::int64_t total) {
        // The share of bytes saved, where a zero total counts as done; for a 300 MiB file with 150
        // MiB saved this gives 50.
        const int pourcent = total > 0 ? int(fait * 100 / total) : 100;
        // The callback skips a report only when the cadence says not yet and the percentage is
        // unchanged, so a new percentage always goes through.
        if (!cadenceSauvegarde.maintenant() && pourcent == pourcentAffiche)
            return;
        if (pourcent != pourcentAffiche) {
            pourcentAffiche = pourcent;
            // 256 shifted left by 20 is 268,435,456 bytes, or 256 MiB; smaller files keep the
            // plain caption, and the 300 MiB example shows " 50%".
            constexpr std::int64_t kGrandFichier = std::int64_t(256) << 20;
            lblModification->setText(total >= kGrandFichier
                                         ? texteModification + QStringLiteral(" %1%").arg(pourcent)
                                         : texteModification);
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    const RapportModification rapport =
        executerModification(composant_, preparation.demande, cibles, estNTFS_, [this](int position) {
            ProgressBar1->setValue(position);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    // Cleared before the locals captured by reference go out of scope, so the component keeps no
    // callback to them.
    composant_.setSaveProgress({});
    lblModification->setText(texteModification);
    ProgressBar1->setValue(ProgressBar1->maximum());
    // The properties count as changed once at least one file was saved.
    if (rapport.enregistres > 0)
        ProprietesModifiees = true;
    // The short summary; every file with its reason in the box's details.
    const MessageFinModification message = messageFinModification(rapport);
    // No box is shown when the summary is empty.
    if (!message.texte.isEmpty())
        interaction().messageBoxWithDetails(TitreMessages(), message.texte, message.details,
                                            Interaction::Icon::Warning, Interaction::Buttons::Ok);
    enCours_ = false;
    // The dialog closes accepted after any run that got past the confirmation, even one that saved
    // nothing.
    accept();
}
