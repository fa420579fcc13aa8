/*
 * Lets the user reorder a report's columns in a list where each entry shows a grid caption and
 * keeps that column's index in Qt::UserRole. Form_Load fills the list from the stored order after
 * checking it against the number of captions. Up and Down swap an entry's text and index with its
 * neighbour, and the reset button refills the list in grid order after a confirmation. OK reads
 * the indices back top to bottom and writes them to the INI file. Only after that write succeeds
 * does it replace the caller's order, which the dialog holds by reference.
 */
#include "reports/dialogs/frm_colonnes_html.h"

#include "config/messages_reglages.h"
#include "config/programme.h"
#include "reports/dialogs/controles_dialogue.h"
#include "config/textes_interface.h"
#include "platform/interaction.h"
#include "platform/widgets/dialog_controls.h"
#include "reports/mise_en_page_html.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

frmColonnesHTML::frmColonnesHTML(const QStringList& legendes, QList<int>& OrdreColonnes,
                                 QString fichierINI, QWidget* parent)
    : QDialog(parent)
    , legendes_(legendes)
    , ordre_(OrdreColonnes)
    , fichierINI_(std::move(fichierINI))
{
    setObjectName(QStringLiteral("frmColonnesHTML"));
    lblColonnes = dialogcontrols::plainLabel(this, QStringLiteral("lblColonnes"), dialogcontrols::Wrap::Yes);
    lstColonnes = dialogcontrols::named<QListWidget>(this, QStringLiteral("lstColonnes"));
    lblColonneEnCours = dialogcontrols::plainLabel(this, QStringLiteral("lblColonneEnCours"));
    // Up and Down carry arrow characters as their text, with tooltips set in Form_Load.
    cmdMonter = new QPushButton(QStringLiteral("\u2191"), this);
    cmdMonter->setObjectName(QStringLiteral("cmdMonter"));
    cmdDescendre = new QPushButton(QStringLiteral("\u2193"), this);
    cmdDescendre->setObjectName(QStringLiteral("cmdDescendre"));
    cmdSupprimerOrdre = new QPushButton(QStringLiteral("--"), this);
    cmdSupprimerOrdre->setObjectName(QStringLiteral("cmdSupprimerOrdre"));
    for (QPushButton* b : {cmdMonter, cmdDescendre, cmdSupprimerOrdre})
        b->setFixedWidth(36);
    // The helper creates cmdOK as the default button, then cmdAnnuler, and returns the
    // right-aligned row holding them.
    QHBoxLayout* boutons = controles::boutonsOKAnnuler(this, cmdOK, cmdAnnuler);

    auto* cote = new QVBoxLayout;
    cote->addWidget(cmdMonter);
    cote->addWidget(cmdDescendre);
    cote->addSpacing(12);
    cote->addWidget(cmdSupprimerOrdre);
    cote->addStretch();
    auto* milieu = new QHBoxLayout;
    milieu->addWidget(lstColonnes, 1);
    milieu->addLayout(cote);
    auto* mise = new QVBoxLayout(this);
    mise->addWidget(lblColonnes);
    mise->addLayout(milieu, 1);
    mise->addWidget(lblColonneEnCours);
    mise->addLayout(boutons);
    resize(380, 420);

    // Selection changes from the mouse and the keyboard both refresh the buttons and the label.
    connect(lstColonnes, &QListWidget::itemSelectionChanged, this, &frmColonnesHTML::lstColonnes_Click);
    connect(cmdMonter, &QPushButton::clicked, this, &frmColonnesHTML::cmdMonter_Click);
    connect(cmdDescendre, &QPushButton::clicked, this, &frmColonnesHTML::cmdDescendre_Click);
    connect(cmdSupprimerOrdre, &QPushButton::clicked, this, &frmColonnesHTML::cmdSupprimerOrdre_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmColonnesHTML::cmdOK_Click);
    connect(cmdAnnuler, &QPushButton::clicked, this, &frmColonnesHTML::cmdAnnuler_Click);

    Form_Load();
}

void frmColonnesHTML::Form_Load()
{
    setWindowTitle(TexteMain(91));
    lblColonnes->setText(TexteHTML(64));
    cmdMonter->setToolTip(TexteHTML(65));
    cmdDescendre->setToolTip(TexteHTML(66));
    cmdSupprimerOrdre->setToolTip(TexteHTML(67));
    cmdOK->setText(TexteConfiguration(3));
    cmdAnnuler->setText(TexteConfiguration(5));
    // Up and Down stay off until an entry is selected; remplir leaves none selected.
    cmdMonter->setEnabled(false);
    cmdDescendre->setEnabled(false);
    // Given the caption count, ordreColonnesValide turns an order that does not fit the columns
    // into the grid's order.
    remplir(ordreColonnesValide(ordre_, int(legendes_.size())));
}

void frmColonnesHTML::remplir(const QList<int>& ordre)
{
    // With signals blocked, clearing and refilling the list call no handler. The handlers read the
    // selection themselves, so buttons left enabled act on nothing.
    const QSignalBlocker bloque(lstColonnes);
    lstColonnes->clear();
    for (int c : ordre) {
        // A column index without a caption gets an empty caption; its index is still kept and
        // written back.
        auto* entree = new QListWidgetItem(legendes_.value(c), lstColonnes);
        entree->setData(Qt::UserRole, c);
    }
    // No current row and no selection, so entreeSelectionnee returns -1 until the user picks an
    // entry.
    lstColonnes->setCurrentRow(-1);
    lstColonnes->clearSelection();
}

QList<int> frmColonnesHTML::ordreListe() const
{
    QList<int> ordre;
    for (int k = 0; k < lstColonnes->count(); ++k)
        ordre << lstColonnes->item(k)->data(Qt::UserRole).toInt();
    return ordre;
}

int frmColonnesHTML::entreeSelectionnee() const
{
    // The current entry counts only while it is selected: the list makes its
    // first entry current, unselected, when it takes the focus.
    const QListWidgetItem* entree = lstColonnes->currentItem();
    return entree && entree->isSelected() ? lstColonnes->row(entree) : -1;
}

void frmColonnesHTML::lstColonnes_Click()
{
    // With nothing selected, the buttons and the label keep their last state.
    const int k = entreeSelectionnee();
    const int n = lstColonnes->count();
    if (k < 0)
        return;
    // With 5 entries, k = 4 (last) turns Down off and Up on; k = 0 turns Up off.
    cmdDescendre->setEnabled(k < n - 1);
    cmdMonter->setEnabled(k >= 1);
    const QListWidgetItem* entree = lstColonnes->item(k);
    // The caption, '#', the 1-based grid column and the number of entries. Grid column 2 at any
    // position in a 5-entry list shows "Caption #3/5".
    lblColonneEnCours->setText(entree->text() + QStringLiteral(" #")
                               + QString::number(entree->data(Qt::UserRole).toInt() + 1) + u'/'
                               + QString::number(n));
}

void frmColonnesHTML::echanger(int k, int autre)
{
    QListWidgetItem* a = lstColonnes->item(k);
    QListWidgetItem* b = lstColonnes->item(autre);
    // Texts and indices are swapped, not the items themselves, so each row keeps its item.
    const QString texte = a->text();
    const QVariant donnee = a->data(Qt::UserRole);
    a->setText(b->text());
    a->setData(Qt::UserRole, b->data(Qt::UserRole));
    b->setText(texte);
    b->setData(Qt::UserRole, donnee);
    lstColonnes->setCurrentRow(autre);
    lstColonnes_Click(); // also when the row did not change
}

void frmColonnesHTML::cmdMonter_Click()
{
    const int k = entreeSelectionnee();
    // The top entry cannot move up, and -1 (nothing selected) fails this test too.
    if (k >= 1)
        echanger(k, k - 1);
}

void frmColonnesHTML::cmdDescendre_Click()
{
    const int k = entreeSelectionnee();
    // The last entry cannot move down.
    if (k >= 0 && k < lstColonnes->count() - 1)
        echanger(k, k + 1);
}

void frmColonnesHTML::cmdSupprimerOrdre_Click()
{
    // This question is titled with the name and version alone.
    if (!interaction().askYesNo(TitreProgramme() + u' ' + VersionProgramme(), TexteHTML(67)))
        return;
    // One entry for each caption, in grid order: 4 captions give 0,1,2,3, which drops any
    // duplicate or missing column from the stored order.
    QList<int> grille;
    for (int c = 0; c < legendes_.size(); ++c)
        grille << c;
    remplir(grille);
}

void frmColonnesHTML::cmdOK_Click()
{
    const QList<int> ordre = ordreListe();
    QString raison;
    // The INI file first: on failure a message shows, the dialog stays open and the caller's order
    // is left as it was.
    if (!ecrireOrdreColonnes(ordre, fichierINI_, &raison)) {
        direMessageReglages(TexteEcritureImpossible(fichierINI_, raison));
        return;
    }
    // Writes through the reference into the caller's order.
    ordre_ = ordre;
    accept();
}

void frmColonnesHTML::cmdAnnuler_Click()
{
    reject();
}
