/*
 * A dialog for the HTML report settings: it shows the fields of an OptionsHTML it holds by
 * reference, lets the user edit them, and writes them back only through OK. OK builds a new copy
 * from the controls, writes that copy to the settings file, and only when the write succeeds
 * assigns it to the referenced options and accepts. Until then every edit, including the title
 * colour, lives only in the controls and in couleurTitre_. The report prefix box feeds a wrapping
 * label that shows either an error or an example report name. The two example labels act as links
 * through the dialog's event filter. The window is sized to its screen once, on its first
 * non-spontaneous show.
 */
#include "reports/dialogs/frm_options_html.h"

#include "config/configuration_files.h"
#include "config/programme.h"
#include "config/date_longue.h"
#include "config/messages_reglages.h"
#include "config/noms_acceptables.h"
#include "config/textes_interface.h"
#include "windowcontext/legende_fenetre.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "platform/widgets/dialog_controls.h"
#include "platform/widgets/screen_fit.h"
#include "platform/widgets/vb_units.h"
#include "reports/dialogs/controles_dialogue.h"
#include "reports/dialogs/frm_parcourir.h"
#include "reports/dialogs/frm_path_liste_tableaux.h"
#include "reports/mise_en_page_html.h"
#include "reports/rapport_commun.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// A label of plain text that never widens its window: the text goes on to
// further lines at word boundaries, or anywhere within a word too long for
// the room (a long report prefix), so the whole name stays in sight.
class LibelleRenvoye : public QLabel {
public:
    // Plain text, so whatever the prefix holds is shown as typed. The height-for-width policy
    // makes layouts ask heightForWidth for each width they offer instead of using one fixed
    // height.
    explicit LibelleRenvoye(QWidget* parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
        politique.setHeightForWidth(true);
        setSizePolicy(politique);
    }

    // Both hints use a width of 20 average characters, not the width of the text, so a long name
    // asks for more lines rather than a wider window. The minimum is one line tall.
    QSize sizeHint() const override { return {largeurMinimale(), heightForWidth(largeurMinimale())}; }
    QSize minimumSizeHint() const override { return {largeurMinimale(), hauteurLigne()}; }
    bool hasHeightForWidth() const override { return true; }
    // The margins are taken off the width before the layout is done and added back to the height,
    // so disposer only ever works with the content width.
    int heightForWidth(int largeur) const override
    {
        const QMargins m = contentsMargins();
        return disposer(largeur - m.left() - m.right(), nullptr) + m.top() + m.bottom();
    }

protected:
    // Painting goes through the same disposer as measuring, so the drawn lines match the height
    // the layout reserved. The pen takes the Disabled colour group while the label is disabled.
    void paintEvent(QPaintEvent*) override
    {
        QPainter peintre(this);
        peintre.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        disposer(contentsRect().width(), &peintre);
    }

private:
    // For example, an average character width of 7 px gives 140 px.
    int largeurMinimale() const { return fontMetrics().averageCharWidth() * 20; }
    int hauteurLigne() const { return fontMetrics().lineSpacing(); }

    // Lays the text out at a width; draws it when a painter is given. The
    // height it takes.
    int disposer(int largeur, QPainter* peintre) const
    {
        // A fresh layout is built on every call and nothing is cached, so a new text or font
        // counts from the next measure or paint.
        QTextLayout mise(text(), font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        mise.setTextOption(option);
        const qreal interligne = fontMetrics().leading();
        qreal hauteur = 0;
        mise.beginLayout();
        // Each line gets a width of at least 1 pixel, even when zero or a negative width is passed
        // in, for example before the label has been given room.
        for (QTextLine ligne = mise.createLine(); ligne.isValid(); ligne = mise.createLine()) {
            ligne.setLineWidth(std::max(1, largeur));
            hauteur += interligne;
            ligne.setPosition(QPointF(0, hauteur));
            hauteur += ligne.height();
        }
        mise.endLayout();
        if (peintre)
            mise.draw(peintre, contentsRect().topLeft());
        // Empty text creates no line and gives 0, so one line spacing is the floor. A fractional
        // total rounds up, for example 34.4 becomes 35.
        return std::max(hauteurLigne(), static_cast<int>(std::ceil(hauteur)));
    }
};

// A label that acts on a click, drawn as a link.
void rendreCliquable(QLabel* l, QObject* filtre)
{
    // This only changes the look. The click itself is caught by the event filter of filtre, which
    // here is the dialog (see eventFilter).
    l->setCursor(Qt::PointingHandCursor);
    QFont police = l->font();
    police.setUnderline(true);
    l->setFont(police);
    l->setForegroundRole(QPalette::Link);
    l->installEventFilter(filtre);
}

QString texteBoite(const QPlainTextEdit* boite)
{
    // The stored texts keep the line breaks of a Windows text box.
    QString t = boite->toPlainText();
    // For example "a\nb" becomes "a\r\nb".
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void remplirBoite(QPlainTextEdit* boite, QString texte)
{
    // CRLF is replaced first and a lone CR second, so "a\r\nb" gives one break, not two, and
    // "a\rb" gives "a\nb".
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    boite->setPlainText(texte);
}

} // namespace

// options_ is a reference, so the options object must outlive the dialog. The constructor ends
// with Form_Load, which fills the controls.
frmOptionsHTML::frmOptionsHTML(OptionsHTML& options, QString fichierINI, QWidget* parent)
    : QDialog(parent)
    , options_(options)
    , fichierINI_(std::move(fichierINI))
{
    setObjectName(QStringLiteral("frmOptionsHTML"));

    // Created in tab order: top to bottom, left to right.
    lblPrefixeTableauHTML = dialogcontrols::plainLabel(this, QStringLiteral("lblPrefixeTableauHTML"));
    txtPrefixeTableauHTML = dialogcontrols::named<QLineEdit>(this, QStringLiteral("txtPrefixeTableauHTML"));
    // The wrapping label is created directly rather than through dialogcontrols, so it is named
    // here.
    lblErrPrefixeTableauHTML = new LibelleRenvoye(this);
    lblErrPrefixeTableauHTML->setObjectName(QStringLiteral("lblErrPrefixeTableauHTML"));
    chkAjouterDate = dialogcontrols::named<QCheckBox>(this, QStringLiteral("chkAjouterDate"));
    chkEffacerAnciensTableaux = dialogcontrols::named<QCheckBox>(this, QStringLiteral("chkEffacerAnciensTableaux"));
    chkImagesSuivent = dialogcontrols::named<QCheckBox>(this, QStringLiteral("chkImagesSuivent"));
    lblListeTableaux = dialogcontrols::plainLabel(this, QStringLiteral("lblListeTableaux"));
    txtListeTableaux = dialogcontrols::named<QLineEdit>(this, QStringLiteral("txtListeTableaux"));
    cmdParcourirListeTableaux = dialogcontrols::named<QPushButton>(this, QStringLiteral("cmdParcourirListeTableaux"));
    chkRenvoiALaLigne = dialogcontrols::named<QCheckBox>(this, QStringLiteral("chkRenvoiALaLigne"));
    cmdCouleur = dialogcontrols::named<QPushButton>(this, QStringLiteral("cmdCouleur"));
    apercuCouleur = dialogcontrols::named<QLabel>(this, QStringLiteral("apercuCouleur"));
    // The fixed, boxed swatch fills its background, so the Window colour that montrerCouleur sets
    // shows as the chosen title colour.
    apercuCouleur->setFixedSize(36, 18);
    apercuCouleur->setFrameShape(QFrame::Box);
    apercuCouleur->setAutoFillBackground(true);
    lblImageFond = dialogcontrols::plainLabel(this, QStringLiteral("lblImageFond"));
    txtImageFond = dialogcontrols::named<QLineEdit>(this, QStringLiteral("txtImageFond"));
    cmdParcourirFond = dialogcontrols::named<QPushButton>(this, QStringLiteral("cmdParcourirFond"));

    frameEnTete = dialogcontrols::named<QGroupBox>(this, QStringLiteral("frameEnTete"));
    chkIndexListes = dialogcontrols::named<QCheckBox>(frameEnTete, QStringLiteral("chkIndexListes"));
    chkIndexType = dialogcontrols::named<QCheckBox>(frameEnTete, QStringLiteral("chkIndexType"));
    lblTexteEnTete = dialogcontrols::plainLabel(frameEnTete, QStringLiteral("lblTexteEnTete"));
    lblExempleEnTete = dialogcontrols::plainLabel(frameEnTete, QStringLiteral("lblExempleEnTete"));
    txtTexteEnTete = dialogcontrols::named<QPlainTextEdit>(frameEnTete, QStringLiteral("txtTexteEnTete"));
    lblImageEnTeteGeneral = dialogcontrols::plainLabel(frameEnTete, QStringLiteral("lblImageEnTeteGeneral"));
    txtImageEntete = dialogcontrols::named<QLineEdit>(frameEnTete, QStringLiteral("txtImageEntete"));
    cmdParcourirEnTete = dialogcontrols::named<QPushButton>(frameEnTete, QStringLiteral("cmdParcourirEnTete"));
    lblImageEnTete = dialogcontrols::plainLabel(frameEnTete, QStringLiteral("lblImageEnTete"));
    txtImageDebutTableau = dialogcontrols::named<QLineEdit>(frameEnTete, QStringLiteral("txtImageDebutTableau"));
    cmdParcourirDebutTableau = dialogcontrols::named<QPushButton>(frameEnTete, QStringLiteral("cmdParcourirDebutTableau"));
    chkDisplayDirectory = dialogcontrols::named<QCheckBox>(frameEnTete, QStringLiteral("chkDisplayDirectory"));

    framePied = dialogcontrols::named<QGroupBox>(this, QStringLiteral("framePied"));
    chkTotalDocuments = dialogcontrols::named<QCheckBox>(framePied, QStringLiteral("chkTotalDocuments"));
    lblTextePied = dialogcontrols::plainLabel(framePied, QStringLiteral("lblTextePied"));
    lblExemplePied = dialogcontrols::plainLabel(framePied, QStringLiteral("lblExemplePied"));
    txtTextePied = dialogcontrols::named<QPlainTextEdit>(framePied, QStringLiteral("txtTextePied"));
    lblImagePied = dialogcontrols::plainLabel(framePied, QStringLiteral("lblImagePied"));
    txtImagePied = dialogcontrols::named<QLineEdit>(framePied, QStringLiteral("txtImagePied"));
    cmdParcourirPied = dialogcontrols::named<QPushButton>(framePied, QStringLiteral("cmdParcourirPied"));

    cmdAide = dialogcontrols::named<QPushButton>(this, QStringLiteral("cmdAide"));
    QHBoxLayout* boutons = controles::boutonsOKAnnuler(this, cmdOK, cmdAnnuler);
    // Help goes first in the row, to the left of the OK and Cancel buttons.
    boutons->insertWidget(0, cmdAide);

    // In both boxes, Tab moves the focus instead of typing a tab. The scroll bar is always shown
    // and the height is at least 110.
    for (QPlainTextEdit* boite : {txtTexteEnTete, txtTextePied}) {
        boite->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        boite->setTabChangesFocus(true);
        boite->setMinimumHeight(110);
    }
    // Clicks on the two example labels reach eventFilter of this dialog.
    rendreCliquable(lblExempleEnTete, this);
    rendreCliquable(lblExemplePied, this);

    // Layout.
    auto* haut = new QGridLayout;
    haut->addWidget(lblPrefixeTableauHTML, 0, 0);
    haut->addWidget(txtPrefixeTableauHTML, 0, 1, 1, 2);
    // The error or example text sits under the prefix box, across the box's two columns.
    haut->addWidget(lblErrPrefixeTableauHTML, 1, 1, 1, 2);
    auto* cases = new QHBoxLayout;
    cases->addWidget(chkAjouterDate);
    cases->addWidget(chkEffacerAnciensTableaux);
    cases->addWidget(chkImagesSuivent);
    cases->addStretch();
    haut->addLayout(cases, 2, 0, 1, 3);
    haut->addWidget(lblListeTableaux, 3, 0);
    haut->addWidget(txtListeTableaux, 3, 1);
    haut->addWidget(cmdParcourirListeTableaux, 3, 2);
    auto* titre = new QHBoxLayout;
    titre->addWidget(chkRenvoiALaLigne);
    titre->addWidget(cmdCouleur);
    titre->addWidget(apercuCouleur);
    titre->addStretch();
    haut->addLayout(titre, 4, 0, 1, 3);
    haut->addWidget(lblImageFond, 5, 0);
    haut->addWidget(txtImageFond, 5, 1);
    haut->addWidget(cmdParcourirFond, 5, 2);
    // Only column 1 stretches, so the path boxes take the extra width and the Browse buttons keep
    // their size.
    haut->setColumnStretch(1, 1);

    auto* enTete = new QGridLayout(frameEnTete);
    enTete->addWidget(chkIndexListes, 0, 0, 1, 3);
    enTete->addWidget(chkIndexType, 1, 0, 1, 3);
    enTete->addWidget(lblTexteEnTete, 2, 0);
    // The example link sits on the text label's row, right-aligned over the Browse column.
    enTete->addWidget(lblExempleEnTete, 2, 2, Qt::AlignRight);
    enTete->addWidget(txtTexteEnTete, 3, 0, 1, 3);
    enTete->addWidget(lblImageEnTeteGeneral, 4, 0);
    enTete->addWidget(txtImageEntete, 4, 1);
    enTete->addWidget(cmdParcourirEnTete, 4, 2);
    enTete->addWidget(lblImageEnTete, 5, 0);
    enTete->addWidget(txtImageDebutTableau, 5, 1);
    enTete->addWidget(cmdParcourirDebutTableau, 5, 2);
    enTete->addWidget(chkDisplayDirectory, 6, 0, 1, 3);
    enTete->setColumnStretch(1, 1);

    auto* pied = new QGridLayout(framePied);
    pied->addWidget(chkTotalDocuments, 0, 0, 1, 3);
    pied->addWidget(lblTextePied, 1, 0);
    pied->addWidget(lblExemplePied, 1, 2, Qt::AlignRight);
    pied->addWidget(txtTextePied, 2, 0, 1, 3);
    pied->addWidget(lblImagePied, 3, 0);
    pied->addWidget(txtImagePied, 3, 1);
    pied->addWidget(cmdParcourirPied, 3, 2);
    // The empty row 4 takes any extra height, so the footer controls stay at the top when the
    // header frame is taller.
    pied->setRowStretch(4, 1);
    pied->setColumnStretch(1, 1);

    // This starts left to right; placerSurEcran may switch it to top to bottom. placerSurEcran
    // finds it as item 1 of the body's layout, so it must stay second, after haut.
    auto* cadres = new QBoxLayout(QBoxLayout::LeftToRight);
    cadres->addWidget(frameEnTete, 1);
    cadres->addWidget(framePied, 1);

    // The settings scroll when the screen is too small for them; OK and
    // Cancel stay in sight below.
    auto* corps = new QWidget;
    corps->setObjectName(QStringLiteral("corps"));
    auto* miseCorps = new QVBoxLayout(corps);
    miseCorps->setContentsMargins(0, 0, 0, 0);
    miseCorps->addLayout(haut);
    miseCorps->addLayout(cadres, 1);
    // placerSurEcran gets the body back through defilement->widget().
    defilement = screenfit::scrollingBody(this, QStringLiteral("defilement"), corps);

    auto* mise = new QVBoxLayout(this);
    mise->addWidget(defilement, 1);
    mise->addLayout(boutons);


    connect(txtPrefixeTableauHTML, &QLineEdit::textChanged, this, &frmOptionsHTML::txtPrefixeTableauHTML_Change);
    connect(chkAjouterDate, &QCheckBox::toggled, this, &frmOptionsHTML::chkAjouterDate_Click);
    connect(chkIndexListes, &QCheckBox::toggled, this, &frmOptionsHTML::chkIndexListes_Click);
    connect(cmdCouleur, &QPushButton::clicked, this, &frmOptionsHTML::cmdCouleur_Click);
    connect(cmdParcourirEnTete, &QPushButton::clicked, this, &frmOptionsHTML::cmdParcourirEnTete_Click);
    connect(cmdParcourirFond, &QPushButton::clicked, this, &frmOptionsHTML::cmdParcourirFond_Click);
    connect(cmdParcourirDebutTableau, &QPushButton::clicked, this, &frmOptionsHTML::cmdParcourirDebutTableau_Click);
    connect(cmdParcourirPied, &QPushButton::clicked, this, &frmOptionsHTML::cmdParcourirPied_Click);
    connect(cmdParcourirListeTableaux, &QPushButton::clicked, this, &frmOptionsHTML::cmdParcourirListeTableaux_Click);
    connect(cmdAide, &QPushButton::clicked, this, &frmOptionsHTML::cmdAide_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptionsHTML::cmdOK_Click);
    connect(cmdAnnuler, &QPushButton::clicked, this, &frmOptionsHTML::cmdAnnuler_Click);

    // 900 by 560 is also the smallest size placerSurEcran will choose, unless the screen has less
    // room.
    resize(900, 560);
    // Form_Load runs after the connections, so the signals it causes reach their handlers.
    Form_Load();
}

void frmOptionsHTML::showEvent(QShowEvent* evenement)
{
    QDialog::showEvent(evenement);
    // Spontaneous shows, such as a restore from the window system, are skipped. place_ limits the
    // sizing to the first show the program asks for.
    if (evenement->spontaneous() || place_)
        return;
    // Sized once its texts are in and its style applied, before it is on screen.
    place_ = true;
    placerSurEcran(placeEcran());
    // The dialog is centred on its parent unless it was moved on purpose, which sets WA_Moved.
    if (!testAttribute(Qt::WA_Moved))
        adjustPosition(parentWidget());
}

void frmOptionsHTML::placerSurEcran(const QSize& placeEcran)
{
    // Its usual size or the size its texts need, within the screen it opens
    // on; the header and footer go one above the other when the screen is too
    // narrow for them side by side.
    QWidget* corps = defilement->widget();
    // Item 1 of the body's layout is the header and footer row added in the constructor.
    auto* cadres = static_cast<QBoxLayout*>(corps->layout()->itemAt(1)->layout());
    const QSize place = screenfit::roomForDialog(placeEcran);
    const QMargins marges = layout()->contentsMargins();
    // The width taken outside the body: the dialog's left and right margins plus a vertical scroll
    // bar.
    const int bordures = marges.left() + marges.right() + defilement->verticalScrollBar()->sizeHint().width();
    // The direction is decided before the width, so the minimum width read next already reflects a
    // stacked layout. For example, with 1000 px of room and 40 px of borders, a body needing 1100
    // px switches to top to bottom.
    if (corps->minimumSizeHint().width() > place.width() - bordures)
        cadres->setDirection(QBoxLayout::TopToBottom);
    const int largeur = std::min(std::max(900, corps->minimumSizeHint().width() + bordures), place.width());
    // The body's height at the chosen width, plus the vertical margins, the spacing and the height
    // of the button row.
    const int hauteur = corps->heightForWidth(largeur - bordures) + marges.top() + marges.bottom()
                        + layout()->spacing() + cmdOK->sizeHint().height();
    // Clamped between 560 and the room on screen, for example a needed 700 with 650 of room gives
    // 650, and the scrolling body takes the difference.
    resize(largeur, std::min(std::max(560, hauteur), place.height()));
}

void frmOptionsHTML::Form_Load()
{
    setWindowTitle(texteAffiche(TexteMain(7)));
    lblPrefixeTableauHTML->setText(TexteHTML(1));
    chkAjouterDate->setText(TexteHTML(2));
    chkEffacerAnciensTableaux->setText(TexteHTML(3));
    chkImagesSuivent->setText(TexteHTML(4));
    lblListeTableaux->setText(TexteHTML(5));
    for (QPushButton* b : {cmdParcourirListeTableaux, cmdParcourirEnTete, cmdParcourirFond,
                           cmdParcourirDebutTableau, cmdParcourirPied})
        b->setText(TexteHTML(6));
    frameEnTete->setTitle(TexteHTML(7));
    chkIndexListes->setText(TexteHTML(8));
    chkIndexType->setText(TexteHTML(9));
    lblTexteEnTete->setText(TexteHTML(10));
    lblTextePied->setText(TexteHTML(10));
    lblExempleEnTete->setText(TexteHTML(11));
    lblExemplePied->setText(TexteHTML(11));
    lblImageEnTeteGeneral->setText(TexteHTML(12));
    lblImagePied->setText(TexteHTML(12));
    chkRenvoiALaLigne->setText(TexteHTML(13));
    cmdCouleur->setText(TexteHTML(14));
    lblImageFond->setText(TexteHTML(15));
    chkDisplayDirectory->setText(TexteHTML(16));
    lblImageEnTete->setText(TexteHTML(17));
    framePied->setTitle(TexteHTML(18));
    chkTotalDocuments->setText(TexteHTML(19));
    cmdOK->setText(TexteConfiguration(3));
    cmdAnnuler->setText(TexteConfiguration(5));
    cmdAide->setText(TexteMain(39));

    const OptionsHTML& o = options_;
    txtPrefixeTableauHTML->setText(o.PrefixeTableau);
    // The date box is set next. If its state changes, its toggled signal refreshes the example
    // again with the date taken into account.
    txtPrefixeTableauHTML_Change(); // also when the text did not change
    chkAjouterDate->setChecked(o.AjouterDate);
    chkEffacerAnciensTableaux->setChecked(o.EffacerAnciensTableaux);
    chkImagesSuivent->setChecked(o.ImagesSuivent);
    txtListeTableaux->setText(o.PathListeTableaux);
    chkIndexListes->setChecked(o.IndexListes);
    // toggled fires only when the state changes, so the enabled state of the type box is set here
    // in every case.
    chkIndexListes_Click();
    chkIndexType->setChecked(o.IndexType);
    remplirBoite(txtTexteEnTete, o.TexteEnTete);
    txtImageEntete->setText(o.ImageEnTete);
    chkRenvoiALaLigne->setChecked(o.RenvoiALaLigne);
    txtImageFond->setText(o.ImageFond);
    txtImageDebutTableau->setText(o.ImageDebutTableau);
    chkTotalDocuments->setChecked(o.TotalDocuments);
    chkDisplayDirectory->setChecked(o.DisplayDirectory);
    remplirBoite(txtTextePied, o.TextePied);
    txtImagePied->setText(o.ImagePied);
    // The colour stays in couleurTitre_ until OK copies it into the options.
    couleurTitre_ = o.CouleurTitre;
    montrerCouleur();
}

void frmOptionsHTML::montrerCouleur()
{
    QPalette palette = apercuCouleur->palette();
    palette.setColor(QPalette::Window, vbunits::toQColor(couleurTitre_));
    apercuCouleur->setPalette(palette);
}

void frmOptionsHTML::txtPrefixeTableauHTML_Change()
{
    // verifiant_ stops the recursion: setText below emits textChanged, which would call this
    // handler again.
    if (verifiant_)
        return;
    const QString texte = txtPrefixeTableauHTML->text();
    if (caractereInterdit(texte)) {
        // Every forbidden character goes; the shorter text is set once.
        const QString court = PrefixeRapport(texte);
        verifiant_ = true;
        txtPrefixeTableauHTML->setText(court);
        verifiant_ = false;
        txtPrefixeTableauHTML->setCursorPosition(int(court.size()));
        lblErrPrefixeTableauHTML->setText(TexteConfiguration(6));
        lblErrPrefixeTableauHTML->setStyleSheet(QStringLiteral("color: #FF0000"));
        return;
    }
    // The clock is read on each change, so the example name carries the time of the latest edit.
    const QDateTime maintenant = horloge();
    lblErrPrefixeTableauHTML->setText(exempleNomRapport(texte, chkAjouterDate->isChecked(),
                                                        DateLongue(maintenant.date()), maintenant.time()));
    lblErrPrefixeTableauHTML->setStyleSheet(QStringLiteral("color: #808080"));
}

void frmOptionsHTML::chkAjouterDate_Click()
{
    txtPrefixeTableauHTML_Change();
}

void frmOptionsHTML::chkIndexListes_Click()
{
    // Indexing by type can be chosen only while the list index is on.
    chkIndexType->setEnabled(chkIndexListes->isChecked());
}

void frmOptionsHTML::cmdCouleur_Click()
{
    // Kept in this dialog: the reports take it only when OK stores it.
    if (const std::optional<qint32> couleur = interaction().chooseColour(couleurTitre_)) {
        // A cancelled choice returns no value and leaves the colour as it was.
        couleurTitre_ = *couleur;
        montrerCouleur();
    }
}

QLineEdit* frmOptionsHTML::texteImage(int type) const
{
    // Codes 1 to 3 choose those boxes, and every other value chooses the footer image box. The
    // same code goes to frmParcourir.
    switch (type) {
    case 1: return txtImageEntete;
    case 2: return txtImageFond;
    case 3: return txtImageDebutTableau;
    default: return txtImagePied;
    }
}

void frmOptionsHTML::cmdParcourirImage(int type)
{
    QLineEdit* boite = texteImage(type);
    // open() shows the browser window-modal and returns at once. WA_DeleteOnClose frees it once it
    // is closed. The box changes only on accept, and only when a path was chosen.
    auto* navigateur = new frmParcourir(type, boite->text(), this);
    navigateur->setAttribute(Qt::WA_DeleteOnClose);
    connect(navigateur, &QDialog::accepted, this, [navigateur, boite] {
        if (navigateur->cheminChoisi())
            boite->setText(*navigateur->cheminChoisi());
    });
    navigateur->open();
}

void frmOptionsHTML::cmdParcourirListeTableaux_Click()
{
    // Same pattern: the folder box takes the chosen folder only when the chooser is accepted.
    auto* choix = new frmPathListeTableaux(txtListeTableaux->text(), this);
    choix->setAttribute(Qt::WA_DeleteOnClose);
    connect(choix, &QDialog::accepted, this, [this, choix] { txtListeTableaux->setText(choix->dossierChoisi()); });
    choix->open();
}

void frmOptionsHTML::placerExemple(QPlainTextEdit* boite, const QString& exemple)
{
    // A question is asked only when the box already has text. Answering No keeps that text.
    if (!boite->toPlainText().isEmpty() && !interaction().askYesNo(TitreMessages(), TexteHTML(48)))
        return;
    remplirBoite(boite, exemple);
}

void frmOptionsHTML::lblExempleEnTete_Click()
{
    placerExemple(txtTexteEnTete, texteExempleEnTete());
}

void frmOptionsHTML::lblExemplePied_Click()
{
    placerExemple(txtTextePied, texteExemplePied());
}

void frmOptionsHTML::cmdAide_Click()
{
    interaction().messageBox(TitreMessages(), texteAideHTML(), Interaction::Icon::None,
                             Interaction::Buttons::Ok);
}

void frmOptionsHTML::cmdOK_Click()
{
    // The work starts from a copy, so any options field this dialog does not show keeps its value,
    // and options_ stays untouched until the write succeeds.
    OptionsHTML o = options_;
    o.PrefixeTableau = txtPrefixeTableauHTML->text();
    o.AjouterDate = chkAjouterDate->isChecked();
    o.EffacerAnciensTableaux = chkEffacerAnciensTableaux->isChecked();
    o.ImagesSuivent = chkImagesSuivent->isChecked();
    o.PathListeTableaux = txtListeTableaux->text();
    // Unchecking the list index also clears the type box, so IndexType is never stored as true
    // without IndexListes. The box stays cleared even if the write then fails.
    if (!chkIndexListes->isChecked())
        chkIndexType->setChecked(false);
    o.IndexListes = chkIndexListes->isChecked();
    o.IndexType = chkIndexType->isChecked();
    o.TexteEnTete = texteBoite(txtTexteEnTete);
    o.ImageEnTete = txtImageEntete->text();
    o.RenvoiALaLigne = chkRenvoiALaLigne->isChecked();
    o.CouleurTitre = couleurTitre_;
    o.ImageFond = txtImageFond->text();
    o.ImageDebutTableau = txtImageDebutTableau->text();
    o.TotalDocuments = chkTotalDocuments->isChecked();
    o.DisplayDirectory = chkDisplayDirectory->isChecked();
    o.TextePied = texteBoite(txtTextePied);
    o.ImagePied = txtImagePied->text();

    QString raison;
    if (!ecrireOptionsHTML(o, fichierINI_, &raison)) {
        // Nothing changed, in the file or in memory; the dialog stays open.
        direMessageReglages(TexteEcritureImpossible(fichierINI_, raison));
        return;
    }
    // In memory as the next loading will read it: a folder that does not exist
    // reads as the program folder.
    if (!nativepath::isDirectory(o.PathListeTableaux))
        o.PathListeTableaux = programFolder();
    options_ = o;
    accept();
}

void frmOptionsHTML::cmdAnnuler_Click()
{
    reject();
}

bool frmOptionsHTML::eventFilter(QObject* objet, QEvent* evenement)
{
    // A left-button release on either example label runs its handler and is consumed there. Every
    // other event goes on to the base filter.
    if (evenement->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(evenement)->button() == Qt::LeftButton) {
        if (objet == lblExempleEnTete) {
            lblExempleEnTete_Click();
            return true;
        }
        if (objet == lblExemplePied) {
            lblExemplePied_Click();
            return true;
        }
    }
    return QDialog::eventFilter(objet, evenement);
}
