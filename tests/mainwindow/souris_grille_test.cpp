#include "fakes/recording_shell.h"
#include "fakes/scripted_interaction.h"
#include "mainwindow/souris_grille.h"

#include "config/options_configuration.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/widget_interaction.h"
#include "corbeille_temporaire.h"
#include "test_support.h"
#include "boites_modales.h"
#include "bureau_enregistre.h"
#include "fenetre_demarree.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using Kind = ScriptedInteraction::Kind;

// The main window as the program starts it, over a program folder of its own
// whose last folder is a temporary one, with a grid of four files of that
// folder: columns "Name", "  Title", "  Comments", "  Size"; row 4 ("d.txt")
// has no title. Automatic update is off, so that the grid keeps the rows the
// test gives it.
struct SourisGrille : ::testing::Test, EtatFenetreInitial, BureauEnregistre {
    testsupport::ScopedProgramFolder home;
    testsupport::CorbeilleTemporaire corbeille;
    frmVardolinDocsOffice fenetre;
    FlexGrid& grille = *fenetre.gridFiles;

    void SetUp() override
    {
        // The first activation (its one sort) opens the folder of the rows.
        ASSERT_TRUE(EcrireINI(reglages::configuration::Repertoire, dossier.path(), home.file("Vardolin.ini")));
        demarrerFenetre(fenetre, dossier.path());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(fenetre.etatPrincipal.PremiereActivation);
        ASSERT_EQ(fenetre.configuration.options.DernierRepertoire, dossier.path());
        ASSERT_EQ(fenetre.parcours->CheminDossier, dossier.path());
        QTest::mouseClick(fenetre.chkMAJAutomatique, Qt::LeftButton);
        ASSERT_FALSE(fenetre.parcours->MAJAutomatique);
        grille.resize(std::max(grille.width(), 600), std::max(grille.height(), 300));
        fenetre.configuration.options = OptionsConfiguration();
        grille.setRows(1);
        grille.setCols(4);
        // The rows stay in the order given, so no column shows the first
        // listing's sort.
        const QStringList entetes{"Name", "  Title", "  Comments", "  Size"};
        for (int c = 0; c < 4; ++c) {
            grille.setTextMatrix(0, c, entetes[c]);
            grille.setColWidth(c, 1500);
            grille.setCellPicture(c, HeaderPicture::None);
        }
        fenetre.parcours->lstDocuments.clear();
        ajouter({"b & c.txt", "Budget & <b>plan</b>", "short", "30"});
        ajouter({"a.txt", "Alpha", QString(250, u'x'), "100"});
        ajouter({"c.txt", "Gamma", "", "4"});
        ajouter({"d.txt", "", "none", "2000"});
    }
    // Every modal box still recorded at a test's end is one the test waited for.
    void TearDown() override
    {
        EXPECT_EQ(boitesModales().size(), boitesAttendues)
            << boitesModales().join(QStringLiteral(" | ")).toStdString();
    }

    // The texts of the modal boxes recorded: messages, input boxes and choosers,
    // not menus.
    QStringList boitesModales() const
    {
        QStringList textes;
        for (const ScriptedInteraction::Call& c : boites.calls)
            if (c.kind != Kind::PopupMenu && c.kind != Kind::Beep)
                textes << c.text;
        return textes;
    }
    qsizetype boitesAttendues = 0;

    // The names of column 0 sorted up and down.
    const QStringList croissant{"a.txt", "b & c.txt", "c.txt", "d.txt"};
    const QStringList decroissant{"d.txt", "c.txt", "b & c.txt", "a.txt"};

    void ajouter(const QStringList& cellules)
    {
        testsupport::writeFile(dossier.filePath(cellules[0]), cellules[0].toUtf8());
        grille.AddItem(cellules, int(fenetre.parcours->lstDocuments.size()));
        fenetre.parcours->lstDocuments.append(cellules[0]);
    }
    QPoint centreCellule(int ligne, int colonne) const
    {
        return grille.visualRect(grille.gridModel()->index(ligne - 1, colonne)).center();
    }
    void cliquerEntete(int colonne)
    {
        QHeaderView* entete = grille.horizontalHeader();
        QTest::mouseClick(entete->viewport(), Qt::LeftButton, {},
                          QPoint(entete->sectionViewportPosition(colonne) + 10, entete->height() / 2));
    }
    void survoler(QWidget* cible, QPoint position)
    {
        QMouseEvent deplacement(QEvent::MouseMove, position, cible->mapToGlobal(position), Qt::NoButton,
                                Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(cible, &deplacement);
    }
    void effacerBureau()
    {
        bureau.opened.clear();
        bureau.edited.clear();
        bureau.properties.clear();
    }
    // A point inside a cell, near its left edge, so that it is on screen however
    // wide the column is.
    QPoint dansCellule(int ligne, int colonne) const
    {
        const QRect r = grille.visualRect(grille.gridModel()->index(ligne - 1, colonne));
        return QPoint(r.left() + 4, r.center().y());
    }
    void selectionner(int ligne, int autre)
    {
        grille.setRow(ligne);
        grille.setRowSel(autre);
    }
    QStringList colonne0() const
    {
        QStringList noms;
        for (int r = 1; r < grille.Rows(); ++r)
            noms << grille.TextMatrix(r, 0);
        return noms;
    }
    static QStringList textes(const QList<Interaction::MenuItem>& items)
    {
        QStringList t;
        for (const auto& i : items)
            t << (i.separator ? QStringLiteral("-") : i.text);
        return t;
    }
};

} // namespace

// A right click on a row outside the selection selects that row first: the
// menu is that row's, with its values.
TEST_F(SourisGrille, RightClickOnAnUnselectedRowSelectsItAndShowsItsValues)
{
    QTest::mouseClick(grille.viewport(), Qt::LeftButton, {}, dansCellule(2, 0));
    ASSERT_EQ(grille.Row(), 2);
    boites.menuChoices.push_back(-1);
    QTest::mouseClick(grille.viewport(), Qt::RightButton, {}, centreCellule(4, 1));

    const auto appels = boites.callsOf(Kind::PopupMenu);
    ASSERT_EQ(appels.size(), 1);
    const QStringList t = textes(appels.first().items);
    EXPECT_EQ(t.mid(5), QStringList({"-", "d.txt", "-", "  Comments: none", "  Size: 2000"}));
    EXPECT_EQ(grille.Row(), 4);
    EXPECT_EQ(grille.RowSel(), 4);
    EXPECT_EQ(grille.selectedRows(), QList<int>{4});
}

TEST_F(SourisGrille, PopupShowsFileDataAsPlainTextWithTheDefaultItemInBold)
{
    struct Cas {
        bool doubleClicProprietes;
        int gras; // index of the bold item
    };
    for (const Cas& cas : {Cas{false, 0}, Cas{true, 2}}) {
        boites.calls.clear();
        fenetre.configuration.options.DoubleClicProprietes = cas.doubleClicProprietes;
        selectionner(1, 1);
        grille.setRowSel(1);
        gridFiles_MouseDown(fenetre, Qt::RightButton, {}, QPoint(1, 1));
        const auto appels = boites.callsOf(Kind::PopupMenu);
        ASSERT_EQ(appels.size(), 1);
        const auto& items = appels.first().items;
        for (int i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i].bold, i == cas.gras) << i;
        // From the file name on, "&" and markup are characters, not a shortcut or tags.
        ASSERT_EQ(items[6].text, "b & c.txt");
        EXPECT_FALSE(items[6].mnemonic);
        EXPECT_EQ(items[8].text, "  Title: Budget & <b>plan</b>");
        EXPECT_FALSE(items[8].mnemonic);
        EXPECT_EQ(menuItemCaption(items[8]), "  Title: Budget && <b>plan</b>");
        EXPECT_TRUE(items[0].mnemonic);
    }
}

TEST_F(SourisGrille, WithoutContextualValuesOnlyActionsAndNameAreShown)
{
    fenetre.configuration.options.Contextuel = false;
    selectionner(2, 2);
    gridFiles_MouseDown(fenetre, Qt::RightButton, {}, QPoint(1, 1));
    const auto appels = boites.callsOf(Kind::PopupMenu);
    ASSERT_EQ(appels.size(), 1);
    const QStringList t = textes(appels.first().items);
    EXPECT_EQ(t.size(), 7);
    EXPECT_EQ(t.last(), "a.txt");
}

TEST_F(SourisGrille, ChoosingAnItemRunsItsActionAndValuesDoNothing)
{
    struct Cas {
        int choix;
        QStringList ouverts, edites, proprietes;
    };
    const QString a = dossier.filePath("a.txt");
    const Cas cas[] = {
        {0, {a}, {}, {}},
        {1, {}, {a}, {}},
        {2, {}, {}, {a}},
        {6, {}, {}, {}},  // the file name
        {8, {}, {}, {}},  // a value
    };
    for (const Cas& c : cas) {
        effacerBureau();
        boites.calls.clear();
        boites.menuChoices.push_back(c.choix);
        selectionner(2, 2);
        gridFiles_MouseDown(fenetre, Qt::RightButton, {}, QPoint(1, 1));
        EXPECT_EQ(bureau.opened, c.ouverts) << c.choix;
        EXPECT_EQ(bureau.edited, c.edites) << c.choix;
        EXPECT_EQ(bureau.properties, c.proprietes) << c.choix;
        EXPECT_TRUE(boites.callsOf(Kind::MessageBox).isEmpty()) << c.choix;
    }
}

TEST_F(SourisGrille, RightClickWithoutASelectedDataRowShowsNoMenu)
{
    grille.setRow(0);
    gridFiles_MouseDown(fenetre, Qt::RightButton, {}, QPoint(1, 1));
    EXPECT_TRUE(boites.callsOf(Kind::PopupMenu).isEmpty());
}

TEST(ValeursContextuelles, OnlyColumnsUpToFortyOneAreListed)
{
    FlexGrid grille;
    grille.setCols(51);
    QStringList cellules{"f.txt"};
    for (int c = 1; c < 51; ++c) {
        grille.setTextMatrix(0, c, QStringLiteral(" H%1").arg(c));
        cellules << (c == 7 ? QString() : QStringLiteral("v%1").arg(c));
    }
    grille.AddItem(cellules);
    const QList<ElementDynamique> elements = ElementsDynamiques(grille, 1);
    ASSERT_EQ(elements.size(), 40);
    EXPECT_EQ(elements.first().index, 1);
    EXPECT_EQ(elements.first().texte, " H1: v1");
    EXPECT_EQ(elements[6].index, 8);
    EXPECT_EQ(elements.last().index, 41);
    EXPECT_EQ(elements.last().texte, " H41: v41");
    EXPECT_TRUE(ElementsDynamiques(grille, 0).isEmpty());
    EXPECT_TRUE(ElementsDynamiques(grille, 2).isEmpty());
}

TEST_F(SourisGrille, LongCommentShowsATooltipOnlyWhereTheCellIsTooNarrow)
{
    const QString long250(250, u'x');
    struct Cas {
        int ligne, colonne, largeur;
        QString attendu;
    };
    const Cas cas[] = {
        {2, 2, 1500, long250},    // 250 characters in a narrow column
        {2, 2, 60000, ""},        // the same text in a column wide enough
        {1, 2, 1500, ""},         // a short text
        {2, 1, 1500, ""},
    };
    for (const Cas& c : cas) {
        grille.setToolTipText(QString());
        grille.setColWidth(c.colonne, c.largeur);
        survoler(grille.viewport(), dansCellule(c.ligne, c.colonne));
        ASSERT_EQ(grille.MouseRow(), c.ligne);
        EXPECT_EQ(grille.ToolTipText(), c.attendu) << c.ligne << "," << c.colonne << " " << c.largeur;
    }
    // The header row clears the tooltip.
    grille.setColWidth(2, 1500);
    survoler(grille.viewport(), dansCellule(2, 2));
    EXPECT_EQ(grille.ToolTipText(), long250);
    QHeaderView* entete = grille.horizontalHeader();
    survoler(entete->viewport(), QPoint(entete->sectionViewportPosition(2) + 5, entete->height() / 2));
    EXPECT_EQ(grille.ToolTipText(), "");
    // With tooltips off, nothing changes.
    survoler(grille.viewport(), dansCellule(2, 2));
    fenetre.configuration.options.ToolTips = false;
    survoler(entete->viewport(), QPoint(entete->sectionViewportPosition(2) + 5, entete->height() / 2));
    EXPECT_EQ(grille.ToolTipText(), long250);
}

TEST(FlexGridToolTip, CellTextIsNeverTakenAsMarkup)
{
    const QString markup = FlexGrid::toolTipMarkup(QStringLiteral("<b>bold</b> & <img src=x>"));
    EXPECT_TRUE(Qt::mightBeRichText(markup));
    EXPECT_FALSE(markup.contains(QLatin1String("<b>")));
    EXPECT_FALSE(markup.contains(QLatin1String("<img")));
    EXPECT_TRUE(markup.contains(QLatin1String("&lt;b&gt;bold&lt;/b&gt; &amp; &lt;img src=x&gt;")));
}

TEST_F(SourisGrille, DoubleClickOpensOrShowsPropertiesPerTheOption)
{
    const QString b = dossier.filePath("b & c.txt");
    for (bool proprietes : {false, true}) {
        effacerBureau();
        fenetre.configuration.options.DoubleClicProprietes = proprietes;
        QTest::mouseClick(grille.viewport(), Qt::LeftButton, {}, centreCellule(1, 2));
        QTest::mouseDClick(grille.viewport(), Qt::LeftButton, {}, centreCellule(1, 2));
        QTest::mouseRelease(grille.viewport(), Qt::LeftButton, {}, centreCellule(1, 2));
        ASSERT_EQ(grille.Row(), 1);
        ASSERT_EQ(grille.MouseRow(), 1);
        EXPECT_EQ(bureau.opened, proprietes ? QStringList() : QStringList({b}));
        EXPECT_EQ(bureau.properties, proprietes ? QStringList({b}) : QStringList());
    }
    // The header row opens nothing.
    effacerBureau();
    grille.setRow(0);
    gridFiles_DblClick(fenetre);
    EXPECT_TRUE(bureau.opened.isEmpty());
    EXPECT_TRUE(bureau.properties.isEmpty());
}

TEST_F(SourisGrille, HeaderClickSortsAscendingDescendingAscending)
{
    cliquerEntete(0);
    EXPECT_EQ(colonne0(), croissant);
    EXPECT_EQ(grille.CellPicture(0), HeaderPicture::Up);
    cliquerEntete(0);
    EXPECT_EQ(colonne0(), decroissant);
    EXPECT_EQ(grille.CellPicture(0), HeaderPicture::Down);
    cliquerEntete(0);
    EXPECT_EQ(colonne0(), croissant);
    EXPECT_EQ(fenetre.etatColonnes.ColonneTri, 0);
    // A click on a data row sorts nothing.
    QTest::mouseClick(grille.viewport(), Qt::LeftButton, {}, centreCellule(4, 1));
    EXPECT_EQ(colonne0(), croissant);
    EXPECT_EQ(grille.Row(), 4);
}

// A double click on a header is one click, then the double click: the column
// is sorted once, so its direction turns.
TEST_F(SourisGrille, HeaderDoubleClickSortsOnce)
{
    cliquerEntete(0);
    ASSERT_EQ(colonne0(), croissant);
    QHeaderView* entete = grille.horizontalHeader();
    const QPoint dansFenetre = entete->viewport()->mapTo(
        &fenetre, QPoint(entete->sectionViewportPosition(0) + 10, entete->height() / 2));
    QTest::mouseDClick(fenetre.windowHandle(), Qt::LeftButton, {}, dansFenetre);
    QCoreApplication::processEvents();
    EXPECT_EQ(colonne0(), decroissant);
    EXPECT_EQ(grille.CellPicture(0), HeaderPicture::Down);
    // The next single click turns it again.
    cliquerEntete(0);
    EXPECT_EQ(colonne0(), croissant);
}

// The grid is listed again after Delete, whatever the answer: a file that
// arrived meanwhile shows after a "No" too.
TEST_F(SourisGrille, DeleteAnsweredNoMovesNothingAndStillRefreshes)
{
    ASSERT_TRUE(testsupport::writeFile(dossier.filePath("e.txt"), "e"));
    boitesAttendues = 1; // the question
    boites.answers.push_back(Interaction::Answer::No);
    fenetre.Chemins->setPath(dossier.path());
    selectionner(2, 3);
    grille.setFocus();
    QTest::keyClick(&grille, Qt::Key_Delete);
    EXPECT_EQ(boitesModales().size(), 1) << boitesModales().join(" | ").toStdString();
    for (const char* nom : {"a.txt", "b & c.txt", "c.txt", "d.txt", "e.txt"})
        EXPECT_TRUE(QFile::exists(dossier.filePath(nom))) << nom;
    QStringList listes = colonne0();
    listes.sort();
    EXPECT_EQ(listes, QStringList({"a.txt", "b & c.txt", "c.txt", "d.txt", "e.txt"}));
}

TEST_F(SourisGrille, DeleteKeyAsksOnceThenTrashesTheSelectionAndRefreshes)
{
    struct Cas {
        Interaction::Answer reponse;
        bool supprimes;
    };
    boitesAttendues = 1; // the last question
    for (const Cas& c : {Cas{Interaction::Answer::No, false}, Cas{Interaction::Answer::Yes, true}}) {
        // The grid as the fixture made it (a "No" lists the folder again, in its own order).
        grille.setRows(1);
        fenetre.parcours->lstDocuments.clear();
        ajouter({"b & c.txt", "Budget & <b>plan</b>", "short", "30"});
        ajouter({"a.txt", "Alpha", QString(250, u'x'), "100"});
        ajouter({"c.txt", "Gamma", "", "4"});
        ajouter({"d.txt", "", "none", "2000"});
        boites.calls.clear();
        boites.answers.push_back(c.reponse);
        // Refresh lists this folder again.
        fenetre.Chemins->setPath(dossier.path());
        selectionner(4, 2); // made upwards
        grille.setFocus();
        QTest::keyClick(&grille, Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(boitesModales().size(), 1) << boitesModales().join(" | ").toStdString();
        for (const char* nom : {"a.txt", "c.txt", "d.txt"}) {
            EXPECT_EQ(QFile::exists(dossier.filePath(nom)), !c.supprimes) << nom;
            EXPECT_EQ(QFile::exists(corbeille.fichiers() + "/" + nom), c.supprimes) << nom;
            EXPECT_EQ(QFile::exists(corbeille.informations() + "/" + nom + ".trashinfo"), c.supprimes)
                << nom;
        }
        EXPECT_TRUE(QFile::exists(dossier.filePath("b & c.txt")));
        // Answering No leaves the grid as it was; after the move the grid is listed again.
        QStringList listes = colonne0();
        listes.sort();
        EXPECT_EQ(listes, c.supprimes ? QStringList({"b & c.txt"})
                                      : QStringList({"a.txt", "b & c.txt", "c.txt", "d.txt"}));
    }
}

TEST_F(SourisGrille, LeftPressSelectsTheWholeRowAndHeaderPressHidesTheHighlight)
{
    grille.setRow(1);
    grille.setHighLight(HighLightMode::Never);
    QTest::mousePress(grille.viewport(), Qt::LeftButton, {}, centreCellule(3, 2));
    EXPECT_EQ(grille.HighLight(), HighLightMode::Always);
    EXPECT_EQ(grille.Row(), 3);
    EXPECT_EQ(grille.Col(), 0);
    EXPECT_EQ(grille.ColSel(), 3);
    QTest::mouseRelease(grille.viewport(), Qt::LeftButton, {}, centreCellule(3, 2));
    QHeaderView* entete = grille.horizontalHeader();
    QTest::mousePress(entete->viewport(), Qt::LeftButton, {}, QPoint(entete->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(grille.HighLight(), HighLightMode::Never);
    QTest::mouseRelease(entete->viewport(), Qt::LeftButton, {}, QPoint(entete->sectionViewportPosition(1) + 5, 5));
}

TEST(LegendeMenu, FileDataIsShownAsIsAndCaptionsKeepTheirShortcut)
{
    struct Cas {
        QString texte;
        bool mnemonic;
        QString attendu;
    };
    const Cas cas[] = {
        {"&Open", true, "&Open"},
        {"Tom & Jerry", false, "Tom && Jerry"},
        {"a\tb", false, "a b"},          // a tab would start a shortcut column
        {"line1\nline2", false, "line1 line2"},
        {"<i>x</i>", false, "<i>x</i>"},
    };
    for (const Cas& c : cas) {
        Interaction::MenuItem item;
        item.text = c.texte;
        item.mnemonic = c.mnemonic;
        EXPECT_EQ(menuItemCaption(item), c.attendu) << c.texte.toStdString();
    }
}

// Widening a column by dragging its border, or fitting it with a double click
// on the border, is no click on a caption: the rows keep their order, no
// header gets an arrow and no file is opened.
TEST_F(SourisGrille, ColumnBorderDragAndDoubleClickNeitherSortNorOpen)
{
    const QStringList avant = colonne0();
    QTest::mouseClick(grille.viewport(), Qt::LeftButton, {}, centreCellule(2, 0));
    ASSERT_EQ(grille.Row(), 2);
    effacerBureau();
    QHeaderView* entete = grille.horizontalHeader();
    struct Geste {
        const char* nom;
        std::function<void(QPoint bord)> faire;
    };
    const Geste gestes[] = {
        {"drag", [&](QPoint bord) {
             QTest::mousePress(entete->viewport(), Qt::LeftButton, {}, bord);
             QTest::mouseMove(entete->viewport(), bord + QPoint(40, 0));
             QTest::mouseRelease(entete->viewport(), Qt::LeftButton, {}, bord + QPoint(40, 0));
         }},
        {"press and release", [&](QPoint bord) { QTest::mouseClick(entete->viewport(), Qt::LeftButton, {}, bord); }},
        {"double click", [&](QPoint bord) {
             QTest::mouseClick(entete->viewport(), Qt::LeftButton, {}, bord);
             QTest::mouseDClick(entete->viewport(), Qt::LeftButton, {}, bord);
             QTest::mouseRelease(entete->viewport(), Qt::LeftButton, {}, bord);
         }},
    };
    for (const Geste& g : gestes) {
        const int largeur = grille.ColWidth(1);
        const QPoint bord(entete->sectionViewportPosition(1) + entete->sectionSize(1) - 1, entete->height() / 2);
        g.faire(bord);
        QCoreApplication::processEvents();
        EXPECT_EQ(colonne0(), avant) << g.nom;
        for (int c = 0; c < grille.Cols(); ++c)
            EXPECT_EQ(grille.CellPicture(c), HeaderPicture::None) << g.nom << " column " << c;
        EXPECT_TRUE(bureau.opened.isEmpty()) << g.nom;
        if (std::string(g.nom) != "press and release") {
            EXPECT_NE(grille.ColWidth(1), largeur) << g.nom;
        }
    }
    // A click on the caption itself still sorts.
    cliquerEntete(1);
    EXPECT_EQ(grille.CellPicture(1), HeaderPicture::Up);
}

// Tab and Shift+Tab leave the grid for the window's other controls, the
// current row staying where it was.
TEST_F(SourisGrille, TabLeavesTheGridForTheWindowsControls)
{
    QTest::mouseClick(grille.viewport(), Qt::LeftButton, {}, centreCellule(2, 1));
    grille.setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &grille);
    QTest::keyClick(&grille, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), &grille);
    EXPECT_EQ(grille.Row(), 2);

    grille.setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &grille);
    QTest::keyClick(&grille, Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), fenetre.chkMAJAutomatique);
    EXPECT_EQ(grille.Row(), 2);
}

// With columns wider than the grid and no horizontal scroll bar, a sort on a
// column cut by the grid's edge, then a double click on a divider, leave the
// Document column in view when a row is clicked, on any of its cells; Home
// brings the view back to the first column after the keys moved it away.
TEST_F(SourisGrille, AClickOnARowNeverScrollsTheDocumentColumnOutOfView)
{
    grille.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < grille.Cols(); ++c)
        grille.setColWidth(c, 4500);
    QCoreApplication::processEvents();
    QHeaderView* entete = grille.horizontalHeader();
    const int partielle = entete->logicalIndexAt(grille.viewport()->width() - 5);
    ASSERT_GT(partielle, 0);
    ASSERT_GT(entete->sectionViewportPosition(partielle) + entete->sectionSize(partielle), grille.viewport()->width());
    ASSERT_EQ(grille.columnViewportPosition(0), 0);

    cliquerEntete(partielle);
    ASSERT_EQ(fenetre.etatColonnes.ColonneTri, partielle);
    const QPoint bord(entete->sectionViewportPosition(0) + entete->sectionSize(0) - 1, entete->height() / 2);
    QTest::mouseClick(entete->viewport(), Qt::LeftButton, {}, bord);
    QTest::mouseDClick(entete->viewport(), Qt::LeftButton, {}, bord);
    QTest::mouseRelease(entete->viewport(), Qt::LeftButton, {}, bord);
    QCoreApplication::processEvents();
    EXPECT_EQ(grille.columnViewportPosition(0), 0);

    // A right click that selects another row leaves the view as it is too.
    boites.menuChoices.push_back(-1);
    QTest::mouseClick(grille.viewport(), Qt::RightButton, {}, dansCellule(2, 0));
    QTest::qWait(QApplication::doubleClickInterval() + 400);
    EXPECT_EQ(grille.Row(), 2);
    EXPECT_EQ(grille.columnViewportPosition(0), 0);

    for (int ligne : {3, 1, 4}) {
        const int colonne = ligne == 4 ? entete->logicalIndexAt(grille.viewport()->width() - 5) : 0;
        SCOPED_TRACE(ligne);
        const QRect r = grille.visualRect(grille.gridModel()->index(ligne - 1, colonne));
        const QPoint p(std::min(r.center().x(), grille.viewport()->width() - 5), r.center().y());
        QTest::mouseClick(grille.viewport(), Qt::LeftButton, {}, p);
        // The view follows a click once the double-click time has passed.
        QTest::qWait(QApplication::doubleClickInterval() + 400);
        EXPECT_EQ(grille.Row(), ligne);
        EXPECT_EQ(grille.columnViewportPosition(0), 0);
    }

    // A view left scrolled sideways (as an earlier version left it).
    grille.horizontalScrollBar()->setValue(grille.horizontalScrollBar()->maximum());
    ASSERT_LT(grille.columnViewportPosition(0), 0);
    grille.setFocus();
    QTest::keyClick(&grille, Qt::Key_Home);
    EXPECT_EQ(grille.columnViewportPosition(0), 0);
}

namespace {

// The main window over a folder of three files that its own scan lists, with
// the program's real popup menu and message boxes, answered as a user would,
// and a trash of the test's own.
struct MenuDeLigne : ::testing::Test, EtatFenetreInitial {
    testsupport::ScopedProgramFolder programme;
    testsupport::CorbeilleTemporaire corbeille;
    QTemporaryDir racine;
    QString dossier = racine.filePath(QStringLiteral("listed"));
    RecordingShell bureau;
    ScopedDesktopShell bureauInstalle{bureau};
    BoitesModales boites;
    std::unique_ptr<frmVardolinDocsOffice> f;
    // The captions of the last popup menu shown, separators as "-".
    QStringList menuVu;

    // The files of the folder, listed in this order.
    QStringList noms{QStringLiteral("budget.xls"), QStringLiteral("notes.txt"), QStringLiteral("rapport.doc")};

    void SetUp() override
    {
        for (const QString& nom : noms)
            ASSERT_TRUE(testsupport::writeFile(dossier + u'/' + nom, nom.toUtf8()));
        demarrerFenetre(f, dossier);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(f->gridFiles->Rows(), noms.size() + 1);
    }
    void TearDown() override { f.reset(); }

    int ligne(const QString& nom) const
    {
        for (int r = 1; r < f->gridFiles->Rows(); ++r)
            if (f->gridFiles->TextMatrix(r, 0) == nom)
                return r;
        return -1;
    }
    QPoint centre(int r) const
    {
        FlexGrid& grille = *f->gridFiles;
        const QRect cellule = grille.visualRect(grille.gridModel()->index(r - 1, 0));
        return QPoint(cellule.left() + 4, cellule.center().y());
    }
    void cliquer(int r, Qt::KeyboardModifiers touches = {})
    {
        QTest::mouseClick(f->gridFiles->viewport(), Qt::LeftButton, touches, centre(r));
    }
    // Right-clicks row r; once the popup menu shows, the item of this caption
    // is clicked (none: Escape closes the menu).
    void cliquerDroit(int r, const QString& item = QString())
    {
        cliquerDroit(f->gridFiles->viewport(), centre(r), item);
    }
    // The same with a right click at `position` in `cible` (the grid's
    // viewport or its header's).
    void cliquerDroit(QWidget* cible, QPoint position, const QString& item)
    {
        menuVu.clear();
        QTimer guet;
        guet.setInterval(10);
        QObject::connect(&guet, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            guet.stop();
            QAction* choisie = nullptr;
            for (QAction* a : menu->actions()) {
                menuVu << (a->isSeparator() ? QStringLiteral("-") : a->text());
                if (!item.isEmpty() && a->text() == item)
                    choisie = a;
            }
            QTimer::singleShot(0, menu, [menu, choisie] {
                if (choisie)
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(choisie).center());
                else
                    QTest::keyClick(menu, Qt::Key_Escape);
            });
        });
        guet.start();
        QTest::mouseClick(cible, Qt::RightButton, {}, position);
        guet.stop();
    }
};

} // namespace

// The user selects budget.xls, right-clicks rapport.doc and picks Delete: the
// question names rapport.doc, and rapport.doc is what goes to the trash.
TEST_F(MenuDeLigne, RightClickOnAnotherRowActsOnThatRow)
{
    cliquer(ligne(QStringLiteral("budget.xls")));
    ASSERT_EQ(f->gridFiles->selectedRows(), QList<int>{ligne(QStringLiteral("budget.xls"))});

    const int rapport = ligne(QStringLiteral("rapport.doc"));
    boites.repondre(QMessageBox::Yes);
    cliquerDroit(rapport, TexteMain(27));

    // The menu was that row's.
    ASSERT_FALSE(menuVu.isEmpty()) << "no popup menu";
    EXPECT_EQ(menuVu.mid(0, 7), QStringList({TexteMain(24), TexteMain(25), TexteMain(26), TexteMain(27),
                                             TexteMain(28), "-", "rapport.doc"}));
    ASSERT_EQ(boites.boites.size(), 1) << boites.textes().join(u'|').toStdString();
    EXPECT_EQ(boites.boites.first().texte,
              TexteMain(115).arg(nativepath::shown(joinPath(dossier, QStringLiteral("rapport.doc")))));
    EXPECT_EQ(corbeille.noms(), QStringList{QStringLiteral("rapport.doc")});
    EXPECT_TRUE(QFile::exists(joinPath(dossier, QStringLiteral("budget.xls"))));
    EXPECT_FALSE(QFile::exists(joinPath(dossier, QStringLiteral("rapport.doc"))));
    // The grid was listed again without it.
    EXPECT_EQ(f->gridFiles->Rows(), 3);
    EXPECT_EQ(ligne(QStringLiteral("rapport.doc")), -1);
}

// Inside a selection of several rows, a right click keeps the selection: the
// menu shows the row under the mouse, and its actions act on every selected
// row.
TEST_F(MenuDeLigne, RightClickInsideASelectionOfSeveralRowsKeepsIt)
{
    cliquer(1);
    cliquer(3, Qt::ShiftModifier);
    ASSERT_EQ(f->gridFiles->selectedRows(), (QList<int>{1, 2, 3}));
    const QString milieu = f->gridFiles->TextMatrix(2, 0);

    cliquerDroit(2);
    ASSERT_GE(menuVu.size(), 7) << "no popup menu";
    EXPECT_EQ(menuVu[6], milieu);
    EXPECT_EQ(f->gridFiles->selectedRows(), (QList<int>{1, 2, 3}));

    // Delete asks for the three files; a No moves none of them.
    boites.repondre(QMessageBox::No);
    cliquerDroit(2, TexteMain(27));
    ASSERT_EQ(boites.boites.size(), 1) << boites.textes().join(u'|').toStdString();
    EXPECT_TRUE(boites.boites.first().texte.startsWith(TexteMain(116).arg(3) + u'\n'))
        << boites.boites.first().texte.toStdString();
    for (const char* nom : {"budget.xls", "notes.txt", "rapport.doc"})
        EXPECT_TRUE(boites.boites.first().texte.contains(QLatin1String(nom))) << nom;
    EXPECT_TRUE(corbeille.noms().isEmpty());
}

namespace {

// The same window over five files, file1.txt to file5.txt, listed in that
// order.
struct MenuDeCinqLignes : MenuDeLigne {
    MenuDeCinqLignes()
    {
        noms.clear();
        for (int i = 1; i <= 5; ++i)
            noms << QStringLiteral("file%1.txt").arg(i);
    }

    QString chemin(int r) const { return joinPath(dossier, noms[r - 1]); }
    QStringList chemins(const QList<int>& lignes) const
    {
        QStringList c;
        for (int r : lignes)
            c << chemin(r);
        return c;
    }
    // A click on the first row given, then a Shift+click on each other one.
    void selectionnerALaSouris(const QList<int>& lignes)
    {
        for (qsizetype i = 0; i < lignes.size(); ++i)
            cliquer(lignes[i], i == 0 ? Qt::KeyboardModifiers() : Qt::ShiftModifier);
    }
    // A right click on row r, or on the heading row when r is 0.
    void cliquerDroitSur(int r, const QString& item)
    {
        if (r > 0) {
            cliquerDroit(r, item);
            return;
        }
        QHeaderView* entete = f->gridFiles->horizontalHeader();
        cliquerDroit(entete->viewport(), QPoint(entete->sectionViewportPosition(0) + 10, entete->height() / 2),
                     item);
    }
};

// Where the selection is and which row is right-clicked; the row whose file
// the menu names, and the rows the selection's actions act on.
struct CasMenu {
    const char* nom;  // the test's name
    const char* quoi;
    QList<int> clics; // a click, then Shift+clicks
    int droit;        // the row right-clicked, 0: the heading row
    int nommee;
    QList<int> selection;
};

const CasMenu kCasMenu[] = {
    {"SingleRow", "a single row, its own menu", {3}, 3, 3, {3}},
    {"InsideASelection", "inside a selection of five rows", {1, 5}, 3, 3, {1, 2, 3, 4, 5}},
    {"OutsideASelection", "outside a selection of three rows", {1, 3}, 5, 5, {5}},
    {"InsideAnUpwardSelection", "a selection made upwards, inside it", {5, 1}, 2, 2, {1, 2, 3, 4, 5}},
    {"HeadingRow", "the heading row after a selection", {1, 5}, 0, 1, {1, 2, 3, 4, 5}},
};

std::string nomCasMenu(const ::testing::TestParamInfo<CasMenu>& cas)
{
    return cas.param.nom;
}

// A failed case is shown by what it is, not by its bytes.
void PrintTo(const CasMenu& cas, std::ostream* os)
{
    *os << cas.nom << " (" << cas.quoi << ")";
}

} // namespace

// Each item of the popup menu, chosen with real presses in the real menu:
// Open, Notepad, Properties and Delete act on the selected rows, Rename (which
// takes one file) on the file the menu names, and the name line on nothing.
TEST_F(MenuDeCinqLignes, EachPopupItemActsOnTheFilesItsMenuNames)
{
    for (const CasMenu& cas : kCasMenu) {
        SCOPED_TRACE(cas.quoi);
        const QString nom = noms[cas.nommee - 1];
        // Open, Notepad and Properties.
        for (int item : {24, 25, 26}) {
            bureau.opened.clear();
            bureau.edited.clear();
            bureau.properties.clear();
            selectionnerALaSouris(cas.clics);
            cliquerDroitSur(cas.droit, TexteMain(item));
            ASSERT_GE(menuVu.size(), 7) << "no popup menu";
            EXPECT_EQ(menuVu[6], nom);
            EXPECT_EQ(item == 24 ? bureau.opened : item == 25 ? bureau.edited : bureau.properties,
                      chemins(cas.selection))
                << TexteMain(item).toStdString();
        }
        // Delete asks about the selected files; No keeps them.
        boites.boites.clear();
        boites.repondre(QMessageBox::No);
        selectionnerALaSouris(cas.clics);
        cliquerDroitSur(cas.droit, TexteMain(27));
        ASSERT_EQ(boites.boites.size(), 1);
        QStringList montres;
        for (const QString& c : chemins(cas.selection))
            montres << nativepath::shown(c);
        EXPECT_EQ(boites.boites.first().texte,
                  montres.size() == 1 ? TexteMain(115).arg(montres.first())
                                      : TexteMain(116).arg(montres.size()) + u'\n' + montres.join(u'\n'));
        // The name line does nothing.
        boites.boites.clear();
        bureau.opened.clear();
        selectionnerALaSouris(cas.clics);
        cliquerDroitSur(cas.droit, nom);
        EXPECT_TRUE(boites.boites.isEmpty());
        EXPECT_TRUE(bureau.opened.isEmpty());
        EXPECT_TRUE(corbeille.noms().isEmpty());
    }
}

namespace {

struct RenommerDepuisLeMenu : MenuDeCinqLignes, ::testing::WithParamInterface<CasMenu> {};

} // namespace

// The steps a new user took: file1 clicked, file5 Shift+clicked, file3
// right-clicked, Rename chosen, a new name typed into the input box and OK
// pressed: file3.txt is renamed, none of the others. The same from the menu of
// a single row, of a row outside the selection and of the heading row.
TEST_P(RenommerDepuisLeMenu, RenamesTheFileItsMenuNames)
{
    const CasMenu& cas = GetParam();
    selectionnerALaSouris(cas.clics);
    boites.saisir(QStringLiteral("renamed.txt"));
    cliquerDroitSur(cas.droit, TexteMain(28));
    ASSERT_GE(menuVu.size(), 7) << "no popup menu";
    const QString nom = noms[cas.nommee - 1];
    EXPECT_EQ(menuVu[6], nom);
    ASSERT_EQ(boites.boites.size(), 1) << boites.textes().join(u'|').toStdString();
    EXPECT_EQ(boites.boites.first().texte, TexteMain(88));
    QStringList attendus = noms;
    attendus.removeOne(nom);
    attendus << QStringLiteral("renamed.txt");
    EXPECT_EQ(testsupport::filesUnder(dossier), attendus);
    EXPECT_EQ(testsupport::readBytePath(QFile::encodeName(joinPath(dossier, QStringLiteral("renamed.txt")))),
              nom.toUtf8());
    // The grid shows the new name, and the row acts on the file under it:
    // Delete moves it to the trash.
    EXPECT_EQ(ligne(nom), -1);
    const int renommee = ligne(QStringLiteral("renamed.txt"));
    ASSERT_GT(renommee, 0);
    cliquer(renommee);
    boites.repondre(QMessageBox::Yes);
    cliquerDroit(renommee, TexteMain(27));
    ASSERT_EQ(boites.boites.size(), 2) << boites.textes().join(u'|').toStdString();
    EXPECT_EQ(corbeille.noms(), QStringList{QStringLiteral("renamed.txt")});
    EXPECT_EQ(ligne(QStringLiteral("renamed.txt")), -1);
}

INSTANTIATE_TEST_SUITE_P(Menus, RenommerDepuisLeMenu, ::testing::ValuesIn(kCasMenu), nomCasMenu);

namespace {

// The same window over thirteen files, file01.txt to file13.txt, listed in
// that order.
struct MenuPuisTouches : MenuDeCinqLignes {
    MenuPuisTouches()
    {
        noms.clear();
        for (int i = 1; i <= 13; ++i)
            noms << QStringLiteral("file%1.txt").arg(i, 2, 10, QLatin1Char('0'));
    }
    void SetUp() override
    {
        MenuDeCinqLignes::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        FlexGrid& grille = *f->gridFiles;
        // Every row the tests press stands inside the grid.
        for (int r = 1; r <= 13; ++r)
            ASSERT_TRUE(grille.viewport()->rect().contains(centre(r))) << r;
    }
    void touche(Qt::Key cle, Qt::KeyboardModifiers modificateurs = {})
    {
        QTest::keyClick(f->gridFiles, cle, modificateurs);
    }
};

} // namespace

// The steps a new user took: file03 clicked, file10 right-clicked (its menu,
// file10 alone highlighted), Escape, Shift+Down twice, Delete, Yes: file10 to
// file12 go to the trash, nothing else. The keys extend the selection from
// the row the right press selected, as they would after a click on it.
TEST_F(MenuPuisTouches, KeysExtendTheSelectionFromTheRowARightPressSelected)
{
    cliquer(3);
    ASSERT_EQ(f->gridFiles->selectedRows(), QList<int>{3});
    cliquerDroit(10);
    ASSERT_GE(menuVu.size(), 7) << "no popup menu";
    EXPECT_EQ(menuVu[6], QStringLiteral("file10.txt"));
    EXPECT_EQ(f->gridFiles->selectedRows(), QList<int>{10});
    ASSERT_EQ(QApplication::focusWidget(), f->gridFiles);

    touche(Qt::Key_Down, Qt::ShiftModifier);
    touche(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(f->gridFiles->selectedRows(), (QList<int>{10, 11, 12}));

    boites.repondre(QMessageBox::Yes);
    touche(Qt::Key_Delete);
    ASSERT_EQ(boites.boites.size(), 1) << boites.textes().join(u'|').toStdString();
    EXPECT_TRUE(boites.boites.first().texte.startsWith(TexteMain(116).arg(3) + u'\n'))
        << boites.boites.first().texte.toStdString();
    EXPECT_EQ(corbeille.noms(), (QStringList{"file10.txt", "file11.txt", "file12.txt"}));
    QStringList restants = noms;
    for (const char* nom : {"file10.txt", "file11.txt", "file12.txt"})
        restants.removeOne(QString::fromLatin1(nom));
    EXPECT_EQ(testsupport::filesUnder(dossier), restants);
}

// After a right press that selected its row, every way of extending a
// selection starts from that row, and the menu's actions act on what they
// then select.
TEST_F(MenuPuisTouches, EveryExtensionStartsFromTheRowARightPressSelected)
{
    struct Cas {
        const char* geste;
        std::function<void()> etendre;
        QList<int> selection;
    };
    const Cas cas[] = {
        {"Shift+Down twice", [this] { touche(Qt::Key_Down, Qt::ShiftModifier); touche(Qt::Key_Down, Qt::ShiftModifier); },
         {10, 11, 12}},
        {"Shift+Up twice", [this] { touche(Qt::Key_Up, Qt::ShiftModifier); touche(Qt::Key_Up, Qt::ShiftModifier); },
         {8, 9, 10}},
        {"Shift+click", [this] { cliquer(12, Qt::ShiftModifier); }, {10, 11, 12}},
        {"Down, then Shift+Down", [this] { touche(Qt::Key_Down); touche(Qt::Key_Down, Qt::ShiftModifier); },
         {11, 12}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.geste);
        cliquer(3);
        cliquerDroit(10);
        ASSERT_EQ(f->gridFiles->selectedRows(), QList<int>{10});
        c.etendre();
        EXPECT_EQ(f->gridFiles->selectedRows(), c.selection);
        bureau.opened.clear();
        cliquerDroit(c.selection.first(), TexteMain(24));
        EXPECT_EQ(bureau.opened, chemins(c.selection));
    }
}
