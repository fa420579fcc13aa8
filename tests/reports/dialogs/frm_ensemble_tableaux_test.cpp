/*
 * Tests the report set editor, which is built over a started main window from the reports list
 * that window loaded. Each test writes a list, starts the window, shows the editor and keeps the
 * list file's bytes. It then works through clicks and keys on the editor's grid, title box and
 * buttons. OK writes the grid's rows, in grid order, to the list file and fills the main window's
 * list of folders and list of titles. Cancel and a failed write leave the file and the main window
 * as they were. Grid row 0 is the caption row, so grid row n is model row n - 1.
 */
#include "reports/dialogs/frm_ensemble_tableaux.h"

#include "config/configuration_files.h"
#include "fenetre_ensemble.h"
#include "platform/native_path.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTimer>

#include <cerrno>
#include <cstring>

namespace {

// The editor, the three folders of the default set, and the list file as it was after start are
// all kept here for the tests.
class Editeur : public FenetreEnsemble {
protected:
    // The set a, b (inactive), gone (missing, inactive), then the editor shown.
    void ouvrir(QList<EntreeListeTableaux> entrees = {})
    {
        // a and b each get one file. absent is only a path that is never created, so its row is
        // marked missing.
        a = creerDossier(QStringLiteral("a"));
        b = creerDossier(QStringLiteral("b"));
        absent = home.file(QStringLiteral("gone"));
        if (entrees.isEmpty())
            entrees = {{a, "Alpha", true}, {b, "Beta", false}, {absent, "Gone", false}};
        ASSERT_TRUE(ecrireListeTableaux(home.file(QStringLiteral("Vardolin.txt")), entrees));
        demarrer();
        ed = std::make_unique<frmEnsembleTableaux>(*f, f.get());
        ed->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ed.get()));
        // avant keeps the list file as it stood once the window had started, for the byte
        // comparisons after Cancel.
        avant = testsupport::readFile(fichierListe());
    }
    void TearDown() override
    {
        // ed has f as its parent, so it is released before f.
        ed.reset();
        FenetreEnsemble::TearDown();
    }

    // Reads column c of every data row, starting after caption row 0.
    QStringList colonne(int c) const
    {
        QStringList r;
        for (int l = 1; l < ed->gridTableaux->Rows(); ++l)
            r << ed->gridTableaux->TextMatrix(l, c);
        return r;
    }
    // barree passes the grid row number on to the model's strikeOut as it is.
    bool barree(int ligne) const { return ed->gridTableaux->gridModel()->strikeOut(ligne); }
    void cliquer(int ligne, int col = 1, bool double_ = false) { cliquerCellule(ed->gridTableaux, ligne, col, double_); }

    std::unique_ptr<frmEnsembleTableaux> ed;
    QString a, b, absent;
    QByteArray avant;
};

} // namespace

TEST_F(Editeur, OpensOnTheSetWithNothingSelected)
{
    ouvrir();
    EXPECT_EQ(ed->windowTitle(), QStringLiteral("Current reports list"));
    EXPECT_EQ(colonne(0), QStringList({"yes", "no", "no"}));
    EXPECT_EQ(colonne(1), QStringList({a, b, absent}));
    EXPECT_EQ(colonne(2), QStringList({"Alpha", "Beta", "Gone"}));
    EXPECT_EQ(ed->gridTableaux->TextMatrix(0, 0), QStringLiteral("Active "));
    EXPECT_FALSE(barree(1));
    // Only gone is struck out, because its folder does not exist.
    EXPECT_TRUE(barree(3));
    EXPECT_EQ(ed->lblNbDossiers->text(), QStringLiteral("3 reports in current list"));
    EXPECT_EQ(ed->lblNbSelectionnes->text(), QStringLiteral("1 active reports"));
    // With no row selected the title box is off, while both removal buttons stay on as long as
    // there are rows.
    EXPECT_FALSE(ed->txtLibelle->isEnabled());
    for (QWidget* w : {ed->cmdMonter, ed->cmdDescendre, ed->cmdGoTo})
        EXPECT_FALSE(w->isEnabled()) << qPrintable(w->objectName());
    EXPECT_TRUE(ed->cmdSupprimer->isEnabled());
    EXPECT_TRUE(ed->cmdSupprimerTout->isEnabled());
    // 0 means no data row is selected, since data rows start at 1.
    EXPECT_EQ(ed->ligneSelectionnee(), 0);
    photographier(ed.get(), QStringLiteral("editor-loaded"));
    cliquer(1);
    photographier(ed.get(), QStringLiteral("editor-row-selected"));
}

TEST_F(Editeur, AnEmptySetCountsNothingAndCannotRemove)
{
    ASSERT_TRUE(ecrireListeTableaux(home.file(QStringLiteral("Vardolin.txt")), {}));
    demarrer();
    // vide lives on the stack, so it is destroyed at the end of the test, before TearDown resets
    // its parent f.
    frmEnsembleTableaux vide(*f, f.get());
    vide.show();
    EXPECT_EQ(vide.lblNbDossiers->text(), QStringLiteral("0 reports in current list"));
    EXPECT_EQ(vide.lblNbSelectionnes->text(), QStringLiteral("0 active reports"));
    EXPECT_FALSE(vide.cmdSupprimer->isEnabled());
    EXPECT_FALSE(vide.cmdSupprimerTout->isEnabled());
    photographier(&vide, QStringLiteral("editor-empty"));
}

TEST_F(Editeur, OkAfterReorderRetitleAndRemoveWritesTheGridsOrder)
{
    ouvrir();
    // Alpha down one place.
    cliquer(1);
    EXPECT_FALSE(ed->cmdMonter->isEnabled());
    EXPECT_TRUE(ed->cmdDescendre->isEnabled());
    // Alpha moves to row 2 and stays selected there, so Up turns on.
    QTest::mouseClick(ed->cmdDescendre, Qt::LeftButton);
    EXPECT_EQ(colonne(1), QStringList({b, a, absent}));
    EXPECT_EQ(ed->ligneSelectionnee(), 2);
    EXPECT_TRUE(ed->cmdMonter->isEnabled());
    // Gone retitled through the title box.
    cliquer(3);
    EXPECT_EQ(ed->txtLibelle->text(), QStringLiteral("Gone"));
    EXPECT_FALSE(ed->cmdDescendre->isEnabled());
    ed->txtLibelle->setFocus();
    // Typing into the box changes the grid cell at once, quotes included.
    QTest::keyClick(ed->txtLibelle, Qt::Key_End);
    QTest::keyClicks(ed->txtLibelle, QStringLiteral(" \"for now\""));
    EXPECT_EQ(ed->gridTableaux->TextMatrix(3, 2), QStringLiteral("Gone \"for now\""));
    // Beta removed: nothing stays selected, so typing retitles nothing.
    cliquer(1);
    // Row 1 is Beta now, after the move.
    QTest::mouseClick(ed->cmdSupprimer, Qt::LeftButton);
    EXPECT_EQ(colonne(1), QStringList({a, absent}));
    EXPECT_EQ(ed->ligneSelectionnee(), 0);
    EXPECT_FALSE(ed->txtLibelle->isEnabled());
    EXPECT_TRUE(ed->txtLibelle->text().isEmpty());
    for (QWidget* w : {ed->cmdMonter, ed->cmdDescendre, ed->cmdGoTo})
        EXPECT_FALSE(w->isEnabled()) << qPrintable(w->objectName());
    QTest::keyClicks(ed->txtLibelle, QStringLiteral("zz"));
    EXPECT_EQ(colonne(2), QStringList({"Alpha", "Gone \"for now\""}));
    EXPECT_EQ(ed->lblNbDossiers->text(), QStringLiteral("2 reports in current list"));

    // OK writes the rows in grid order. The main window's lists take the paths and the titles, and
    // Selected follows each row's active flag: a is active, gone is not.
    QTest::mouseClick(ed->cmdOK, Qt::LeftButton);
    EXPECT_EQ(ed->result(), QDialog::Accepted);
    const QList<EntreeListeTableaux> attendu{{a, "Alpha", true}, {absent, "Gone \"for now\"", false}};
    // The quotes in the title go through the list file and come back unchanged.
    EXPECT_EQ(lireListeTableaux(fichierListe()), attendu);
    EXPECT_EQ(f->lstTableaux.items(), QStringList({a, absent}));
    EXPECT_EQ(f->lstLibelles.items(), QStringList({"Alpha", "Gone \"for now\""}));
    EXPECT_TRUE(f->lstTableaux.Selected(0));
    EXPECT_FALSE(f->lstTableaux.Selected(1));
}

TEST_F(Editeur, CancelLeavesTheFileByteIdentical)
{
    ouvrir();
    cliquer(3);
    QTest::mouseClick(ed->cmdMonter, Qt::LeftButton);
    // A double click on row 1's Active column turns Alpha off, so Cancel has a move and a toggle
    // to drop.
    cliquer(1, 0, true);
    QTest::mouseClick(ed->cmdAnnuler, Qt::LeftButton);
    EXPECT_EQ(ed->result(), QDialog::Rejected);
    EXPECT_FALSE(ed->isVisible());
    // The file is byte for byte as before, and the main window's list still has a selected.
    EXPECT_EQ(testsupport::readFile(fichierListe()), avant);
    EXPECT_EQ(f->lstTableaux.items(), QStringList({a, b, absent}));
    EXPECT_TRUE(f->lstTableaux.Selected(0));
}

TEST_F(Editeur, CaptionClicksSortAscendingDescendingAscending)
{
    // The entries are b, C and a, with the active one in the middle.
    ouvrir({{QStringLiteral("/nowhere/b"), "t2", false}, {QStringLiteral("/nowhere/C"), "t1", true}, {QStringLiteral("/nowhere/a"), "t3", false}});
    // A title edited, then a caption click: the title stays.
    cliquer(2);
    // Row 2 is /nowhere/C, titled t1. The + goes onto its title, and the later checks show it
    // moves with that row through the sorts.
    QTest::keyClicks(ed->txtLibelle, QStringLiteral("+"));
    // Each step gives the caption clicked, the paths expected and the arrow on that caption. C
    // comes before a and b, so the order follows character codes. A second click on the same
    // caption reverses the order and a third puts it back; a new caption starts ascending, so the
    // titles t1, t2, t3 give C, b, a.
    const struct {
        int col;
        QStringList ordre;
        HeaderPicture fleche;
    } etapes[] = {
        {1, {"/nowhere/C", "/nowhere/a", "/nowhere/b"}, HeaderPicture::Up},
        {1, {"/nowhere/b", "/nowhere/a", "/nowhere/C"}, HeaderPicture::Down},
        {1, {"/nowhere/C", "/nowhere/a", "/nowhere/b"}, HeaderPicture::Up},
        {2, {"/nowhere/C", "/nowhere/b", "/nowhere/a"}, HeaderPicture::Up},
    };
    for (const auto& e : etapes) {
        cliquer(0, e.col);
        EXPECT_EQ(colonne(1), e.ordre);
        EXPECT_EQ(ed->gridTableaux->CellPicture(e.col), e.fleche);
        // Only the sorted caption is bold and shows an arrow.
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(ed->gridTableaux->HeaderBold(c), c == e.col);
            if (c != e.col) {
                EXPECT_EQ(ed->gridTableaux->CellPicture(c), HeaderPicture::None);
            }
        }
        // After every sort the title box and Remove are off.
        EXPECT_FALSE(ed->txtLibelle->isEnabled());
        EXPECT_FALSE(ed->cmdSupprimer->isEnabled());
    }
    EXPECT_EQ(colonne(2), QStringList({"t1+", "t2", "t3"}));
    // The active state and the missing mark went with their rows.
    EXPECT_EQ(colonne(0), QStringList({"yes", "no", "no"}));
    EXPECT_EQ(ed->lblNbSelectionnes->text(), QStringLiteral("1 active reports"));
    // All three /nowhere folders are missing, so every row stays struck out.
    for (int l = 1; l <= 3; ++l)
        EXPECT_TRUE(barree(l));
    photographier(ed.get(), QStringLiteral("editor-sorted"));
}

TEST_F(Editeur, UpAndDownCarryTheMarkAndTheActiveState)
{
    ouvrir();
    cliquer(3);
    QTest::mouseClick(ed->cmdMonter, Qt::LeftButton);
    // gone goes up twice to the top, and its strike mark goes with it.
    QTest::mouseClick(ed->cmdMonter, Qt::LeftButton);
    EXPECT_EQ(colonne(1), QStringList({absent, a, b}));
    EXPECT_TRUE(barree(1));
    EXPECT_FALSE(barree(2));
    EXPECT_FALSE(ed->cmdMonter->isEnabled());
    EXPECT_TRUE(ed->cmdDescendre->isEnabled());
    // The active state is the row's own, whatever the language says "yes" with.
    TextesLangue().definir(TableTextes::List, 5, QStringLiteral("oui"));
    // The set is saved while yes reads oui, and a is still written as active, so the flag does not
    // come from the cell text.
    QTest::mouseClick(ed->cmdOK, Qt::LeftButton);
    // English is restored at once, so the later checks and tests compare against English texts.
    TextesLangue().chargerAnglais();
    EXPECT_EQ(lireListeTableaux(fichierListe()),
              QList<EntreeListeTableaux>({{absent, "Gone", false}, {a, "Alpha", true}, {b, "Beta", false}}));
}

TEST_F(Editeur, DoubleClickOnActiveTogglesAndMarksAMissingFolder)
{
    ouvrir();
    // Turning on the missing folder shows list text 14 and still makes it active.
    cliquer(3, 0, true);
    EXPECT_EQ(boites.messages(), QStringList({TexteList(14)}));
    EXPECT_EQ(ed->gridTableaux->TextMatrix(3, 0), QStringLiteral("yes"));
    EXPECT_TRUE(barree(3));
    EXPECT_EQ(ed->lblNbSelectionnes->text(), QStringLiteral("2 active reports"));
    // Back to no: no second message, and the row is no longer struck out.
    cliquer(3, 0, true);
    EXPECT_EQ(ed->gridTableaux->TextMatrix(3, 0), QStringLiteral("no"));
    EXPECT_FALSE(barree(3));
    EXPECT_EQ(boites.messages().size(), 1);
    // Elsewhere than the Active column a double click changes nothing.
    cliquer(2, 1, true);
    EXPECT_EQ(ed->gridTableaux->TextMatrix(2, 0), QStringLiteral("no"));
}

TEST_F(Editeur, RemoveAllAsksFirst)
{
    ouvrir();
    boites.answers.push_back(Interaction::Answer::No);
    QTest::mouseClick(ed->cmdSupprimerTout, Qt::LeftButton);
    // No keeps the three rows plus the caption row.
    EXPECT_EQ(ed->gridTableaux->Rows(), 4);
    boites.answers.push_back(Interaction::Answer::Yes);
    QTest::mouseClick(ed->cmdSupprimerTout, Qt::LeftButton);
    // The same question is asked both times, once for each click.
    EXPECT_EQ(boites.messages(), QStringList({TexteList(17), TexteList(17)}));
    EXPECT_EQ(ed->gridTableaux->Rows(), 1);
    EXPECT_FALSE(ed->cmdSupprimer->isEnabled());
    EXPECT_FALSE(ed->cmdSupprimerTout->isEnabled());
    QTest::mouseClick(ed->cmdOK, Qt::LeftButton);
    // OK with no rows writes an empty file and empties both lists of the main window.
    EXPECT_TRUE(testsupport::readFile(fichierListe()).isEmpty());
    EXPECT_EQ(f->lstTableaux.ListCount(), 0);
    EXPECT_EQ(f->lstLibelles.ListCount(), 0);
}

TEST_F(Editeur, RemovingTheOnlyRowKeepsTheCaptions)
{
    ouvrir({{QStringLiteral("/nowhere"), "only", true}});
    cliquer(1);
    QTest::mouseClick(ed->cmdSupprimer, Qt::LeftButton);
    EXPECT_EQ(ed->gridTableaux->Rows(), 1);
    // The caption row stays; only data rows are removed.
    EXPECT_EQ(ed->gridTableaux->TextMatrix(0, 1), QStringLiteral("Report"));
    EXPECT_FALSE(ed->cmdSupprimer->isEnabled());
    EXPECT_FALSE(ed->cmdSupprimerTout->isEnabled());
}

TEST_F(Editeur, AFailedWriteKeepsTheEditorOpenWithTheEdits)
{
    ouvrir();
    cliquer(1);
    QTest::mouseClick(ed->cmdDescendre, Qt::LeftButton);
    // plain is a file, so a list path inside it cannot be created and the write fails with
    // ENOTDIR.
    testsupport::writeFile(home.file(QStringLiteral("plain")), "x");
    f->configuration.fichiers.FichierListeTableaux = home.file(QStringLiteral("plain/Vardolin.txt"));
    QTest::mouseClick(ed->cmdOK, Qt::LeftButton);
    ASSERT_EQ(boites.calls.size(), 1);
    EXPECT_EQ(boites.calls[0].icon, Interaction::Icon::Warning);
    // What failed, on which file, and why.
    EXPECT_EQ(boites.calls[0].text,
              testsupport::failedMakeMessage(home.file(QStringLiteral("plain/Vardolin.txt")),
                                              QStringLiteral("Cannot create a file in the folder %1: %2")
                                                  .arg(home.file(QStringLiteral("plain")),
                                                       QString::fromLocal8Bit(std::strerror(ENOTDIR)))));
    EXPECT_TRUE(ed->isVisible());
    // The editor keeps its moved order, while the main window keeps the old one.
    EXPECT_EQ(colonne(1), QStringList({b, a, absent}));
    EXPECT_EQ(f->lstTableaux.items(), QStringList({a, b, absent}));
}

TEST_F(Editeur, GoToScansTheFolderAndTheEditorStaysMeanwhile)
{
    ouvrir();
    // Forty files in big, so the main grid has 41 rows counting its caption.
    const QString grand = creerDossier(QStringLiteral("big"), 40);
    // The editor is rebuilt after big is added to the main window's lists, so that its new rows
    // include big as row 4.
    ed.reset();
    f->lstTableaux.AddItem(grand, true);
    f->lstLibelles.AddItem(QStringLiteral("Big"));
    ed = std::make_unique<frmEnsembleTableaux>(*f, f.get());
    ed->show();
    cliquer(4);
    bool essaye = false;
    // The timer fires while Go To is scanning. The close and the Escape it tries must not close
    // the editor.
    QTimer::singleShot(0, ed.get(), [&] {
        // Mid-scan: the editor refuses to close and to start anything else.
        essaye = true;
        EXPECT_TRUE(ed->occupe());
        EXPECT_FALSE(ed->cmdOK->isEnabled());
        ed->close();
        QTest::keyClick(ed.get(), Qt::Key_Escape);
    });
    QTest::mouseClick(ed->cmdGoTo, Qt::LeftButton);
    EXPECT_TRUE(essaye);
    EXPECT_TRUE(ed->isVisible());
    EXPECT_FALSE(ed->occupe());
    EXPECT_TRUE(ed->cmdOK->isEnabled());
    EXPECT_EQ(f->lblDossier->text(), grand);
    EXPECT_EQ(f->gridFiles->Rows(), 41);
    // The editor's rows are unchanged: the caption plus four.
    EXPECT_EQ(ed->gridTableaux->Rows(), 5);

    // A folder that is gone: the message, nothing moves.
    cliquer(3);
    // Row 3 is gone: Go To shows main texts 64 and 65 joined by CRLF, and the main window stays on
    // big.
    QTest::mouseClick(ed->cmdGoTo, Qt::LeftButton);
    EXPECT_EQ(boites.messages(), QStringList({TexteMain(64) + QStringLiteral("\r\n") + TexteMain(65)}));
    EXPECT_EQ(f->lblDossier->text(), grand);
}

TEST_F(Editeur, TheEditButtonOpensTheEditorModally)
{
    ouvrir();
    // The fixture's editor is dropped, so the only editor is the modal one the button opens.
    ed.reset();
    bool vu = false;
    // The button's editor runs modally, so the checks are queued on a timer and run inside its
    // loop: a move, then Escape.
    QTimer::singleShot(0, f.get(), [&] {
        auto* modal = qobject_cast<frmEnsembleTableaux*>(QApplication::activeModalWidget());
        ASSERT_NE(modal, nullptr);
        vu = true;
        cliquerCellule(modal->gridTableaux, 1, 1);
        QTest::mouseClick(modal->cmdDescendre, Qt::LeftButton);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    ASSERT_TRUE(f->cmdEditerEnsemble->isEnabled());
    QTest::mouseClick(f->cmdEditerEnsemble, Qt::LeftButton);
    EXPECT_TRUE(vu);
    // Escape throws away the move, so the file and the main window's list are unchanged.
    EXPECT_EQ(testsupport::readFile(fichierListe()), avant);
    EXPECT_EQ(f->lstTableaux.items(), QStringList({a, b, absent}));
}

TEST_F(Editeur, TheTitleBoxRetitlesOnlyTheRowItShows)
{
    ouvrir();
    cliquer(1);
    // The arrow keys move the grid's selection without a click: the box still
    // shows Alpha's title, and typing must not put it on Beta.
    ed->gridTableaux->setFocus();
    // Down moves the selection to row 2 while the box still belongs to Alpha's row, and the !
    // typed next changes no title at all.
    QTest::keyClick(ed->gridTableaux, Qt::Key_Down);
    ASSERT_EQ(ed->ligneSelectionnee(), 2);
    QTest::keyClicks(ed->txtLibelle, QStringLiteral("!"));
    EXPECT_EQ(colonne(2), QStringList({"Alpha", "Beta", "Gone"}));
    // A click on Beta: now it is Beta's box.
    cliquer(2);
    // After the click the box shows Beta, and End puts the cursor after its text.
    QTest::keyClick(ed->txtLibelle, Qt::Key_End);
    QTest::keyClicks(ed->txtLibelle, QStringLiteral("!"));
    EXPECT_EQ(colonne(2), QStringList({"Alpha", "Beta!", "Gone"}));
}

// A title typed after the pointer went over the empty part of the grid (on
// its way to the title box) goes to the row the box shows.
TEST_F(Editeur, ATitleTypedAfterThePointerCrossedTheEmptyGridIsStored)
{
    ouvrir();
    cliquer(2);
    QWidget* vue = ed->gridTableaux->viewport();
    // A point 4 pixels above the bottom of the viewport, below the three rows, where there is no
    // cell.
    const QPoint vide(20, vue->height() - 4);
    ASSERT_FALSE(ed->gridTableaux->indexAt(vide).isValid());
    // A move with no button over that point sets MouseRow to -1, and the title typed afterwards
    // must still go to Beta.
    QMouseEvent survol(QEvent::MouseMove, vide, vue->mapToGlobal(vide), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vue, &survol);
    ASSERT_EQ(ed->gridTableaux->MouseRow(), -1);
    QTest::mouseClick(ed->txtLibelle, Qt::LeftButton);
    QTest::keyClick(ed->txtLibelle, Qt::Key_End);
    QTest::keyClicks(ed->txtLibelle, QStringLiteral(" 2"));
    EXPECT_EQ(colonne(2), QStringList({"Alpha", "Beta 2", "Gone"}));
    QTest::mouseClick(ed->cmdOK, Qt::LeftButton);
    // value(1) is the second entry, Beta, both in the file and in the main window.
    EXPECT_EQ(lireListeTableaux(fichierListe()).value(1).titre, QStringLiteral("Beta 2"));
    EXPECT_EQ(f->lstLibelles.items().value(1), QStringLiteral("Beta 2"));
}

// A report whose folder name is not UTF-8 is shown with U+FFFD, is not taken
// for missing, and Go To scans that very folder.
TEST_F(Editeur, AFolderNotUtf8IsShownAsItIsAndGoToScansIt)
{
    testsupport::ByteTree arbre;
    ASSERT_TRUE(testsupport::makeDifficultNamesTree(arbre.root()));
    // kNonUtf8Folder names a folder of the byte tree whose name is not UTF-8.
    const QString dossier = arbre.path(testsupport::kNonUtf8Folder);
    ASSERT_TRUE(QDir().mkpath(nativepath::shown(dossier))); // the folder its shown name names
    ouvrir({{dossier, nativepath::shown(dossier), true}});
    // Model row 0 is grid row 1.
    const QModelIndex cellule = ed->gridTableaux->gridModel()->index(0, 1);
    EXPECT_EQ(qobject_cast<QStyledItemDelegate*>(ed->gridTableaux->itemDelegateForIndex(cellule))->displayText(cellule.data(), QLocale()),
              nativepath::shown(dossier));
    // Not struck out, because its byte path exists.
    EXPECT_FALSE(barree(1));
    cliquer(1);
    QTest::mouseClick(ed->cmdGoTo, Qt::LeftButton);
    // With a folder at the shown name too, comparing bytes tells which of the two folders Go To
    // opened.
    EXPECT_EQ(nativepath::toBytes(f->dossierAffiche()), arbre.root() + '/' + testsupport::kNonUtf8Folder);
    // The main grid lists every name of the difficult-names set, plus its caption row.
    EXPECT_EQ(f->gridFiles->Rows(), 1 + testsupport::difficultNames().size());
    EXPECT_TRUE(boites.messages().isEmpty());
    // OK writes the entry by its bytes, and reading the file back gives the same bytes.
    QTest::mouseClick(ed->cmdOK, Qt::LeftButton);
    EXPECT_EQ(nativepath::toBytes(lireListeTableaux(fichierListe()).value(0).dossier),
              arbre.root() + '/' + testsupport::kNonUtf8Folder);
}
