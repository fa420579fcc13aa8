/*
 * Edits the report set in a three-column grid (Active, Report folder, Title) whose row 0 holds the
 * captions, filled from the main window's hidden lists. Each row's data carries the active flag,
 * and edits stay in the grid until OK. OK writes the reports-list file and only then refills the
 * main window's lists. The class is also the RapportsEdites of the Add dialog, which inserts rows
 * here directly. ligneSelectionnee counts a row only while it is selected, and ligneTitre_ ties
 * the title box to the row whose title it shows. While the Add dialog is open or Go to runs, the
 * editor refuses to close.
 */
#include "reports/dialogs/frm_ensemble_tableaux.h"

#include "config/messages_reglages.h"
#include "config/programme.h"
#include "config/textes_interface.h"
#include "windowcontext/contexte_fenetre.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/widgets/dialog_controls.h"
#include "platform/widgets/flex_grid.h"
#include "reports/dialogs/frm_ajouter_tableau.h"
#include "reports/ensemble_tableaux.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Column indices: row 0 holds the captions, so reports start at row 1.
constexpr int kColActif = 0;
constexpr int kColRapport = 1;
constexpr int kColTitre = 2;
// The grid's width in pixels; the two text columns share what the first leaves.
constexpr int kLargeurGrille = 660;

// The Report cells hold each folder with its bytes (platform/native_path.h);
// they are shown with U+FFFD where a name is not UTF-8.
class DelegueDossier final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The stored text is left unchanged; only its display is converted, so comparisons and the
    // written file use the exact folder.
    QString displayText(const QVariant& valeur, const QLocale& locale) const override
    {
        return QStyledItemDelegate::displayText(nativepath::shown(valeur.toString()), locale);
    }
};

} // namespace

frmEnsembleTableaux::frmEnsembleTableaux(ContexteFenetre& principale, QWidget* parent)
    : QDialog(parent), principale_(principale)
{
    setObjectName(QStringLiteral("frmEnsembleTableaux"));
    setModal(true);
    using dialogcontrols::button;
    using dialogcontrols::plainLabel;

    gridTableaux = dialogcontrols::named<FlexGrid>(this, QStringLiteral("gridTableaux"));
    gridTableaux->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridTableaux->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell is edited in place: the title changes through txtLibelle, and the active flag
    // through a double-click.
    gridTableaux->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridTableaux->horizontalHeader()->setSectionsClickable(false);
    gridTableaux->horizontalHeader()->setStretchLastSection(false);
    gridTableaux->verticalHeader()->hide();
    // Four pixels more than the columns' share, for the frame.
    gridTableaux->setMinimumSize(kLargeurGrille + 4, 240);
    gridTableaux->setWordWrap(false);
    // Only the Report column holds folders that need converting for display.
    gridTableaux->setItemDelegateForColumn(kColRapport, new DelegueDossier(gridTableaux));

    lblLibelle = plainLabel(this, QStringLiteral("lblLibelle"));
    txtLibelle = dialogcontrols::named<QLineEdit>(this, QStringLiteral("txtLibelle"));
    lblLibelle->setBuddy(txtLibelle);

    cmdMonter = button(this, QStringLiteral("cmdMonter"));
    cmdMonter->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    cmdDescendre = button(this, QStringLiteral("cmdDescendre"));
    cmdDescendre->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    cmdAjouter = button(this, QStringLiteral("cmdAjouter"));
    cmdAjouter->setText(QStringLiteral("+"));
    cmdSupprimer = button(this, QStringLiteral("cmdSupprimer"));
    cmdSupprimer->setText(QStringLiteral("-"));
    cmdSupprimerTout = button(this, QStringLiteral("cmdSupprimerTout"));
    cmdSupprimerTout->setText(QStringLiteral("--"));
    cmdGoTo = button(this, QStringLiteral("cmdGoTo"));
    cmdGoTo->setText(QStringLiteral("o"));
    for (QPushButton* b : {cmdMonter, cmdDescendre, cmdAjouter, cmdSupprimer, cmdSupprimerTout, cmdGoTo})
        b->setFixedWidth(40);

    lblNbDossiers = plainLabel(this, QStringLiteral("lblNbDossiers"));
    lblNbSelectionnes = plainLabel(this, QStringLiteral("lblNbSelectionnes"));
    cmdOK = button(this, QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdAnnuler = button(this, QStringLiteral("cmdAnnuler"));

    auto* outils = new QVBoxLayout;
    for (QPushButton* b : {cmdMonter, cmdDescendre, cmdAjouter, cmdSupprimer, cmdSupprimerTout, cmdGoTo})
        outils->addWidget(b);
    outils->addStretch(1);

    auto* titre = new QHBoxLayout;
    titre->addWidget(lblLibelle);
    titre->addWidget(txtLibelle, 1);

    auto* comptes = new QVBoxLayout;
    comptes->addWidget(lblNbDossiers);
    comptes->addWidget(lblNbSelectionnes);
    auto* bas = new QHBoxLayout;
    bas->addLayout(comptes, 1);
    bas->addWidget(cmdOK);
    bas->addWidget(cmdAnnuler);

    auto* mise = new QGridLayout(this);
    mise->addWidget(gridTableaux, 0, 0);
    mise->addLayout(outils, 0, 1);
    mise->addLayout(titre, 1, 0, 1, 2);
    mise->addLayout(bas, 2, 0, 1, 2);

    dialogcontrols::chainTabOrder({gridTableaux, txtLibelle, cmdMonter, cmdDescendre, cmdAjouter, cmdSupprimer,
                                   cmdSupprimerTout, cmdGoTo, cmdOK, cmdAnnuler});

    // Only the left button selects a row; other buttons leave the selection as it is.
    connect(gridTableaux, &FlexGrid::gridMouseDown, this, [this](Qt::MouseButton bouton, Qt::KeyboardModifiers, QPoint) {
        if (bouton == Qt::LeftButton)
            gridTableaux_MouseDown();
    });
    connect(gridTableaux, &FlexGrid::gridClick, this, &frmEnsembleTableaux::gridTableaux_Click);
    connect(gridTableaux, &FlexGrid::gridDblClick, this, &frmEnsembleTableaux::gridTableaux_DblClick);
    connect(txtLibelle, &QLineEdit::textChanged, this, &frmEnsembleTableaux::txtLibelle_Change);
    connect(cmdMonter, &QPushButton::clicked, this, &frmEnsembleTableaux::cmdMonter_Click);
    connect(cmdDescendre, &QPushButton::clicked, this, &frmEnsembleTableaux::cmdDescendre_Click);
    connect(cmdAjouter, &QPushButton::clicked, this, &frmEnsembleTableaux::cmdAjouter_Click);
    connect(cmdSupprimer, &QPushButton::clicked, this, &frmEnsembleTableaux::cmdSupprimer_Click);
    connect(cmdSupprimerTout, &QPushButton::clicked, this, &frmEnsembleTableaux::cmdSupprimerTout_Click);
    connect(cmdGoTo, &QPushButton::clicked, this, &frmEnsembleTableaux::cmdGoTo_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmEnsembleTableaux::cmdOK_Click);
    connect(cmdAnnuler, &QPushButton::clicked, this, &frmEnsembleTableaux::cmdAnnuler_Click);

    Form_Load();
}

void frmEnsembleTableaux::Form_Load()
{
    // 1, 2. Three left-aligned columns; the first as wide as its caption.
    gridTableaux->setCols(3);
    gridTableaux->setRows(1);
    gridTableaux->setTextMatrix(0, kColActif, TexteList(2) + QLatin1Char(' '));
    gridTableaux->setTextMatrix(0, kColRapport, TexteList(3));
    gridTableaux->setTextMatrix(0, kColTitre, TexteList(4));
    for (int c = 0; c < 3; ++c) {
        gridTableaux->setColAlignment(c, CellAlignment::Left);
        gridTableaux->setHeaderAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Widths are in twips: pixels times twipsPerPixel. With tpp = 15 and 80 pixels for the first
    // column, that column is 1200, the grid 9900, and each text column max(300, (9900 - 1200 -
    // 100) / 2) = 4300.
    const double tpp = gridTableaux->twipsPerPixel();
    QFont gras = gridTableaux->horizontalHeader()->font();
    gras.setBold(true);
    // Room for the caption in bold and the sort arrow beside it.
    const int pixels0 = QFontMetrics(gras).horizontalAdvance(TexteList(2) + QLatin1Char(' ')) + 36;
    const int largeur0 = int(std::lround(pixels0 * tpp));
    const int largeurGrille = int(std::lround(kLargeurGrille * tpp));
    // Each text column is at least 300 twips, however wide the first caption.
    const int largeurTexte = std::max(300, (largeurGrille - largeur0 - 100) / 2);
    gridTableaux->setColWidth(kColActif, largeur0);
    gridTableaux->setColWidth(kColRapport, largeurTexte);
    gridTableaux->setColWidth(kColTitre, largeurTexte);

    // One row a report; a folder that is gone is struck through.
    const QList<EntreeListeTableaux> entrees = EntreesEnsemble(principale_.lstTableaux, principale_.lstLibelles);
    // Each entry is appended after the last row, in list order.
    for (const EntreeListeTableaux& e : entrees)
        ajouterLigne(gridTableaux->Rows(), e);

    // Texts.
    setWindowTitle(TexteList(1));
    lblLibelle->setText(TexteList(7));
    cmdMonter->setToolTip(TexteList(8));
    cmdDescendre->setToolTip(TexteList(9));
    cmdAjouter->setToolTip(TexteList(10));
    cmdSupprimer->setToolTip(TexteList(11));
    cmdSupprimerTout->setToolTip(TexteList(12));
    cmdGoTo->setToolTip(TexteList(13));
    cmdOK->setText(TexteConfiguration(3));
    cmdAnnuler->setText(TexteConfiguration(5));
    // Counts after filling, so the labels match the loaded set.
    CompterTableauxSelectionnes();

    // 5, 6. Nothing selected.
    aucuneSelection();
    activerSuppression();
}

void frmEnsembleTableaux::ajouterLigne(int ligne, const EntreeListeTableaux& e)
{
    // Row data is kActif or 0; the Active cell's text follows the same flag.
    gridTableaux->AddItemAt(ligne, {TexteList(e.actif ? 5 : 6), e.dossier, e.titre}, e.actif ? kActif : 0);
    marquerAbsent(ligne);
}

void frmEnsembleTableaux::marquerAbsent(int ligne)
{
    const QString dossier = gridTableaux->TextMatrix(ligne, kColRapport);
    // A gone folder is struck through whether its row is active or not.
    gridTableaux->gridModel()->setStrikeOut(ligne, !nativepath::exists(dossier));
}

bool frmEnsembleTableaux::actif(int ligne) const
{
    return (gridTableaux->RowData(ligne) & kActif) != 0;
}

void frmEnsembleTableaux::selectionnerLigne(int ligne)
{
    // The whole row, from column 0 to the last column, becomes the selection.
    gridTableaux->setCol(0);
    gridTableaux->setRow(ligne);
    gridTableaux->setColSel(gridTableaux->Cols() - 1);
    gridTableaux->setRowSel(ligne);
}

void frmEnsembleTableaux::majMonterDescendre(int ligne)
{
    // Row 1 is the first report, so Up needs row 2 or below, and Down stops at the last row. With
    // 3 reports, row 1 has only Down and row 3 only Up.
    const int dernier = gridTableaux->Rows() - 1;
    cmdMonter->setEnabled(ligne > 1);
    cmdDescendre->setEnabled(ligne >= 1 && ligne < dernier);
}

void frmEnsembleTableaux::aucuneSelection()
{
    // The selection goes first, so that emptying the box retitles nothing.
    ligneTitre_ = 0;
    // The caption row becomes current, so ligneSelectionnee returns 0.
    gridTableaux->setRow(0);
    gridTableaux->clearSelection();
    // No highlight until the next mouse press on a report row.
    gridTableaux->setHighLight(HighLightMode::Never);
    txtLibelle->clear();
    // A disabled box is ignored by txtLibelle_Change.
    txtLibelle->setEnabled(false);
    cmdMonter->setEnabled(false);
    cmdDescendre->setEnabled(false);
    cmdGoTo->setEnabled(false);
    cmdSupprimer->setEnabled(false);
}

void frmEnsembleTableaux::activerSuppression()
{
    // More than the caption row means at least one report exists.
    const bool lignes = gridTableaux->Rows() > 1;
    cmdSupprimer->setEnabled(lignes);
    cmdSupprimerTout->setEnabled(lignes);
}

void frmEnsembleTableaux::CompterTableauxSelectionnes()
{
    int actifs = 0;
    for (int r = 1; r < gridTableaux->Rows(); ++r)
        if (actif(r))
            ++actifs;
    // Rows() minus the caption row gives the number of reports; the second label counts the rows
    // flagged active.
    lblNbDossiers->setText(QString::number(gridTableaux->Rows() - 1) + QLatin1Char(' ') + TexteList(15));
    lblNbSelectionnes->setText(QString::number(actifs) + QLatin1Char(' ') + TexteList(16));
}

void frmEnsembleTableaux::gridTableaux_MouseDown()
{
    const int r = gridTableaux->MouseRow();
    // A press on a report row turns the highlight on and selects it; a press on the caption row
    // turns it off. Any other row value (the empty part) changes nothing.
    if (r >= 1 && gridTableaux->Rows() > 1) {
        gridTableaux->setHighLight(HighLightMode::Always);
        if (ligneSelectionnee() != r)
            selectionnerLigne(r);
    } else if (r == 0) {
        gridTableaux->setHighLight(HighLightMode::Never);
    }
}

void frmEnsembleTableaux::gridTableaux_Click()
{
    const int r = gridTableaux->MouseRow();
    if (r >= 1) {
        ligneTitre_ = r;
        // ligneTitre_ is set first, and the box is enabled only after setText. On the first click
        // after aucuneSelection, the change this text causes is therefore ignored.
        txtLibelle->setText(gridTableaux->TextMatrix(r, kColTitre));
        txtLibelle->setEnabled(true);
        cmdGoTo->setEnabled(true);
        majMonterDescendre(r);
        cmdSupprimer->setEnabled(true);
        return;
    }
    // A negative row (below the last row) does nothing.
    if (r != 0)
        return;
    // The caption row: sort by the clicked column.
    const int col = gridTableaux->MouseCol();
    if (col < 0 || col >= gridTableaux->Cols())
        return;
    // Sorting moves rows, so the selection and ligneTitre_ are dropped first.
    aucuneSelection();
    for (int c = 0; c < gridTableaux->Cols(); ++c) {
        if (c == col)
            continue;
        gridTableaux->setHeaderBold(c, false);
        gridTableaux->setCellPicture(c, HeaderPicture::None);
    }
    gridTableaux->setHeaderBold(col, true);
    // Toggles: a column showing Up sorts descending and shows Down; any other sorts ascending and
    // shows Up. The first click on a column sorts it ascending, the second descending.
    const bool descendant = gridTableaux->CellPicture(col) == HeaderPicture::Up;
    gridTableaux->setCellPicture(col, descendant ? HeaderPicture::Down : HeaderPicture::Up);
    // Sort works on the current column, set here.
    gridTableaux->setCol(col);
    gridTableaux->Sort(descendant ? flexsort::TextDescending : flexsort::TextAscending);
}

void frmEnsembleTableaux::txtLibelle_Change()
{
    // Only the row whose title the box shows: a row reached otherwise (the
    // arrow keys in the grid) is never retitled with another row's title. Where
    // the mouse went since (the grid's empty part, say) plays no part.
    const int s = ligneSelectionnee();
    if (s >= 1 && s == ligneTitre_ && txtLibelle->isEnabled())
        gridTableaux->setTextMatrix(s, kColTitre, txtLibelle->text());
}

void frmEnsembleTableaux::gridTableaux_DblClick()
{
    const int r = gridTableaux->MouseRow();
    // Only a double-click in the Active column of a report row toggles anything.
    if (r < 1 || gridTableaux->MouseCol() != kColActif)
        return;
    selectionnerLigne(r);
    const bool etaitActif = actif(r);
    // Activating a gone folder warns but still activates the row, struck through; deactivating
    // always clears the strike.
    if (!etaitActif) {
        const QString dossier = gridTableaux->TextMatrix(r, kColRapport);
        const bool absent = !nativepath::exists(dossier);
        if (absent)
            interaction().inform(TitreMessages(), TexteList(14));
        gridTableaux->gridModel()->setStrikeOut(r, absent);
    } else {
        gridTableaux->gridModel()->setStrikeOut(r, false);
    }
    // Flag and text are toggled together, so actif() and the shown text agree.
    gridTableaux->setRowData(r, etaitActif ? 0 : kActif);
    gridTableaux->setTextMatrix(r, kColActif, TexteList(etaitActif ? 6 : 5));
    CompterTableauxSelectionnes();
}

void frmEnsembleTableaux::cmdMonter_Click()
{
    const int s = ligneSelectionnee();
    // Fewer than 3 rows means at most one report; s < 2 also covers no selection and the first
    // report.
    if (gridTableaux->Rows() < 3 || s < 2)
        return;
    gridTableaux->gridModel()->swapGridRows(s, s - 1);
    // The title box follows its row, so later typing retitles the moved report.
    if (ligneTitre_ == s)
        ligneTitre_ = s - 1;
    selectionnerLigne(s - 1);
    majMonterDescendre(s - 1);
    CompterTableauxSelectionnes();
}

void frmEnsembleTableaux::cmdDescendre_Click()
{
    const int s = ligneSelectionnee();
    // s < 1 is no selection; the last row cannot move down.
    if (gridTableaux->Rows() < 3 || s < 1 || s >= gridTableaux->Rows() - 1)
        return;
    gridTableaux->gridModel()->swapGridRows(s, s + 1);
    // The title box follows its row, as for Up.
    if (ligneTitre_ == s)
        ligneTitre_ = s + 1;
    selectionnerLigne(s + 1);
    majMonterDescendre(s + 1);
    CompterTableauxSelectionnes();
}

void frmEnsembleTableaux::cmdSupprimer_Click()
{
    const int s = ligneSelectionnee();
    if (s >= 1) {
        // With more than one report the selected row is removed; the last report goes by cutting
        // the grid back to its caption row.
        if (gridTableaux->Rows() > 2)
            gridTableaux->RemoveItem(s);
        else
            gridTableaux->setRows(1);
    }
    // Nothing stays selected: the next keystroke in the title box retitles no row.
    aucuneSelection();
    CompterTableauxSelectionnes();
    activerSuppression();
}

void frmEnsembleTableaux::cmdSupprimerTout_Click()
{
    // Asks first; No leaves everything as it is.
    if (!interaction().askYesNo(TitreMessages(), TexteList(17)))
        return;
    aucuneSelection();
    // Only the caption row remains.
    gridTableaux->setRows(1);
    CompterTableauxSelectionnes();
    cmdSupprimer->setEnabled(false);
    cmdSupprimerTout->setEnabled(false);
}

void frmEnsembleTableaux::cmdAjouter_Click()
{
    // One Add dialog at a time, and none while Go to runs.
    if (ajout_ || occupe_)
        return;
    // The editor passes itself as the RapportsEdites, so insertions go straight into this grid;
    // WA_DeleteOnClose frees the dialog when it closes.
    auto* dialogue = new frmAjouterTableau(*this, principale_, this);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    ajout_ = dialogue;
    // Clearing ajout_ lets the editor close again; the recount shows the rows the dialog added.
    connect(dialogue, &QDialog::finished, this, [this] {
        ajout_ = nullptr;
        CompterTableauxSelectionnes();
    });
    // open() returns at once, so the editor keeps handling events; ajout_ is what stops Cancel and
    // the close box meanwhile.
    dialogue->open();
}

void frmEnsembleTableaux::occuper(bool oui)
{
    // The same list in both branches: states are matched by index.
    const QList<QWidget*> controles{gridTableaux, txtLibelle, cmdMonter, cmdDescendre, cmdAjouter,
                                    cmdSupprimer, cmdSupprimerTout, cmdGoTo, cmdOK, cmdAnnuler};
    if (oui) {
        etatsAvantOccupation_.clear();
        for (QWidget* w : controles) {
            etatsAvantOccupation_ << w->isEnabled();
            w->setEnabled(false);
        }
    } else {
        for (qsizetype i = 0; i < controles.size(); ++i)
            controles[i]->setEnabled(etatsAvantOccupation_.value(i, true));
    }
    occupe_ = oui;
}

void frmEnsembleTableaux::cmdGoTo_Click()
{
    const int s = ligneSelectionnee();
    if (s < 1 || occupe_)
        return;
    const QString dossier = gridTableaux->TextMatrix(s, kColRapport);
    // A gone folder shows a warning and is not scanned.
    if (!nativepath::exists(dossier)) {
        interaction().inform(TitreMessages(), TexteMain(64) + QStringLiteral("\r\n") + TexteMain(65),
                             Interaction::Icon::Warning);
        return;
    }
    // The main window scans the folder as for the user's own choice; the editor
    // can neither be closed nor start anything else meanwhile.
    occuper(true);
    // The scan runs between the two occuper calls, and every control gets back the state it had
    // before.
    principale_.ouvrirDossier(dossier);
    occuper(false);
}

void frmEnsembleTableaux::cmdOK_Click()
{
    // No write while Go to runs.
    if (occupe_)
        return;
    const QList<EntreeListeTableaux> entrees = rapports();
    // Every row top to bottom, inactive ones included, with their titles as edited.
    const QString fichier = principale_.configuration.fichiers.FichierListeTableaux;
    // The file first: when it cannot be written the lists stay as they are and
    // the editor stays open with the user's edits.
    QString raison;
    if (!ecrireListeTableaux(fichier, entrees, &raison)) {
        interaction().inform(TitreMessages(), TexteEcritureImpossible(fichier, raison), Interaction::Icon::Warning);
        return;
    }
    // The main window's lists change only after the file was written.
    RemplirListesEnsemble(principale_.lstTableaux, principale_.lstLibelles, entrees);
    accept();
}

void frmEnsembleTableaux::cmdAnnuler_Click()
{
    reject();
}

void frmEnsembleTableaux::reject()
{
    // Escape and Cancel do nothing while the Add dialog is open or a scan runs.
    if (occupe_ || ajout_)
        return;
    QDialog::reject();
}

void frmEnsembleTableaux::closeEvent(QCloseEvent* evenement)
{
    // The close box is refused on the same conditions.
    if (occupe_ || ajout_) {
        evenement->ignore();
        return;
    }
    QDialog::closeEvent(evenement);
}

QList<EntreeListeTableaux> frmEnsembleTableaux::rapports() const
{
    QList<EntreeListeTableaux> entrees;
    // Each entry holds the folder, the title and the active flag of one grid row, from row 1.
    for (int r = 1; r < gridTableaux->Rows(); ++r)
        entrees << EntreeListeTableaux{gridTableaux->TextMatrix(r, kColRapport), gridTableaux->TextMatrix(r, kColTitre),
                                       actif(r)};
    return entrees;
}

bool frmEnsembleTableaux::contientRapport(const QString& dossier) const
{
    // Exact text comparison over every report row.
    for (int r = 1; r < gridTableaux->Rows(); ++r)
        if (gridTableaux->TextMatrix(r, kColRapport) == dossier)
            return true;
    return false;
}

int frmEnsembleTableaux::ligneSelectionnee() const
{
    // The view may make a row current without selecting it (when it takes the
    // focus from the keyboard): only a selected row counts.
    const int r = gridTableaux->Row();
    // Grid row r is view row r - 1, because the caption row is not a view row: grid row 1 checks
    // view row 0.
    if (r < 1 || r >= gridTableaux->Rows() || !gridTableaux->selectionModel()->isRowSelected(r - 1, {}))
        return 0;
    return r;
}

void frmEnsembleTableaux::insererRapport(const QString& dossier)
{
    const int s = ligneSelectionnee();
    // Below the selected row, else at the end: with row 2 selected, the new report becomes row 3.
    const int ligne = s >= 1 ? s + 1 : gridTableaux->Rows();
    // Titled with its own path, as shown.
    ajouterLigne(ligne, EntreeListeTableaux{dossier, nativepath::shown(dossier), true});
    // The selection stays on the row it was on.
    if (s >= 1)
        selectionnerLigne(s);
}
