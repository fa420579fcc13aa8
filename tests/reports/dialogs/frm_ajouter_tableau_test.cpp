/*
 * Drives the dialog that adds folders to the report set through the set editor's Add button, over
 * a started main window. Each test writes a reports list, starts the window on an empty folder
 * named tree, builds the editor and opens the dialog from it. It then checks the editor's rows,
 * mostly as paths relative to that folder. Covered are: where one folder is inserted; the question
 * and the order when sub-folders are included; refusals for folders already listed or that cannot
 * be listed; the locked state while a listing runs; a start folder that no longer exists; and
 * folder names that are not UTF-8.
 */
#include "reports/dialogs/frm_ajouter_tableau.h"

#include "config/configuration_files.h"
#include "boites_modales.h"
#include "fenetre_ensemble.h"
#include "platform/native_path.h"
#include "platform/widgets/folder_browser.h"
#include "platform/widgets/folder_list.h"
#include "reports/dialogs/frm_ensemble_tableaux.h"

#include <QFile>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// The main window of this fixture shows the folder tree, whose path racine keeps, and the editor
// ed is the parent window each Add dialog is checked against.
class Ajout : public FenetreEnsemble {
protected:
    // The list is written before demarrer because starting the window loads the configuration and
    // its report set. The editor is built afterwards, so its rows come from these entries. tree
    // gets no files, so the main grid shows an empty folder.
    void ouvrir(const QList<EntreeListeTableaux>& entrees = {})
    {
        racine = creerDossier(QStringLiteral("tree"), 0);
        ASSERT_TRUE(ecrireListeTableaux(home.file(QStringLiteral("Vardolin.txt")), entrees));
        demarrer(racine);
        ed = std::make_unique<frmEnsembleTableaux>(*f, f.get());
        ed->show();
    }
    // The editor's Add button, and the dialog it opened.
    frmAjouterTableau* ajouter()
    {
        // The click returns while the dialog is still open, so the editor hands it back through
        // dialogueAjout. A null fails here through EXPECT_NE, and the callers then stop on their
        // own ASSERT_NE.
        QTest::mouseClick(ed->cmdAjouter, Qt::LeftButton);
        auto* d = qobject_cast<frmAjouterTableau*>(ed->dialogueAjout());
        EXPECT_NE(d, nullptr);
        if (d) {
            // Waiting until the dialog is exposed lets the following clicks land on widgets that
            // are laid out.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        }
        return d;
    }
    // The editor is released first: it was created with f as its parent, and resetting f first
    // would destroy it while ed still held it.
    void TearDown() override
    {
        ed.reset();
        FenetreEnsemble::TearDown();
    }
    // Paths under racine lose that prefix, so racine itself reads as an empty string and tree/x as
    // /x. Entries outside it, such as /nowhere/1, are kept whole.
    QStringList dossiers() const
    {
        QStringList r;
        for (const EntreeListeTableaux& e : ed->rapports())
            r << (e.dossier.startsWith(racine) ? e.dossier.mid(racine.size()) : e.dossier);
        return r;
    }
    // Opens a sub-folder of the folder list: highlighted, then Enter.
    void ouvrirSousDossier(frmAjouterTableau* d, const QString& nom)
    {
        // Entries are compared after trimmed(), so indentation in the folder list does not matter.
        // The loop does not stop at a match, so the last matching entry is the one opened.
        QListWidgetItem* trouve = nullptr;
        for (int i = 0; i < d->Chemins->count(); ++i)
            if (d->Chemins->item(i)->text().trimmed() == nom)
                trouve = d->Chemins->item(i);
        ASSERT_NE(trouve, nullptr) << qPrintable(nom);
        // Focus goes to the list first so that the Return key is delivered to it.
        d->Chemins->setFocus();
        d->Chemins->setCurrentItem(trouve);
        QTest::keyClick(d->Chemins, Qt::Key_Return);
    }

    std::unique_ptr<frmEnsembleTableaux> ed;
    QString racine;
};

} // namespace

TEST_F(Ajout, OneFolderGoesBelowTheSelectedRowOrAtTheEnd)
{
    // Only x is returned because the later checks compare against its full path; Y is reached
    // through racine.
    const QString x = creerDossier(QStringLiteral("tree/x"), 0);
    creerDossier(QStringLiteral("tree/Y"), 0);
    // Two entries that point nowhere, the second one active, so the active count later includes
    // it.
    ouvrir({{QStringLiteral("/nowhere/1"), "one", false}, {QStringLiteral("/nowhere/2"), "two", true}});
    frmAjouterTableau* d = ajouter();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Add new directory to the list of reports"));
    EXPECT_EQ(d->cmdOK->text(), QStringLiteral("Add"));
    EXPECT_EQ(d->cmdAnnuler->text(), QStringLiteral("Exit"));
    // Nothing selected in the editor: the dialog starts in the main window's folder.
    EXPECT_EQ(d->navigateur->path(), racine);
    EXPECT_EQ(d->lblDossier->text(), racine);
    photographier(d, QStringLiteral("add-opened"));

    // After x is opened, OK adds it at the end because no editor row is selected, and the dialog
    // stays open for more adds.
    ouvrirSousDossier(d, QStringLiteral("x"));
    EXPECT_EQ(d->lblDossier->text(), x);
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    EXPECT_EQ(dossiers(), QStringList({"/nowhere/1", "/nowhere/2", "/x"}));
    EXPECT_TRUE(d->isVisible());
    const QList<EntreeListeTableaux> r = ed->rapports();
    // A single-folder add uses the path as its title too and makes the entry active, as the yes in
    // grid row 3 shows (row 0 holds the captions).
    EXPECT_EQ(r.last(), (EntreeListeTableaux{x, x, true}));
    EXPECT_EQ(ed->gridTableaux->TextMatrix(3, 0), QStringLiteral("yes"));

    // Already there: the message, the dialog stays.
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    // A second OK on the same folder shows only list text 29 and adds no row: Rows stays at 4,
    // which is the caption row plus three.
    EXPECT_EQ(boites.messages(), QStringList({TexteList(29)}));
    EXPECT_EQ(ed->gridTableaux->Rows(), 4);
    EXPECT_TRUE(d->isVisible());

    // Another letter case is another folder.
    d->navigateur->setPath(racine + QStringLiteral("/Y"));
    // OK adds whatever path navigateur holds, whether it was reached through the folder list or
    // set directly.
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    EXPECT_EQ(dossiers(), QStringList({"/nowhere/1", "/nowhere/2", "/x", "/Y"}));

    // Exit, and the editor counts again.
    QTest::mouseClick(d->cmdAnnuler, Qt::LeftButton);
    // The events are processed so that the Exit takes effect before the editor is asked about its
    // dialog.
    QApplication::processEvents();
    EXPECT_EQ(ed->dialogueAjout(), nullptr);
    // Four entries, of which /nowhere/2, /x and /Y are active, giving the 3.
    EXPECT_EQ(ed->lblNbDossiers->text(), QStringLiteral("4 reports in current list"));
    EXPECT_EQ(ed->lblNbSelectionnes->text(), QStringLiteral("3 active reports"));

    // With a report row selected, the dialog starts there and adds below it.
    cliquerCellule(ed->gridTableaux, 3, 1);
    d = ajouter();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->navigateur->path(), x);
    d->navigateur->setPath(racine);
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    // racine shows as the empty entry, inserted after /x.
    EXPECT_EQ(dossiers(), QStringList({"/nowhere/1", "/nowhere/2", "/x", "", "/Y"}));
}

TEST_F(Ajout, WithSubFoldersInNameOrderWithoutDotFoldersOrLoops)
{
    // a/.git and its objects, and .hidden/k, lie under dot folders, and a/loop below is a link
    // back to the root. Only a, b, a/z, b/x and b/y count, which gives the 5 in the question.
    for (const char* d : {"tree/b/y", "tree/b/x", "tree/a/z", "tree/a/.git/objects", "tree/.hidden/k"})
        creerDossier(QString::fromUtf8(d), 0);
    ouvrir({{QStringLiteral("/nowhere/1"), "one", false}});
    ASSERT_TRUE(QFile::link(racine, racine + QStringLiteral("/a/loop")));
    frmAjouterTableau* d = ajouter();
    ASSERT_NE(d, nullptr);
    // The click is 8 pixels in from the left edge, near the check indicator rather than at the
    // middle of the caption.
    QTest::mouseClick(d->chkSousDossiers, Qt::LeftButton, {}, QPoint(8, d->chkSousDossiers->height() / 2));
    ASSERT_TRUE(d->chkSousDossiers->isChecked());
    photographier(d, QStringLiteral("add-with-subfolders"));
    // The Yes is queued before OK because the question is asked while the click is being handled.
    boites.answers.push_back(Interaction::Answer::Yes);
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    ASSERT_EQ(boites.calls.size(), 1);
    // The path and the count are joined with CRLF, and the count leaves out the root itself.
    EXPECT_EQ(boites.calls[0].text, QStringLiteral("Add directory\r\n") + racine + QStringLiteral("\r\nwith its 5 subdirectories"));
    EXPECT_EQ(boites.calls[0].buttons, Interaction::Buttons::YesNo);
    // Nothing is selected, so everything goes at the end: the root, then a and b, then a/z, b/x
    // and b/y. Each depth is done in name order before the next depth.
    EXPECT_EQ(dossiers(), QStringList({"/nowhere/1", "", "/a", "/b", "/a/z", "/b/x", "/b/y"}));
    // The status counts six, the root plus five sub-folders, while TotalDirs counts the five
    // sub-folders only.
    EXPECT_EQ(d->lblStatus->text(), QStringLiteral("6 added directories and sub-directories"));
    EXPECT_EQ(d->TotalDirs, 5);
    photographier(d, QStringLiteral("add-after-subfolders"));

    // Again: everything is there already.
    boites.answers.push_back(Interaction::Answer::Yes);
    // Adding again finds all six already present: list text 27 is shown, Rows stays at 8 (caption
    // plus seven), and the status no longer says added.
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    EXPECT_EQ(boites.messages().last(), TexteList(27));
    EXPECT_EQ(ed->gridTableaux->Rows(), 8);
    EXPECT_EQ(d->lblStatus->text(), QStringLiteral("6 directories and sub-directories"));
}

TEST_F(Ajout, WithSubFoldersBelowTheSelectedRowAndOnlyWhatIsNew)
{
    for (const char* d : {"tree/a", "tree/b"})
        creerDossier(QString::fromUtf8(d), 0);
    ouvrir({{QStringLiteral("/nowhere/1"), "one", false}, {QStringLiteral("/nowhere/2"), "two", false}});
    // racine goes in directly at the end, so the later listing finds the root already present.
    ed->insererRapport(racine);
    // Grid row 1 is /nowhere/1, and the new folders go right after it.
    cliquerCellule(ed->gridTableaux, 1, 1);
    frmAjouterTableau* d = ajouter();
    ASSERT_NE(d, nullptr);
    d->navigateur->setPath(racine);
    d->chkSousDossiers->setChecked(true);
    // No: nothing added.
    boites.answers.push_back(Interaction::Answer::No);
    // With No answered, Rows stays at 4, the caption plus three entries.
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    EXPECT_EQ(ed->gridTableaux->Rows(), 4);
    // Yes: the folder itself is there already; its sub-folders go below the
    // selected row, so in the reverse of their order.
    boites.answers.push_back(Interaction::Answer::Yes);
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    // Each insertion goes directly below the selected row and pushes the previous one down, so a
    // then b comes out as b above a.
    EXPECT_EQ(dossiers(), QStringList({"/nowhere/1", "/b", "/a", "/nowhere/2", ""}));
    // The count of 2 covers only the folders that were new, not the root found already there.
    EXPECT_EQ(d->lblStatus->text(), QStringLiteral("2 added directories and sub-directories"));
}

TEST_F(Ajout, AFolderThatCannotBeListedSaysSo)
{
    ouvrir();
    frmAjouterTableau* d = ajouter();
    ASSERT_NE(d, nullptr);
    // The folder exists when navigateur is given it and is removed before OK, so the listing fails
    // on a path the dialog still shows.
    const QString gone = creerDossier(QStringLiteral("tree/gone"), 0);
    d->navigateur->setPath(gone);
    QDir(gone).removeRecursively();
    d->chkSousDossiers->setChecked(true);
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    ASSERT_EQ(boites.calls.size(), 1);
    EXPECT_EQ(boites.calls[0].title, QStringLiteral("Path is invalid"));
    // The message text is the path followed by a slash.
    EXPECT_EQ(boites.calls[0].text, gone + QLatin1Char('/'));
    // Rows is 1, only the caption row: the list started empty and nothing was added.
    EXPECT_EQ(ed->gridTableaux->Rows(), 1);
}

TEST_F(Ajout, TheListingCannotBeClosedNorStartedAgain)
{
    // Thirty folders with one child each make the 60 sub-folders that TotalDirs reports
    // afterwards.
    for (int i = 0; i < 30; ++i)
        creerDossier(QStringLiteral("tree/d%1/e").arg(i), 0);
    ouvrir();
    frmAjouterTableau* d = ajouter();
    ASSERT_NE(d, nullptr);
    d->chkSousDossiers->setChecked(true);
    bool essaye = false;
    // The zero-delay timer fires while the listing is handling events. Every way out is tried
    // there: closing the dialog, Escape, closing the editor, and a direct second OK. The checks
    // after the click show that none of them took effect.
    QTimer::singleShot(0, d, [&] {
        essaye = true;
        EXPECT_TRUE(d->enListe());
        EXPECT_FALSE(d->cmdOK->isEnabled());
        EXPECT_FALSE(d->cmdAnnuler->isEnabled());
        photographier(d, QStringLiteral("add-listing"));
        d->close();
        QTest::keyClick(d, Qt::Key_Escape);
        ed->close();
        d->cmdOK_Click();
    });
    // The question comes after the listing, which is how its count is known. Answering No adds
    // nothing, but TotalDirs still holds 60.
    boites.answers.push_back(Interaction::Answer::No);
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(essaye);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(boites.calls.size(), 1); // one question: the listing ran once
    EXPECT_EQ(d->TotalDirs, 60);
    EXPECT_TRUE(d->cmdOK->isEnabled());
    // The editor cannot close while its Add dialog is open.
    QTest::keyClick(ed.get(), Qt::Key_Escape);
    EXPECT_TRUE(ed->isVisible());
}

// A start folder that is gone leaves the lists on its drive, showing that
// drive's folder, never empty.
TEST_F(Ajout, AStartFolderThatIsGoneOpensOnItsDrive)
{
    // parti never exists on disk. Its active entry is selected so that the dialog tries to start
    // there.
    const QString parti = home.file(QStringLiteral("gone/deeper"));
    ouvrir({{parti, "Gone", true}});
    cliquerCellule(ed->gridTableaux, 1, 1);
    frmAjouterTableau* d = ajouter();
    ASSERT_NE(d, nullptr);
    // The checks depend on no particular drive: the lists must not be empty, and parti must lie on
    // the drive that was chosen.
    EXPECT_FALSE(d->Lecteurs->drive().isEmpty());
    EXPECT_GT(d->Lecteurs->count(), 0);
    EXPECT_FALSE(d->navigateur->path().isEmpty());
    EXPECT_GT(d->Chemins->count(), 0);
    EXPECT_TRUE(parti.startsWith(d->Lecteurs->drive()));
    EXPECT_EQ(d->lblDossier->text(), d->navigateur->path());
}

// With its sub-folders, a folder whose name is not UTF-8 and the folder below
// it are added by their bytes, and the reports list gives them back as such.
TEST_F(Ajout, WithSubFoldersWalksFoldersNotUtf8ByTheirBytes)
{
    // ByteTree gives its root as bytes through root() and as a path string through path(), and
    // makeDifficultNamesTree fills it.
    testsupport::ByteTree arbre;
    ASSERT_TRUE(testsupport::makeDifficultNamesTree(arbre.root()));
    ouvrir();
    // The dialog starts on the folder the main window shows.
    ASSERT_TRUE(f->parcours->ouvrirDossier(arbre.path()));
    frmAjouterTableau* d = ajouter();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->navigateur->path(), arbre.path());
    QTest::mouseClick(d->chkSousDossiers, Qt::LeftButton, {}, QPoint(8, d->chkSousDossiers->height() / 2));
    ASSERT_TRUE(d->chkSousDossiers->isChecked());
    {
        // This question is checked through BoitesModales, which answers Yes and collects the texts
        // it was shown.
        BoitesModales boitesReelles;
        boitesReelles.repondre(QMessageBox::Yes);
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        ASSERT_EQ(boitesReelles.textes().size(), 1);
        // Two sub-folders: the folder that is not UTF-8 and the sub folder below it.
        EXPECT_TRUE(boitesReelles.textes()[0].endsWith(QStringLiteral("with its 2 subdirectories")));
    }
    const QByteArray base = arbre.root();
    QList<QByteArray> ajoutes;
    // Folders are compared by their bytes through nativepath::toBytes, so the checks concern the
    // names on disk and not the way they are shown.
    for (const EntreeListeTableaux& e : ed->rapports())
        ajoutes << nativepath::toBytes(e.dossier);
    EXPECT_EQ(ajoutes, QList<QByteArray>({base, base + "/Ann\xe9" "e", base + "/Ann\xe9" "e/sub"}));
    // Shown with U+FFFD where a name is not UTF-8, in the Report column and the title.
    const QModelIndex cellule = ed->gridTableaux->gridModel()->index(1, 1);
    EXPECT_EQ(qobject_cast<QStyledItemDelegate*>(ed->gridTableaux->itemDelegateForIndex(cellule))->displayText(cellule.data(), QLocale()),
              nativepath::shown(nativepath::fromBytes(base + "/Ann\xe9" "e")));
    EXPECT_EQ(ed->gridTableaux->TextMatrix(2, 2), nativepath::shown(nativepath::fromBytes(base + "/Ann\xe9" "e")));
    // Exit closes the dialog, then OK on the editor writes the list file; reading that file back
    // must give the same bytes.
    QTest::mouseClick(d->cmdAnnuler, Qt::LeftButton);
    QTest::mouseClick(ed->cmdOK, Qt::LeftButton);
    QList<QByteArray> lus;
    for (const EntreeListeTableaux& e : lireListeTableaux(fichierListe()))
        lus << nativepath::toBytes(e.dossier);
    EXPECT_EQ(lus, ajoutes);
}
