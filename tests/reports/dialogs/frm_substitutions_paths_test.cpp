/*
 * Tests the dialog that edits pairs of a path and its replacement link. The pairs come from two
 * parallel hidden lists, are edited through a grid and two text boxes, and are written first to
 * the substitutions file and then to the lists on OK. SetUp puts the same three pairs into both
 * lists and into the file, and keeps the file's bytes so Cancel can be checked byte for byte. A
 * ScriptedInteraction, installed for the fixture's whole life, records every message box and
 * supplies the answers queued in answers. Path comparison is case-sensitive throughout: two paths
 * differing only in case are two pairs.
 */
#include "config/configuration_files.h"
#include "config/textes_interface.h"
#include "boites_modales.h"
#include "fakes/scripted_interaction.h"
#include "platform/interaction.h"
#include "platform/widgets/flex_grid.h"
#include "reports/dialogs/frm_substitutions_paths.h"
#include "fenetres_test_support.h"
#include "test_support.h"

#include <QFile>
#include <QHeaderView>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

class SubstitutionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TextesLangue().chargerAnglais();
        fichier = home.file(QStringLiteral("Vardolin.pat"));
        ajouterPaire(QStringLiteral("C:\\Docs"), QStringLiteral("http://old/docs"));
        ajouterPaire(QStringLiteral("/srv/b"), QStringLiteral("http://b"));
        ajouterPaire(QStringLiteral("/srv/a"), QString());
        // The third pair has an empty replacement, which the moves and sorting tests follow
        // through the grid.
        ASSERT_TRUE(ecrireSubstitutions(fichier, {{"C:\\Docs", "http://old/docs"}, {"/srv/b", "http://b"}, {"/srv/a", ""}}));
        avant = testsupport::readFile(fichier);
    }

    void ajouterPaire(const QString& chemin, const QString& remplacement)
    {
        lstPaths.AddItem(chemin);
        lstSubstitutions.AddItem(remplacement);
    }

    std::unique_ptr<frmSubstitutionsPaths> ouvrir()
    {
        auto d = std::make_unique<frmSubstitutionsPaths>(lstPaths, lstSubstitutions, fichier);
        fenetres::montrer(*d);
        return d;
    }

    // The grid counts its caption as row 0 (TextMatrix(0, 0) is "Path"), while the model starts at
    // the first pair, hence ligne - 1.
    static void cliquerLigne(frmSubstitutionsPaths& d, int ligne)
    {
        FlexGrid* g = d.gridPaths;
        const QPoint p = g->visualRect(g->gridModel()->index(ligne - 1, 0)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }

    // Clicks the middle of the caption cell of the given column, which the dialog takes as a sort
    // request.
    static void cliquerLegende(frmSubstitutionsPaths& d, int colonne)
    {
        QHeaderView* h = d.gridPaths->horizontalHeader();
        const QPoint p(h->sectionViewportPosition(colonne) + h->sectionSize(colonne) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }

    static QStringList chemins(const frmSubstitutionsPaths& d)
    {
        QStringList c;
        for (const Substitution& s : d.paires())
            c << s.chemin;
        return c;
    }

    // Clears the box and types the text key by key with focus set, as a user would, instead of
    // setting it directly.
    static void saisir(QLineEdit* boite, const QString& texte)
    {
        boite->clear();
        boite->setFocus();
        QTest::keyClicks(boite, texte);
    }

    testsupport::ScopedProgramFolder home;
    ScriptedInteraction boites;
    // Declared after boites, so the recorder is built before it is installed and is destroyed only
    // after it is removed.
    ScopedInteraction boitesInstallees{boites};
    ListeCachee lstPaths;
    ListeCachee lstSubstitutions;
    QString fichier;
    QByteArray avant;
};

} // namespace

TEST_F(SubstitutionsTest, LoadShowsThePairsWithNothingSelected)
{
    auto d = ouvrir();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Replace hypertext links"));
    EXPECT_EQ(d->gridPaths->TextMatrix(0, 0), QStringLiteral("Path"));
    EXPECT_EQ(d->gridPaths->TextMatrix(0, 1), QStringLiteral("Replaced by..."));
    EXPECT_EQ(chemins(*d), QStringList({"C:\\Docs", "/srv/b", "/srv/a"}));
    EXPECT_EQ(d->gridPaths->TextMatrix(1, 1), QStringLiteral("http://old/docs"));
    // A selected line of 0 means no pair is selected, because pairs start at grid row 1.
    EXPECT_EQ(d->ligneSelectionnee(), 0);
    // Nothing selected: Modify, Remove and the moves do nothing.
    d->txtPath->setText(QStringLiteral("/other"));
    for (QPushButton* b : {d->cmdModifier, d->cmdSupprimer, d->cmdMonter, d->cmdDescendre})
        fenetres::cliquer(b);
    EXPECT_EQ(chemins(*d), QStringList({"C:\\Docs", "/srv/b", "/srv/a"}));
    EXPECT_EQ(d->cmdMonter->toolTip(), QStringLiteral("Move up selected path in list"));
    // The two columns share the grid's width.
    EXPECT_GT(d->gridPaths->columnWidth(0), d->gridPaths->viewport()->width() / 3);
    EXPECT_EQ(d->gridPaths->ColWidth(0), d->gridPaths->ColWidth(1));
    fenetres::capturer(*d, QStringLiteral("frmSubstitutionsPaths"));
}

TEST_F(SubstitutionsTest, AddRefusesAnEmptyPathAndTheSamePath)
{
    auto d = ouvrir();
    fenetres::cliquer(d->cmdAjouter);
    saisir(d->txtPath, QStringLiteral("/srv/b"));
    fenetres::cliquer(d->cmdAjouter);
    EXPECT_EQ(boites.messages(), QStringList({"Path not defined", "Path already defined"}));
    // Four rows are the caption and the three pairs: neither refused Add changed the grid.
    EXPECT_EQ(d->gridPaths->Rows(), 4);

    // A trailing blank makes another path; an empty replacement is allowed.
    saisir(d->txtPath, QStringLiteral("/srv/b "));
    fenetres::cliquer(d->cmdAjouter);
    EXPECT_EQ(boites.messages().size(), 2);
    EXPECT_EQ(chemins(*d).last(), QStringLiteral("/srv/b "));
    EXPECT_EQ(d->txtPath->text(), QStringLiteral("/srv/b "));
}

// Names differing in case are different folders: each takes its own
// substitution, said with the real message boxes a user sees.
TEST_F(SubstitutionsTest, FoldersDifferingInCaseAreTwoPaths)
{
    auto d = ouvrir();
    // Real message boxes are recorded here instead of the scripted ones; if any appears, its texts
    // are printed with the failure.
    BoitesModales reelles;
    const struct {
        const char* chemin;
        const char* remplacement;
    } ajouts[] = {{"/x/data", "../data"}, {"/X/DATA", "../upper"}, {"/x/DATA", "../DATA"}, {"c:\\docs", "http://low"}};
    for (const auto& a : ajouts) {
        saisir(d->txtPath, QString::fromUtf8(a.chemin));
        saisir(d->txtSubstitution, QString::fromUtf8(a.remplacement));
        fenetres::cliquer(d->cmdAjouter);
    }
    EXPECT_TRUE(reelles.boites.isEmpty()) << reelles.textes().join(u'|').toStdString();
    EXPECT_EQ(chemins(*d), QStringList({"C:\\Docs", "/srv/b", "/srv/a", "/x/data", "/X/DATA", "/x/DATA", "c:\\docs"}));

    // The very same path is refused, on Add and on Modify.
    saisir(d->txtPath, QStringLiteral("/X/DATA"));
    fenetres::cliquer(d->cmdAjouter);
    // Row 4 holds "/x/data"; changing it to "/X/DATA" collides with row 5 and is refused, leaving
    // the row as it was.
    cliquerLigne(*d, 4);
    saisir(d->txtPath, QStringLiteral("/X/DATA"));
    fenetres::cliquer(d->cmdModifier);
    ASSERT_EQ(reelles.textes(), QStringList({"Path already defined", "Path already defined"}));
    EXPECT_EQ(reelles.boites.first().icone, QMessageBox::Information);
    EXPECT_EQ(d->gridPaths->TextMatrix(4, 0), QStringLiteral("/x/data"));

    // Another case of a row's path is a change of that row.
    saisir(d->txtPath, QStringLiteral("/x/Data"));
    fenetres::cliquer(d->cmdModifier);
    EXPECT_EQ(reelles.boites.size(), 2);
    EXPECT_EQ(d->gridPaths->TextMatrix(4, 0), QStringLiteral("/x/Data"));

    fenetres::cliquer(d->cmdOK);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(lstPaths.items(), QStringList({"C:\\Docs", "/srv/b", "/srv/a", "/x/Data", "/X/DATA", "/x/DATA", "c:\\docs"}));
    EXPECT_EQ(lireSubstitutions(fichier).size(), 7);
}

TEST_F(SubstitutionsTest, ModifyKeepsItsOwnPathButRefusesAnother)
{
    auto d = ouvrir();
    cliquerLigne(*d, 2);
    EXPECT_EQ(d->gridPaths->Row(), 2);
    EXPECT_EQ(d->txtPath->text(), QStringLiteral("/srv/b"));
    EXPECT_EQ(d->txtSubstitution->text(), QStringLiteral("http://b"));
    // Row 2 of 3 is neither first nor last, so both arrows are enabled.
    EXPECT_TRUE(d->cmdMonter->isEnabled());
    EXPECT_TRUE(d->cmdDescendre->isEnabled());

    saisir(d->txtSubstitution, QStringLiteral("http://new"));
    fenetres::cliquer(d->cmdModifier);
    EXPECT_TRUE(boites.messages().isEmpty());
    EXPECT_EQ(d->gridPaths->TextMatrix(2, 1), QStringLiteral("http://new"));

    // "/srv/a" belongs to row 3, so Modify on row 2 is refused and row 2 keeps its path.
    saisir(d->txtPath, QStringLiteral("/srv/a"));
    fenetres::cliquer(d->cmdModifier);
    EXPECT_EQ(boites.messages(), QStringList({"Path already defined"}));
    EXPECT_EQ(d->gridPaths->TextMatrix(2, 0), QStringLiteral("/srv/b"));
}

TEST_F(SubstitutionsTest, MovesFollowThePairAndSetTheArrows)
{
    auto d = ouvrir();
    cliquerLigne(*d, 2);
    fenetres::cliquer(d->cmdMonter);
    EXPECT_EQ(chemins(*d), QStringList({"/srv/b", "C:\\Docs", "/srv/a"}));
    // The selection moves with the pair; at row 1, Up is disabled.
    EXPECT_EQ(d->gridPaths->Row(), 1);
    EXPECT_FALSE(d->cmdMonter->isEnabled());
    EXPECT_TRUE(d->cmdDescendre->isEnabled());

    cliquerLigne(*d, 3);
    // Row 3 is the last pair, so Down is disabled there.
    EXPECT_FALSE(d->cmdDescendre->isEnabled());
    fenetres::cliquer(d->cmdMonter);
    EXPECT_EQ(chemins(*d), QStringList({"/srv/b", "/srv/a", "C:\\Docs"}));
    EXPECT_TRUE(d->cmdDescendre->isEnabled());
    fenetres::cliquer(d->cmdDescendre);
    fenetres::cliquer(d->cmdDescendre); // already last: nothing
    EXPECT_EQ(chemins(*d), QStringList({"/srv/b", "C:\\Docs", "/srv/a"}));
    // Row 3 is now "/srv/a" with its empty replacement: a move takes both columns of the pair.
    EXPECT_EQ(d->gridPaths->TextMatrix(3, 1), QString());
}

TEST_F(SubstitutionsTest, RemoveAndRemoveAll)
{
    auto d = ouvrir();
    cliquerLigne(*d, 1);
    fenetres::cliquer(d->cmdSupprimer);
    EXPECT_EQ(chemins(*d), QStringList({"/srv/b", "/srv/a"}));
    // Each Remove all asks a question first: the queued No keeps both pairs, and the following Yes
    // clears them.
    boites.answers.push_back(Interaction::Answer::No);
    fenetres::cliquer(d->cmdSupprimerTout);
    EXPECT_EQ(d->gridPaths->Rows(), 3);
    boites.answers.push_back(Interaction::Answer::Yes);
    fenetres::cliquer(d->cmdSupprimerTout);
    EXPECT_EQ(boites.messages(), QStringList({"Remove all paths", "Remove all paths"}));
    // Only the caption row remains, so Remove and Remove all are disabled.
    EXPECT_EQ(d->gridPaths->Rows(), 1);
    EXPECT_FALSE(d->cmdSupprimer->isEnabled());
    EXPECT_FALSE(d->cmdSupprimerTout->isEnabled());

    // The only pair removed leaves the caption row alone.
    saisir(d->txtPath, QStringLiteral("/x"));
    fenetres::cliquer(d->cmdAjouter);
    cliquerLigne(*d, 1);
    fenetres::cliquer(d->cmdSupprimer);
    EXPECT_EQ(d->gridPaths->Rows(), 1);
    EXPECT_FALSE(d->cmdSupprimerTout->isEnabled());

    // OK with no pairs: empty lists and an empty file.
    fenetres::cliquer(d->cmdOK);
    // OK with no pairs still empties both lists and writes the file, which then exists but is
    // empty.
    EXPECT_EQ(lstPaths.ListCount(), 0);
    EXPECT_EQ(lstSubstitutions.ListCount(), 0);
    EXPECT_TRUE(QFile::exists(fichier));
    EXPECT_TRUE(testsupport::readFile(fichier).isEmpty());
}

TEST_F(SubstitutionsTest, CaptionClicksSortTheDialogsOwnGrid)
{
    auto d = ouvrir();
    cliquerLigne(*d, 2);
    // Pairs sort by code point, so "/srv/a" < "/srv/b" < "C:\\Docs" because '/' comes before 'C'.
    // Sorting clears the selection and the path box, and leaves Remove disabled.
    cliquerLegende(*d, 0);
    EXPECT_EQ(chemins(*d), QStringList({"/srv/a", "/srv/b", "C:\\Docs"}));
    EXPECT_EQ(d->gridPaths->CellPicture(0), HeaderPicture::Up);
    EXPECT_TRUE(d->gridPaths->HeaderBold(0));
    EXPECT_TRUE(d->txtPath->text().isEmpty());
    EXPECT_FALSE(d->cmdSupprimer->isEnabled());
    EXPECT_EQ(d->ligneSelectionnee(), 0);
    // A second click on the same caption reverses the order and turns its arrow down.
    cliquerLegende(*d, 0);
    EXPECT_EQ(chemins(*d), QStringList({"C:\\Docs", "/srv/b", "/srv/a"}));
    EXPECT_EQ(d->gridPaths->CellPicture(0), HeaderPicture::Down);
    // Sorting on the other column takes the arrow and the bold text off column 0.
    cliquerLegende(*d, 1);
    EXPECT_EQ(d->gridPaths->CellPicture(0), HeaderPicture::None);
    EXPECT_FALSE(d->gridPaths->HeaderBold(0));
    EXPECT_EQ(d->gridPaths->CellPicture(1), HeaderPicture::Up);
    // Replacements, case-sensitive: "" < "http://b" < "http://old/docs".
    EXPECT_EQ(chemins(*d), QStringList({"/srv/a", "/srv/b", "C:\\Docs"}));
    fenetres::capturer(*d, QStringLiteral("frmSubstitutionsPaths-sorted"));
}

TEST_F(SubstitutionsTest, CancelLeavesTheListsAndTheFile)
{
    auto d = ouvrir();
    saisir(d->txtPath, QStringLiteral("/new"));
    fenetres::cliquer(d->cmdAjouter);
    // The pair added before Cancel reaches neither the lists nor the file.
    fenetres::cliquer(d->cmdAnnuler);
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(lstPaths.items(), QStringList({"C:\\Docs", "/srv/b", "/srv/a"}));
    EXPECT_EQ(testsupport::readFile(fichier), avant);
}

TEST_F(SubstitutionsTest, OkWritesTheFileThenTheLists)
{
    auto d = ouvrir();
    saisir(d->txtPath, QStringLiteral("/srv/docs"));
    saisir(d->txtSubstitution, QStringLiteral("http://intranet/docs"));
    fenetres::cliquer(d->cmdAjouter);
    fenetres::cliquer(d->cmdOK);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(lstPaths.items(), QStringList({"C:\\Docs", "/srv/b", "/srv/a", "/srv/docs"}));
    EXPECT_EQ(lstSubstitutions.items(), QStringList({"http://old/docs", "http://b", "", "http://intranet/docs"}));
    const QList<Substitution> lues = lireSubstitutions(fichier);
    ASSERT_EQ(lues.size(), 4);
    // The new pair is last in the file, in the order the grid shows.
    EXPECT_EQ(lues.last(), (Substitution{"/srv/docs", "http://intranet/docs"}));
}

TEST_F(SubstitutionsTest, FailedWriteSaysSoAndChangesNothing)
{
    // The file is set before ouvrir() because the dialog takes its path when it is built; its
    // folder "gone" does not exist.
    fichier = home.file(QStringLiteral("gone/Vardolin.pat"));
    auto d = ouvrir();
    saisir(d->txtPath, QStringLiteral("/new"));
    fenetres::cliquer(d->cmdAjouter);
    fenetres::cliquer(d->cmdOK);
    ASSERT_EQ(boites.messages().size(), 1);
    // Said as every settings dialog says it: the file, and the system's reason.
    EXPECT_EQ(boites.messages().first(),
              testsupport::failedMakeMessage(fichier, QStringLiteral("Cannot create a file in the folder %1: %2")
                                                          .arg(home.file(QStringLiteral("gone")),
                                                               QString::fromLocal8Bit(std::strerror(ENOENT)))));
    EXPECT_EQ(boites.callsOf(ScriptedInteraction::Kind::MessageBox).value(0).icon, Interaction::Icon::Warning);
    // After the failed write the dialog stays open and the lists keep the old pairs, so nothing is
    // half saved.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(lstPaths.items(), QStringList({"C:\\Docs", "/srv/b", "/srv/a"}));
}
