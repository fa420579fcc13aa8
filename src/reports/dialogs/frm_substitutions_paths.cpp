/*
 * Edits pairs of a path and its substitution in a two-column grid whose row 0 is the header and
 * whose rows 1 onwards hold the pairs. Form_Load fills the grid from lstPaths_ and
 * lstSubstitutions_, taking the same index in each. The buttons add, modify, delete and move
 * pairs, using the text boxes and the selected row, and a header click sorts by that column. OK
 * writes the pairs to fichier_ first and only then replaces both lists; Cancel changes neither the
 * lists nor the file.
 */
#include "reports/dialogs/frm_substitutions_paths.h"

#include "config/messages_reglages.h"
#include "config/programme.h"
#include "config/textes_interface.h"
#include "platform/interaction.h"
#include "platform/widgets/dialog_controls.h"
#include "platform/widgets/flex_grid.h"
#include "reports/dialogs/controles_dialogue.h"
#include "reports/mise_en_page_html.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

// Side buttons of a fixed 36-pixel width, for a narrow column beside the grid.
QPushButton* bouton(QWidget* parent, const char* nom, const QString& face)
{
    auto* b = new QPushButton(face, parent);
    b->setObjectName(QLatin1String(nom));
    b->setFixedWidth(36);
    return b;
}

} // namespace

frmSubstitutionsPaths::frmSubstitutionsPaths(ListeCachee& lstPaths, ListeCachee& lstSubstitutions,
                                             QString fichierSubstitutions, QWidget* parent)
    : QDialog(parent)
    , lstPaths_(lstPaths)
    , lstSubstitutions_(lstSubstitutions)
    , fichier_(std::move(fichierSubstitutions))
{
    setObjectName(QStringLiteral("frmSubstitutionsPaths"));
    gridPaths = dialogcontrols::named<FlexGrid>(this, QStringLiteral("gridPaths"));
    gridPaths->setCols(2);
    gridPaths->setMinimumHeight(180);
    gridPaths->horizontalHeader()->setSectionsClickable(false);
    // The filter watches the grid's resizes, so the two columns share its width.
    gridPaths->installEventFilter(this);
    cmdAjouter = bouton(this, "cmdAjouter", QStringLiteral("+"));
    cmdModifier = bouton(this, "cmdModifier", QStringLiteral("M"));
    cmdSupprimer = bouton(this, "cmdSupprimer", QStringLiteral("-"));
    cmdSupprimerTout = bouton(this, "cmdSupprimerTout", QStringLiteral("--"));
    cmdMonter = bouton(this, "cmdMonter", QStringLiteral("\u2191"));
    cmdDescendre = bouton(this, "cmdDescendre", QStringLiteral("\u2193"));
    lblPath = dialogcontrols::plainLabel(this, QStringLiteral("lblPath"));
    txtPath = dialogcontrols::named<QLineEdit>(this, QStringLiteral("txtPath"));
    lblExemplePath = dialogcontrols::plainLabel(this, QStringLiteral("lblExemplePath"));
    lblSubstitution = dialogcontrols::plainLabel(this, QStringLiteral("lblSubstitution"));
    txtSubstitution = dialogcontrols::named<QLineEdit>(this, QStringLiteral("txtSubstitution"));
    lblExempleSubstitution = dialogcontrols::plainLabel(this, QStringLiteral("lblExempleSubstitution"));
    for (QLabel* l : {lblExemplePath, lblExempleSubstitution})
        l->setForegroundRole(QPalette::PlaceholderText);
    QHBoxLayout* boutons = controles::boutonsOKAnnuler(this, cmdOK, cmdAnnuler);

    auto* cote = new QVBoxLayout;
    for (QPushButton* b : {cmdAjouter, cmdModifier, cmdSupprimer, cmdSupprimerTout, cmdMonter, cmdDescendre})
        cote->addWidget(b);
    cote->addStretch();
    auto* haut = new QHBoxLayout;
    haut->addWidget(gridPaths, 1);
    haut->addLayout(cote);
    auto* saisie = new QGridLayout;
    saisie->addWidget(lblPath, 0, 0);
    saisie->addWidget(txtPath, 1, 0);
    saisie->addWidget(lblExemplePath, 2, 0);
    saisie->addWidget(lblSubstitution, 0, 1);
    saisie->addWidget(txtSubstitution, 1, 1);
    saisie->addWidget(lblExempleSubstitution, 2, 1);
    auto* mise = new QVBoxLayout(this);
    mise->addLayout(haut, 1);
    mise->addLayout(saisie);
    mise->addLayout(boutons);
    resize(720, 420);

    connect(gridPaths, &FlexGrid::gridMouseDown, this, [this] { gridPaths_MouseDown(); });
    connect(gridPaths, &FlexGrid::gridClick, this, &frmSubstitutionsPaths::gridPaths_Click);
    connect(cmdAjouter, &QPushButton::clicked, this, &frmSubstitutionsPaths::cmdAjouter_Click);
    connect(cmdModifier, &QPushButton::clicked, this, &frmSubstitutionsPaths::cmdModifier_Click);
    connect(cmdSupprimer, &QPushButton::clicked, this, &frmSubstitutionsPaths::cmdSupprimer_Click);
    connect(cmdSupprimerTout, &QPushButton::clicked, this, &frmSubstitutionsPaths::cmdSupprimerTout_Click);
    connect(cmdMonter, &QPushButton::clicked, this, &frmSubstitutionsPaths::cmdMonter_Click);
    connect(cmdDescendre, &QPushButton::clicked, this, &frmSubstitutionsPaths::cmdDescendre_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmSubstitutionsPaths::cmdOK_Click);
    connect(cmdAnnuler, &QPushButton::clicked, this, &frmSubstitutionsPaths::cmdAnnuler_Click);

    Form_Load();
}

void frmSubstitutionsPaths::Form_Load()
{
    // One row leaves only the header, so the pairs are added after it.
    gridPaths->setRows(1);
    setWindowTitle(TexteMain(8));
    gridPaths->setTextMatrix(0, 0, TexteHypertext(1));
    gridPaths->setTextMatrix(0, 1, TexteHypertext(2));
    gridPaths->setHeaderAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    gridPaths->setHeaderAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    lblPath->setText(TexteHypertext(3));
    lblSubstitution->setText(TexteHypertext(4));
    lblExemplePath->setText(TexteHypertext(9));
    lblExempleSubstitution->setText(TexteHypertext(10));
    cmdAjouter->setToolTip(TexteHypertext(5));
    cmdModifier->setToolTip(TexteHypertext(6));
    cmdSupprimer->setToolTip(TexteHypertext(7));
    cmdSupprimerTout->setToolTip(TexteHypertext(8));
    cmdMonter->setToolTip(TexteHypertext(11));
    cmdDescendre->setToolTip(TexteHypertext(12));
    cmdOK->setText(TexteConfiguration(3));
    cmdAnnuler->setText(TexteConfiguration(5));
    partagerLargeur();
    // Index i of lstPaths_ is read from lstSubstitutions_ too, so the two lists are expected to
    // have the same count.
    for (qsizetype i = 0; i < lstPaths_.ListCount(); ++i)
        gridPaths->AddItem({lstPaths_.List(i), lstSubstitutions_.List(i)});
    // The header row is made current and highlighting is turned off, so no pair shows as selected
    // when the dialog opens.
    gridPaths->setRow(0);
    gridPaths->setHighLight(HighLightMode::Never);
}

int frmSubstitutionsPaths::lignesPaires() const
{
    // The header row is not a pair: 4 rows hold 3 pairs.
    return gridPaths->Rows() - 1;
}

void frmSubstitutionsPaths::partagerLargeur()
{
    // Each column gets half of the width left after 100 pixels: a grid 500 pixels wide gives 200
    // each; under 100 pixels the width clamps to 0.
    const int largeur = (gridPaths->Width() - 100) / 2;
    gridPaths->setColWidth(0, std::max(largeur, 0));
    gridPaths->setColWidth(1, std::max(largeur, 0));
}

bool frmSubstitutionsPaths::eventFilter(QObject* objet, QEvent* evenement)
{
    // The grid gets its size from the layout once shown: the columns follow.
    if (objet == gridPaths && evenement->type() == QEvent::Resize)
        partagerLargeur();
    return QDialog::eventFilter(objet, evenement);
}

int frmSubstitutionsPaths::ligneSelectionnee() const
{
    // The current row counts only while it is selected: the grid makes its
    // first cell current, unselected, when it takes the focus.
    const int r = gridPaths->Row();
    // Grid row r is row r - 1 of the selection model, which has no header: row 2 counts only if
    // model row 1 is selected, otherwise the result is 0.
    return r >= 1 && gridPaths->selectionModel()->isRowSelected(r - 1, QModelIndex()) ? r : 0;
}

QList<Substitution> frmSubstitutionsPaths::paires() const
{
    QList<Substitution> p;
    // Rows are read in display order, so sorts and moves decide the order that OK saves.
    for (int r = 1; r < gridPaths->Rows(); ++r)
        p << Substitution{gridPaths->TextMatrix(r, 0), gridPaths->TextMatrix(r, 1)};
    return p;
}

void frmSubstitutionsPaths::gridPaths_MouseDown()
{
    // A press on a pair turns highlighting on and selects the row unless it is already selected; a
    // press on the header turns highlighting off; a press outside any row changes nothing.
    const int r = gridPaths->MouseRow();
    if (r >= 1 && lignesPaires() >= 1) {
        gridPaths->setHighLight(HighLightMode::Always);
        if (r != ligneSelectionnee()) {
            gridPaths->setRow(r);
            gridPaths->setRowSel(r);
        }
    } else if (r == 0) {
        gridPaths->setHighLight(HighLightMode::Never);
    }
}

void frmSubstitutionsPaths::gridPaths_Click()
{
    const int r = gridPaths->MouseRow();
    if (r >= 1) {
        // The pair goes into the text boxes; Monter is disabled on the first pair and Descendre on
        // the last.
        txtPath->setText(gridPaths->TextMatrix(r, 0));
        txtSubstitution->setText(gridPaths->TextMatrix(r, 1));
        cmdMonter->setEnabled(r != 1);
        cmdDescendre->setEnabled(r != gridPaths->Rows() - 1);
        cmdSupprimer->setEnabled(true);
        return;
    }
    // A header click on a valid column sorts by that column.
    if (r == 0 && gridPaths->MouseCol() >= 0)
        trierParColonne(gridPaths->MouseCol());
}

void frmSubstitutionsPaths::trierParColonne(int colonne)
{
    // Sorting moves rows, so the boxes, the selection and the row buttons are reset first.
    txtPath->clear();
    txtSubstitution->clear();
    cmdMonter->setEnabled(false);
    cmdDescendre->setEnabled(false);
    cmdSupprimer->setEnabled(false);
    gridPaths->setHighLight(HighLightMode::Never);
    gridPaths->setRow(0);
    gridPaths->clearSelection();
    // The other column loses its bold text and arrow. The clicked column sorts descending only
    // when its arrow was Up; otherwise, None or Down, it sorts ascending, so the first click
    // always sorts ascending.
    const int autre = 1 - colonne;
    gridPaths->setHeaderBold(autre, false);
    gridPaths->setCellPicture(autre, HeaderPicture::None);
    gridPaths->setHeaderBold(colonne, true);
    const bool descendant = gridPaths->CellPicture(colonne) == HeaderPicture::Up;
    gridPaths->setCellPicture(colonne, descendant ? HeaderPicture::Down : HeaderPicture::Up);
    // This grid's own sort: the main window's sort state is not touched.
    gridPaths->gridModel()->sortRows(colonne, descendant ? flexsort::TextDescending : flexsort::TextAscending);
}

void frmSubstitutionsPaths::cmdAjouter_Click()
{
    // An empty path is refused with text 14, and a path already in the grid with text 13.
    if (txtPath->text().isEmpty()) {
        interaction().inform(TitreMessages(), TexteHypertext(14));
        return;
    }
    if (indexCheminDefini(paires(), txtPath->text()) >= 0) {
        interaction().inform(TitreMessages(), TexteHypertext(13));
        return;
    }
    // The new pair goes at the end, and both delete buttons become usable.
    gridPaths->AddItem({txtPath->text(), txtSubstitution->text()});
    cmdSupprimer->setEnabled(true);
    cmdSupprimerTout->setEnabled(true);
}

void frmSubstitutionsPaths::cmdModifier_Click()
{
    const int r = ligneSelectionnee();
    // Nothing happens without a selected pair.
    if (r < 1)
        return;
    if (txtPath->text().isEmpty()) {
        interaction().inform(TitreMessages(), TexteHypertext(14));
        return;
    }
    // Row r is pair r - 1 of paires(); that index goes to the duplicate check along with the new
    // path.
    if (indexCheminDefini(paires(), txtPath->text(), r - 1) >= 0) {
        interaction().inform(TitreMessages(), TexteHypertext(13));
        return;
    }
    gridPaths->setTextMatrix(r, 0, txtPath->text());
    gridPaths->setTextMatrix(r, 1, txtSubstitution->text());
}

void frmSubstitutionsPaths::deplacer(int decalage)
{
    const int r = ligneSelectionnee();
    const int cible = r + decalage;
    // Needs two pairs, a selected row and a target between 1 and Rows - 1: with 3 pairs (4 rows),
    // moving row 3 down gives target 4 and does nothing.
    if (lignesPaires() < 2 || r < 1 || cible < 1 || cible >= gridPaths->Rows())
        return;
    // Both columns are swapped, then the selection follows the moved pair to the target row.
    for (int c = 0; c < 2; ++c) {
        const QString t = gridPaths->TextMatrix(r, c);
        gridPaths->setTextMatrix(r, c, gridPaths->TextMatrix(cible, c));
        gridPaths->setTextMatrix(cible, c, t);
    }
    gridPaths->setRow(cible);
    gridPaths->setRowSel(cible);
    cmdMonter->setEnabled(cible != 1);
    cmdDescendre->setEnabled(cible != gridPaths->Rows() - 1);
}

void frmSubstitutionsPaths::cmdMonter_Click()
{
    deplacer(-1);
}

void frmSubstitutionsPaths::cmdDescendre_Click()
{
    deplacer(1);
}

void frmSubstitutionsPaths::cmdSupprimer_Click()
{
    const int r = ligneSelectionnee();
    if (r >= 1) {
        if (lignesPaires() >= 2) {
            // The grid is rebuilt from the remaining pairs, not shortened in place.
            QList<Substitution> reste = paires();
            reste.removeAt(r - 1);
            gridPaths->setRows(1);
            for (const Substitution& s : reste)
                gridPaths->AddItem({s.chemin, s.remplacement});
            // The row that took the removed one's place is the selected one.
            const int suivante = std::min(r, gridPaths->Rows() - 1);
            gridPaths->setRow(suivante);
            gridPaths->setRowSel(suivante);
        } else {
            // The only pair is removed: the grid keeps just its header, with highlighting off.
            gridPaths->setHighLight(HighLightMode::Never);
            gridPaths->setRows(1);
        }
    }
    // Also reached with no selected pair; it then only updates the two delete buttons.
    const bool reste = lignesPaires() > 0;
    cmdSupprimer->setEnabled(reste);
    cmdSupprimerTout->setEnabled(reste);
}

void frmSubstitutionsPaths::cmdSupprimerTout_Click()
{
    // Asks with text 8, the same as the button's tooltip; answering no changes nothing.
    if (!interaction().askYesNo(TitreMessages(), TexteHypertext(8)))
        return;
    gridPaths->setHighLight(HighLightMode::Never);
    gridPaths->setRows(1);
    cmdSupprimer->setEnabled(false);
    cmdSupprimerTout->setEnabled(false);
}

void frmSubstitutionsPaths::cmdOK_Click()
{
    const QList<Substitution> p = paires();
    // The file first: the lists change only once it is written.
    QString raison;
    // A failed write shows its reason and returns, so the dialog stays open and both lists stay as
    // they were.
    if (!ecrireSubstitutions(fichier_, p, &raison)) {
        direMessageReglages(TexteEcritureImpossible(fichier_, raison));
        return;
    }
    // Both lists are cleared and refilled in the grid's order, so each index again pairs a path
    // with its substitution.
    lstPaths_.Clear();
    lstSubstitutions_.Clear();
    for (const Substitution& s : p) {
        lstPaths_.AddItem(s.chemin);
        lstSubstitutions_.AddItem(s.remplacement);
    }
    accept();
}

void frmSubstitutionsPaths::cmdAnnuler_Click()
{
    reject();
}
