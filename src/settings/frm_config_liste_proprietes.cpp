/*
 * Runs the property-list dialog: a tab bar over stacked group boxes, one per tab. The boxes hold
 * check boxes laid out from the CasesListe table, and one tab holds custom properties, each a
 * check box with a name field. construire builds the controls and connects their handlers.
 * Form_Load then sets, in order, the texts, the ticks from the main window's properties, the
 * tooltips and the opening tab. Boxes in an equivalence group keep each other in step through
 * equivalent_Click. OK writes every key in one go, reloads the properties and grid columns, and
 * sets ListeProprietesValidee, which Form_Load cleared.
 */
#include "settings/frm_config_liste_proprietes.h"

#include "config/ini_access.h"
#include "config/liste_proprietes.h"
#include "config/messages_reglages.h"
#include "config/programme.h"
#include "config/textes_interface.h"
#include "windowcontext/etat_dialogues.h"
#include "windowcontext/legende_fenetre.h"
#include "windowcontext/contexte_fenetre.h"
#include "platform/interaction.h"
#include "platform/widgets/dialog_controls.h"
#include "platform/widgets/vb_units.h"
#include "settings/couleurs_controles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace listeproprietes;

namespace {

constexpr qint32 kCouleurSurbrillance = qint32(0x8000000D);  // system highlight
constexpr qint32 kCouleurFenetre = qint32(0x80000005);       // window background
constexpr qint32 kCouleurReliefClair = qint32(0x80000016);   // 3-D light

// Gives the caption helpers a plain int-to-text function to call for each caption they build.
QString texteMetadata(int i)
{
    return TexteMetadata(i);
}

} // namespace

frmConfigListeProprietes::frmConfigListeProprietes(ContexteFenetre& principale, QWidget* parent)
    : QDialog(parent), principale_(principale)
{
    setObjectName(QStringLiteral("frmConfigListeProprietes"));
    setModal(true);
    // construire must run first, because Form_Load addresses every control it made.
    construire();
    Form_Load();
}

frmConfigListeProprietes::~frmConfigListeProprietes() = default;

QCheckBox* frmConfigListeProprietes::caseNommee(const QString& nom) const
{
    // Returns null for a name not in cases_, which holds only the table's boxes and not the custom
    // ones.
    return cases_.value(nom, nullptr);
}

void frmConfigListeProprietes::construire()
{
    auto* principal = new QVBoxLayout(this);
    principal->setSpacing(0);

    TabStripProps = dialogcontrols::named<QTabBar>(this, QStringLiteral("TabStripProps"));
    TabStripProps->setExpanding(false);
    TabStripProps->setDrawBase(true);
    TabStripProps->setUsesScrollButtons(false);
    // Tabs start without text; Form_Load gives them their captions.
    for (int onglet = 1; onglet <= kNombreOnglets; ++onglet)
        TabStripProps->addTab(QString());
    principal->addWidget(TabStripProps);

    auto* pages = new QWidget(this);
    pages_ = pages;
    auto* pile = new QGridLayout(pages);
    pile->setContentsMargins(0, 6, 0, 0);
    principal->addWidget(pages, 1);

    for (int onglet = 1; onglet <= kNombreOnglets; ++onglet) {
        auto* cadre = dialogcontrols::named<QGroupBox>(pages, QStringLiteral("FrameProperties%1").arg(onglet));
        // Indexed from 1 like the tabs, so tab n shows FrameProperties[n].
        FrameProperties[std::size_t(onglet)] = cadre;
        // All frames share one cell; the visible one takes the place.
        pile->addWidget(cadre, 0, 0);
        auto* grille = new QGridLayout(cadre);
        grille->setHorizontalSpacing(18);
        // Tight rows: the tallest page (15 boxes) still fits a 640x480 screen.
        grille->setVerticalSpacing(2);
        grille->setAlignment(Qt::AlignTop | Qt::AlignLeft);

        if (onglet == kOngletPerso) {
            for (int i = 0; i < kNombrePerso; ++i) {
                auto* chk = dialogcontrols::named<QCheckBox>(cadre, QStringLiteral("chkPerso%1").arg(i));
                auto* txt = dialogcontrols::named<QLineEdit>(cadre, QStringLiteral("txtPerso%1").arg(i));
                txt->setMinimumWidth(220);
                chkPerso[std::size_t(i)] = chk;
                txtPerso[std::size_t(i)] = txt;
                // Lays out two column pairs of seven rows, box then name field; e.g. i = 9 lands
                // in row 2, columns 2 and 3.
                const int ligne = i % 7;
                const int colonne = i < 7 ? 0 : 2;
                grille->addWidget(chk, ligne, colonne);
                grille->addWidget(txt, ligne, colonne + 1);
                // A tick changes the state of its name field through this handler. Form_Load calls
                // colorerNom itself for boxes whose state does not change.
                connect(chk, &QCheckBox::toggled, this, [this, i] { chkPerso_Click(i); });
            }
            continue;
        }

        // Three columns, each filled from top to bottom in table order.
        const std::array<int, 3> hauteurs = ColonnesOnglet(onglet);
        // The tab's table entries fill column 0 up to its height, then column 1, and column 2
        // takes all the rest. With heights 5, 4 and 6, entries 1 to 5 go to column 0, entries 6 to
        // 9 to column 1, and the rest to column 2. The while loop skips a column of height 0.
        int colonne = 0;
        int ligne = 0;
        for (const CaseListe& c : CasesListe()) {
            if (c.onglet != onglet)
                continue;
            while (colonne < 2 && ligne >= hauteurs[std::size_t(colonne)]) {
                ++colonne;
                ligne = 0;
            }
            auto* chk = new QCheckBox(cadre);
            const QString nom = QString::fromLatin1(c.nom);
            chk->setObjectName(nom);
            cases_.insert(nom, chk);
            grille->addWidget(chk, ligne, colonne);
            ++ligne;
            // Its label goes in the row under the box, indented by 20 pixels.
            if (nom == u"chkCommentairesMacintosh") {
                lblCommentairesMacintosh = dialogcontrols::plainLabel(cadre, QStringLiteral("lblCommentairesMacintosh"));
                lblCommentairesMacintosh->setIndent(20);
                grille->addWidget(lblCommentairesMacintosh, ligne, colonne);
            }
            // Only boxes of an equivalence group get this handler and the highlight colour, the
            // same colour given to lblLegende1 below.
            if (GroupeDe(nom)) {
                connect(chk, &QCheckBox::toggled, this, [this, chk] { equivalent_Click(chk); });
                colorerTexte(chk, vbunits::toQColor(kCouleurSurbrillance));
            }
        }
    }

    auto* bas = new QHBoxLayout;
    bas->setContentsMargins(0, 4, 0, 0);
    cmdOK = dialogcontrols::defaultButton(this, QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(true);
    cmdAnnuler = dialogcontrols::button(this, QStringLiteral("cmdAnnuler"));
    lblLegende1 = dialogcontrols::plainLabel(this, QStringLiteral("lblLegende1"));
    lblLegende2 = dialogcontrols::plainLabel(this, QStringLiteral("lblLegende2"));
    for (QLabel* l : {lblLegende1, lblLegende2}) {
        l->setAlignment(Qt::AlignCenter);
    }
    colorerTexte(lblLegende1, vbunits::toQColor(kCouleurSurbrillance));
    auto* legendes = new QVBoxLayout;
    legendes->addWidget(lblLegende1);
    legendes->addWidget(lblLegende2);
    bas->addWidget(cmdOK);
    bas->addLayout(legendes, 1);
    bas->addWidget(cmdAnnuler);
    principal->addLayout(bas);

    // Looked up by name after the loop, since caseNommee only finds boxes created above.
    colorerTexte(caseNommee(QStringLiteral("chkIPTCMac")), QColor(255, 0, 0));

    // Connected after all tabs are added, so adding them runs no TabStripProps_Click.
    connect(TabStripProps, &QTabBar::currentChanged, this, [this] { TabStripProps_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdAnnuler, &QPushButton::clicked, this, [this] { cmdAnnuler_Click(); });
}

void frmConfigListeProprietes::Form_Load()
{
    EtatDialogues& etat = principale_.dialogues;
    // Cleared at every opening and set again only in cmdOK_Click, so after exec it tells whether
    // the choice was saved.
    etat.ListeProprietesValidee = false;

    // Texts.
    setWindowTitle(texteAffiche(TexteMain(5)));
    for (int onglet = 1; onglet <= kNombreOnglets; ++onglet) {
        TabStripProps->setTabText(onglet - 1, LegendeOnglet(onglet, texteMetadata));
        FrameProperties[std::size_t(onglet)]->setTitle(LegendeCadre(onglet, texteMetadata));
    }
    // Every table box gets its caption before any tick or tooltip, since the tooltips quote other
    // boxes' captions.
    for (const CaseListe& c : CasesListe())
        caseNommee(QString::fromLatin1(c.nom))->setText(LegendeCase(c, texteMetadata));
    lblCommentairesMacintosh->setText(TexteMetadata(30));
    lblLegende1->setText(TexteMetadata(103));
    setPlainToolTip(lblLegende1, TexteMetadata(104));
    lblLegende2->setText(TexteMetadata(105));
    cmdOK->setText(TexteConfiguration(3));
    cmdAnnuler->setText(TexteConfiguration(5));

    // Ticks. A flag member that becomes ticked ticks its whole group through
    // its handler.
    const ResultatProprietes& proprietes = principale_.proprietes;
    const bool systemeNT = principale_.etatPrincipal.SystemeNT;
    // The group handlers are already connected, so each setChecked that changes a box also copies
    // its state to the rest of its group. A later box of the same group then overrides what an
    // earlier one copied, so the order of the loops below decides the state a group ends with.
    const auto cocher = [&](const CaseListe& c) {
        caseNommee(QString::fromLatin1(c.nom))
            ->setChecked(CocheInitiale(c, proprietes.choix, proprietes.OptAccentsMac, systemeNT));
    };
    for (const CaseListe& c : CasesListe())
        if (c.onglet == 1 && c.chargement == Chargement::Drapeau)
            cocher(c);

    QCheckBox* chkMac = caseNommee(QStringLiteral("chkCommentairesMacintosh"));
    const QColor surlignage = vbunits::toQColor(principale_.configuration.options.CouleurSurlignage);
    colorerTexte(chkMac, surlignage);
    colorerTexte(lblCommentairesMacintosh, surlignage);
    // Box and label are enabled only when SystemeNT is set, but the box is still ticked from the
    // stored choice.
    chkMac->setEnabled(systemeNT);
    lblCommentairesMacintosh->setEnabled(systemeNT);
    cocher(*CaseNommee(QStringLiteral("chkCommentairesMacintosh")));

    for (int i = 0; i < kNombrePerso; ++i) {
        txtPerso[std::size_t(i)]->setText(proprietes.choix.NomPerso[std::size_t(i)]);
        chkPerso[std::size_t(i)]->setChecked(proprietes.choix.AfficherPerso[std::size_t(i)]);
        // Called directly because setChecked runs chkPerso_Click only when the state changes.
        // Without this call, a box that stays unticked would leave its field enabled on the
        // default background.
        colorerNom(i);
    }

    for (const CaseListe& c : CasesListe())
        if (c.onglet != 1 && (c.chargement == Chargement::Drapeau || c.chargement == Chargement::AccentsMac))
            cocher(c);

    // Tooltips of the boxes with equivalents.
    infoBulles_ = std::make_unique<cTooltip>();
    infoBulles_->Create(this);
    infoBulles_->setMaxTipWidth(240);
    // Type 2 is auto-pop, so a multi-line tip stays up for 20000 ms.
    infoBulles_->setDelayTime(2, 20000);
    const auto legende = [this](const QString& nom) { return caseNommee(nom)->text(); };
    for (const CaseListe& c : CasesListe()) {
        const QString nom = QString::fromLatin1(c.nom);
        const QStringList lignes = LignesInfoBulle(nom, legende);
        if (lignes.isEmpty())
            continue;
        QCheckBox* chk = caseNommee(nom);
        // A single line goes to the control's own tooltip. Several lines go to infoBulles_ joined
        // with CR LF, and it splits them again and wraps them at 240 pixels.
        if (lignes.size() == 1) {
            setPlainToolTip(chk, lignes.first());
        } else {
            // AddTool without text registers a placeholder text, which setToolText replaces at
            // once.
            infoBulles_->AddTool(chk);
            infoBulles_->setToolText(chk, lignes.join(QStringLiteral("\r\n")));
        }
    }

    // Every page fits: the frames share one place as large as the largest.
    QSize taille;
    // Hidden widgets take no room in a layout, so without this minimum the page area would size to
    // the visible frame only.
    for (int i = 1; i <= kNombreOnglets; ++i)
        taille = taille.expandedTo(FrameProperties[std::size_t(i)]->sizeHint());
    pages_->setMinimumSize(taille);

    // Opening tab.
    const int onglet = std::clamp(etat.OngletProprietes, 1, kNombreOnglets);
    // A stored tab out of range, e.g. 0 or one above the count, is clamped and stored back.
    etat.OngletProprietes = onglet;
    {
        // Blocked because the stored tab already equals onglet, so TabStripProps_Click would
        // return without showing anything; the loop below sets the frames itself.
        const QSignalBlocker bloque(TabStripProps);
        TabStripProps->setCurrentIndex(onglet - 1);
    }
    for (int i = 1; i <= kNombreOnglets; ++i)
        FrameProperties[std::size_t(i)]->setVisible(i == onglet);

    // Column count before any change, compared in cmdOK_Click with the count after reloading.
    etat.NbColonnesGrille = int(principale_.legendesColonnes().size());
}

void frmConfigListeProprietes::TabStripProps_Click()
{
    EtatDialogues& etat = principale_.dialogues;
    const int onglet = TabStripProps->currentIndex() + 1;
    // currentIndex is -1 when the bar holds no tab, which gives 0 here.
    if (onglet == etat.OngletProprietes || onglet < 1)
        return;
    etat.OngletProprietes = onglet;
    for (int i = 1; i <= kNombreOnglets; ++i) {
        QGroupBox* cadre = FrameProperties[std::size_t(i)];
        if (i == onglet) {
            cadre->show();
            cadre->update();
        } else {
            cadre->hide();
        }
    }
}

void frmConfigListeProprietes::keyPressEvent(QKeyEvent* evenement)
{
    int pas = 0;
    if (evenement->modifiers() & Qt::ControlModifier) {
        // Ctrl+Tab goes forward and Ctrl+Shift+Tab back; the latter may arrive as Key_Backtab,
        // which is handled too. Ctrl+PgDn and Ctrl+PgUp do the same.
        const bool arriere = evenement->modifiers() & Qt::ShiftModifier;
        switch (evenement->key()) {
        case Qt::Key_Tab: pas = arriere ? -1 : 1; break;
        case Qt::Key_Backtab: pas = -1; break;
        case Qt::Key_PageDown: pas = 1; break;
        case Qt::Key_PageUp: pas = -1; break;
        default: break;
        }
    }
    const int n = TabStripProps->count();
    // Any other key gets the dialog's usual handling.
    if (pas == 0 || n == 0) {
        QDialog::keyPressEvent(evenement);
        return;
    }
    // Adding n before the modulo keeps the index non-negative and wraps it: with 5 tabs, going
    // back from index 0 gives (0 - 1 + 5) % 5 = 4. The change runs TabStripProps_Click through
    // currentChanged.
    TabStripProps->setCurrentIndex((TabStripProps->currentIndex() + pas + n) % n);
    evenement->accept();
}

void frmConfigListeProprietes::equivalent_Click(QCheckBox* membre)
{
    const GroupeEquivalent* groupe = GroupeDe(membre->objectName());
    if (!groupe)
        return;
    // Each copy that changes a box runs that box's handler at once; a box that
    // already holds the state raises nothing, which ends the exchange.
    for (const char* autre : groupe->membres) {
        // A group name with no box in the dialog gives null and is passed over.
        QCheckBox* t = caseNommee(QString::fromLatin1(autre));
        if (t && t != membre)
            t->setChecked(membre->isChecked());
    }
}

void frmConfigListeProprietes::colorerNom(int index)
{
    QLineEdit* txt = txtPerso[std::size_t(index)];
    const bool actif = chkPerso[std::size_t(index)]->isChecked();
    // A ticked line gets an enabled field on the window background; an unticked one gets a
    // disabled field on the 3-D light colour.
    txt->setEnabled(actif);
    colorerFond(txt, vbunits::toQColor(actif ? kCouleurFenetre : kCouleurReliefClair));
}

void frmConfigListeProprietes::chkPerso_Click(int index)
{
    // Guards the index before it reaches the arrays.
    if (index < 0 || index >= kNombrePerso)
        return;
    // The name typed stays in the box either way.
    colorerNom(index);
}

void frmConfigListeProprietes::cmdOK_Click()
{
    EtatListe etat;
    // Boxes are read by name when the keys are built; a name without a box reads as unticked.
    etat.coche = [this](const char* nom) {
        const QCheckBox* c = caseNommee(QString::fromLatin1(nom));
        return c && c->isChecked();
    };
    for (int i = 0; i < kNombrePerso; ++i) {
        etat.chkPerso[std::size_t(i)] = chkPerso[std::size_t(i)]->isChecked();
        etat.txtPerso[std::size_t(i)] = txtPerso[std::size_t(i)]->text();
    }
    const QList<int> sansNom = LignesPersoSansNom(etat);
    // Shows one warning for each entry LignesPersoSansNom returns, all with the same text. The
    // warnings do not stop the save.
    for (qsizetype n = 0; n < sansNom.size(); ++n)
        interaction().messageBox(TitreMessages(), TexteMetadata(106), Interaction::Icon::Warning,
                                 Interaction::Buttons::Ok);

    // One write: a file that cannot be written stays whole, the grid keeps
    // its columns and the dialog stays open with the user's choice.
    const QString fichier = principale_.configuration.fichiers.FichierINI;
    QString raison;
    if (!writeIniKeys(ClesListeProprietes(etat), fichier, &raison)) {
        direMessageReglages(TexteEcritureImpossible(fichier, raison));
        return;
    }

    principale_.chargerProprietes();
    // If the column count matches the one at opening, the stored widths are read back; otherwise
    // the widths are set up afresh.
    if (principale_.legendesColonnes().size() == principale_.dialogues.NbColonnesGrille)
        principale_.lireLargeursColonnes();
    else
        principale_.initialiserLargeursColonnes();

    principale_.dialogues.ListeProprietesValidee = true;
    accept();
}

void frmConfigListeProprietes::cmdAnnuler_Click()
{
    // Nothing is written; the flag stays False.
    reject();
}

void ouvrirConfigListeProprietes(ContexteFenetre& principale)
{
    // Modal and on the stack; the caller learns the outcome from ListeProprietesValidee.
    frmConfigListeProprietes dialogue(principale, &principale.fenetre());
    dialogue.exec();
}
