/*
 * Handles the file grid's mouse and keyboard events and fills its popup menu. ElementsDynamiques,
 * LargeurTexteTwips and InfobulleCellule read only the grid and the metrics they are given. The
 * handlers build a ContexteActions from the window and pass it to the file actions.
 * brancherSourisGrille connects the grid's signals to the handlers, with the window as the context
 * object, so the connections end with it. The popup lists the visible actions of mnuContexte,
 * opens through interaction().popupMenu, and maps the returned index back to the action at that
 * place.
 */
#include "mainwindow/souris_grille.h"

#include "mainwindow/menus_principal.h"

#include "config/options_configuration.h"
#include "config/ouverture_documents.h"
#include "mainwindow/colonnes_grille.h"
#include "mainwindow/controles_fenetre.h"
#include "windowcontext/parcours_fenetre.h"
#include "platform/interaction.h"
#include "platform/widgets/flex_grid.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

QList<ElementDynamique> ElementsDynamiques(const FlexGrid& grille, int ligne)
{
    QList<ElementDynamique> elements;
    // Row 0 is the header; a header or out-of-range row gives an empty list.
    if (ligne < 1 || ligne >= grille.Rows())
        return elements;
    // Column 0, the file name, is not listed: it captions mnuDocument instead.
    const int derniere = std::min(grille.Cols() - 1, kDerniereColonneContextuelle);
    for (int c = 1; c <= derniere; ++c) {
        const QString valeur = grille.TextMatrix(ligne, c);
        if (valeur.isEmpty())
            continue;
        // Example: a 150-character value keeps its first 100; when the 100th is a high surrogate,
        // only 99 are kept.
        QString debut = valeur.left(kLongueurValeurContextuelle);
        // Never cut a character outside the Basic Multilingual Plane in two.
        if (debut.size() < valeur.size() && !debut.isEmpty() && debut.back().isHighSurrogate())
            debut.chop(1);
        // The index is the column; it later picks the mnuDynamique item of the same number.
        elements.append({c, grille.TextMatrix(0, c) + QStringLiteral(": ") + debut});
    }
    return elements;
}

int LargeurTexteTwips(const QString& texte, const QFontMetrics& metriques, double twipsParPixel)
{
    int pixels = 0;
    // Each line is measured on its own, and the widest decides. Example: a widest line of 60
    // pixels at 15 twips per pixel gives 900 twips.
    const QStringList lignes = texte.split(QLatin1Char('\n'));
    for (const QString& l : lignes)
        pixels = std::max(pixels, metriques.horizontalAdvance(l));
    return int(std::lround(pixels * twipsParPixel));
}

QString InfobulleCellule(const FlexGrid& grille, const std::function<int(const QString&)>& largeurTexteTwips)
{
    const int r = grille.MouseRow();
    const int c = grille.MouseCol();
    // r <= 0 also rejects the header row, so header cells never get a tooltip.
    if (r <= 0 || r >= grille.Rows() || c < 0 || c >= grille.Cols())
        return QString();
    const QString texte = grille.TextMatrix(r, c);
    // A tooltip already showing this text is kept without measuring the text again.
    if (texte == grille.ToolTipText())
        return texte;
    // The measuring callback's width is compared with the column's width, so only clipped text is
    // offered.
    return largeurTexteTwips(texte) > grille.ColWidth(c) ? texte : QString();
}

void gridFiles_Click(ControlesFenetre& f)
{
    // TriUp is set to 1 on every click, before the header test, so even a click on a data row
    // resets it.
    f.etatColonnes.TriUp = 1;
    // Only a press on the header row, in a valid column, sorts by that column.
    if (f.gridFiles->MouseRow() != 0 || f.gridFiles->MouseCol() < 0)
        return;
    f.etatColonnes.ColonneTri = f.gridFiles->MouseCol();
    TrierGrille(*f.gridFiles, f.etatColonnes);
}

void gridFiles_DblClick(ControlesFenetre& f)
{
    FlexGrid& grille = *f.gridFiles;
    // Acts on the current row, not on the row under the mouse.
    const int ligne = grille.Row();
    if (ligne < 1 || ligne >= grille.Rows())
        return;
    const ContexteActions contexte = contexteActions(f);
    // The same option also chooses the popup's default (bold) item, so a double click and that
    // item agree.
    if (f.configuration.options.DoubleClicProprietes)
        mnuProprietes_Click(contexte);
    else
        OuvrirDocument(CheminLigne(contexte, ligne, false, true));
}

void gridFiles_KeyDown(ControlesFenetre& f, int touche, Qt::KeyboardModifiers)
{
    // Modifiers are ignored: Delete with Shift or Ctrl deletes too.
    if (touche == Qt::Key_Delete)
        mnuSupprimer_Click(contexteActions(f));
}

namespace {

// Fills mnuContexte for row `ligne` and returns its visible items in order.
QList<QAction*> preparerMenuContexte(ControlesFenetre& f, int ligne)
{
    const OptionsConfiguration& options = f.configuration.options;
    f.mnuDocument->setText(f.gridFiles->TextMatrix(ligne, 0));
    // Every value item is hidden first, so none left over from an earlier row shows.
    for (QAction* a : f.mnuDynamique)
        a->setVisible(false);
    bool unAuMoins = false;
    if (options.Contextuel) {
        for (const ElementDynamique& e : ElementsDynamiques(*f.gridFiles, ligne)) {
            // mnuDynamique is indexed by column number, so it needs an item for each column from 1
            // to 41.
            f.mnuDynamique[std::size_t(e.index)]->setText(e.texte);
            f.mnuDynamique[std::size_t(e.index)]->setVisible(true);
            unAuMoins = true;
        }
    }
    // The separator before the values shows only when at least one value item does.
    f.mnuSep2->setVisible(unAuMoins);
    f.mnuContexte->setDefaultAction(options.DoubleClicProprietes ? f.mnuProprietes : f.mnuOuvrir);

    QList<QAction*> visibles;
    // Only the visible actions, in menu order, so the popup's returned index maps straight back to
    // an action.
    for (QAction* a : f.mnuContexte->actions())
        if (a->isVisible())
            visibles << a;
    return visibles;
}

Interaction::MenuItem elementMenu(const ControlesFenetre& f, QAction* a)
{
    Interaction::MenuItem item;
    item.separator = a->isSeparator();
    if (item.separator)
        return item;
    item.text = a->text();
    item.enabled = a->isEnabled();
    // The file actions' captions come from the language texts, with their
    // shortcut letters; the file name and the values are file data, shown as is.
    item.mnemonic = a != f.mnuDocument && !a->objectName().startsWith(QLatin1String("mnuDynamique"));
    // The default action, set in preparerMenuContexte, is the one shown in bold.
    item.bold = a == f.mnuContexte->defaultAction();
    return item;
}

} // namespace

void gridFiles_MouseDown(ControlesFenetre& f, Qt::MouseButton bouton, Qt::KeyboardModifiers shift,
                         QPoint position)
{
    FlexGrid& grille = *f.gridFiles;
    const int ligneSouris = grille.MouseRow();
    // A press on the header turns the row highlight off; a press on a data row turns it on.
    if (ligneSouris == 0) {
        if (grille.HighLight() != HighLightMode::Never)
            grille.setHighLight(HighLightMode::Never);
    } else if (ligneSouris > 0 && ligneSouris < grille.Rows() && grille.Rows() > 1) {
        if (grille.HighLight() != HighLightMode::Always)
            grille.setHighLight(HighLightMode::Always);
        // A plain left press selects the row under the mouse; with Shift or Ctrl the
        // grid extends or changes its selection itself. A right press outside the
        // selection selects the row under the mouse too, so that its menu acts on
        // that row; inside the selection, the selection stays.
        const bool gauche = bouton == Qt::LeftButton && !(shift & (Qt::ShiftModifier | Qt::ControlModifier))
                            && ligneSouris != grille.Row();
        // A right press on a row already selected keeps a multi-row selection, so the menu's
        // actions apply to all of it.
        const bool droit = bouton == Qt::RightButton && !LignesSelectionnees(grille).contains(ligneSouris);
        if (gauche || droit) {
            grille.setRow(ligneSouris);
            // Selects the whole row, from column 0 to the last.
            grille.setCol(0);
            grille.setColSel(grille.Cols() - 1);
        }
    }

    // Everything below concerns the popup menu, so it runs only for the right button.
    if (bouton != Qt::RightButton)
        return;
    // The menu of the row under the mouse; away from the rows (on the header
    // row, below the last row), that of the selected row.
    const bool surUneLigne = ligneSouris > 0 && ligneSouris < grille.Rows();
    const int ligne = surUneLigne ? ligneSouris : grille.RowSel();
    if (ligne < 1 || ligne >= grille.Rows())
        return;
    // Clearing the tooltip also makes the next mouse move measure its cell again, since
    // InfobulleCellule keeps a tooltip equal to the cell's text.
    grille.setToolTipText(QString());
    const QList<QAction*> visibles = preparerMenuContexte(f, ligne);
    QList<Interaction::MenuItem> items;
    for (QAction* a : visibles)
        items << elementMenu(f, a);
    const int choix = interaction().popupMenu(items, grille.viewport()->mapToGlobal(position));
    // An index outside the visible items, such as a negative one, does nothing.
    if (choix < 0 || choix >= visibles.size())
        return;
    QAction* choisie = visibles[choix];
    const ContexteActions contexte = contexteActions(f);
    if (choisie == f.mnuOuvrir)
        mnuOuvrir_Click(contexte);
    else if (choisie == f.mnuOuvrirNotepad)
        mnuOuvrirNotepad_Click(contexte);
    else if (choisie == f.mnuProprietes)
        mnuProprietes_Click(contexte);
    else if (choisie == f.mnuSupprimer)
        mnuSupprimer_Click(contexte);
    else if (choisie == f.mnuRenommer)
        // Rename takes one file: the one the menu names, not the current row.
        mnuRenommer_Click(contexte, ligne);
    // The file name and the values do nothing when chosen.
}

void gridFiles_MouseMove(ControlesFenetre& f, Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)
{
    if (!f.configuration.options.ToolTips)
        return;
    FlexGrid& grille = *f.gridFiles;
    const double twipsParPixel = grille.twipsPerPixel();
    const QString infobulle = InfobulleCellule(grille, [&f, twipsParPixel](const QString& texte) {
        // The text is set on lblMesure and measured with that label's font, so the width matches
        // what a label sized to the text would show.
        f.lblMesure->setText(texte);
        return LargeurTexteTwips(texte, f.lblMesure->fontMetrics(), twipsParPixel);
    });
    grille.setToolTipText(infobulle);
}

void brancherSourisGrille(ControlesFenetre& f)
{
    FlexGrid* grille = f.gridFiles;
    // Each lambda captures the window's controls by reference; with the window as context, the
    // connection is removed when the window is destroyed.
    QObject::connect(grille, &FlexGrid::gridClick, &f.fenetre(), [&f] { gridFiles_Click(f); });
    QObject::connect(grille, &FlexGrid::gridDblClick, &f.fenetre(), [&f] { gridFiles_DblClick(f); });
    QObject::connect(grille, &FlexGrid::gridKeyDown, &f.fenetre(),
                     [&f](int touche, Qt::KeyboardModifiers shift) { gridFiles_KeyDown(f, touche, shift); });
    QObject::connect(grille, &FlexGrid::gridMouseDown, &f.fenetre(),
                     [&f](Qt::MouseButton bouton, Qt::KeyboardModifiers shift, QPoint position) {
                         gridFiles_MouseDown(f, bouton, shift, position);
                     });
    QObject::connect(grille, &FlexGrid::gridMouseMove, &f.fenetre(),
                     [&f](Qt::MouseButtons boutons, Qt::KeyboardModifiers shift, QPoint position) {
                         gridFiles_MouseMove(f, boutons, shift, position);
                     });
}
