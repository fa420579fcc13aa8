/*
 * Tests the dialog that picks the folder where report lists are read. It opens on the given
 * folder, or on the temporary program folder when that folder is empty or missing, and lblDossier
 * follows each double-click in Chemins. OK returns the folder reached, and Cancel returns an empty
 * string. Further tests check that the window is wide enough for its whole title, and that a
 * folder whose name is not UTF-8 round-trips by its bytes from choice to reopening.
 */
#include "config/textes_interface.h"
#include "platform/native_path.h"
#include "platform/widgets/folder_browser.h"
#include "platform/widgets/folder_list.h"
#include "reports/dialogs/frm_path_liste_tableaux.h"
#include "fenetres_test_support.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PathListeTableauxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TextesLangue().chargerAnglais();
        // Gives autre two levels of sub-folders, so OK after browsing shows a folder other than
        // the starting one.
        ASSERT_TRUE(QDir(autre.path()).mkpath(QStringLiteral("lists/deep")));
    }

    std::unique_ptr<frmPathListeTableaux> ouvrir(const QString& dossier)
    {
        auto d = std::make_unique<frmPathListeTableaux>(dossier);
        fenetres::montrer(*d);
        return d;
    }

    testsupport::ScopedProgramFolder home;
    QTemporaryDir autre;
};

} // namespace

TEST_F(PathListeTableauxTest, EmptyOrMissingFolderStartsOnTheProgramFolder)
{
    // An empty string and a path that does not exist must both fall back to the program folder,
    // and OK accepts it as the choice.
    for (const QString& depart : {QString(), autre.filePath("gone")}) {
        auto d = ouvrir(depart);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Reports lists in the following directory"));
        EXPECT_EQ(d->lblDossier->text(), home.path());
        fenetres::cliquer(d->cmdOK);
        EXPECT_EQ(d->dossierChoisi(), home.path());
        EXPECT_EQ(d->result(), QDialog::Accepted);
    }
}

TEST_F(PathListeTableauxTest, OkGivesTheOpenedFolder)
{
    auto d = ouvrir(autre.path());
    EXPECT_EQ(d->lblDossier->text(), autre.path());
    fenetres::capturer(*d, QStringLiteral("frmPathListeTableaux"));
    // Chemins entries are full paths; each double-click goes one level down, first to lists and
    // then to lists/deep.
    int ligne = int(d->Chemins->entries().indexOf(autre.filePath("lists")));
    ASSERT_GE(ligne, 0);
    fenetres::doubleCliquerEntree(d->Chemins, ligne);
    ligne = int(d->Chemins->entries().indexOf(autre.filePath("lists/deep")));
    ASSERT_GE(ligne, 0);
    fenetres::doubleCliquerEntree(d->Chemins, ligne);
    EXPECT_EQ(d->lblDossier->text(), autre.filePath("lists/deep"));
    fenetres::cliquer(d->cmdOK);
    EXPECT_EQ(d->dossierChoisi(), autre.filePath("lists/deep"));
}

TEST_F(PathListeTableauxTest, CancelAfterBrowsingGivesNothing)
{
    auto d = ouvrir(autre.path());
    const int ligne = int(d->Chemins->entries().indexOf(autre.filePath("lists")));
    ASSERT_GE(ligne, 0);
    fenetres::doubleCliquerEntree(d->Chemins, ligne);
    fenetres::cliquer(d->cmdAnnuler);
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_TRUE(d->dossierChoisi().isEmpty());
}

// The whole title shows in the title bar, at the default size and on a small
// screen alike.
TEST_F(PathListeTableauxTest, TheTitleFitsTheWindow)
{
    auto d = ouvrir(autre.path());
    // Measures the title in the bold font that the title bar of an MDI sub-window uses, which
    // stands for the real title bar's font.
    QFont police = QApplication::font("QMdiSubWindowTitleBar");
    police.setBold(true);
    // The title's text, and room for the window manager's icon and buttons.
    EXPECT_GE(d->width(), QFontMetrics(police).horizontalAdvance(d->windowTitle()) + 100);
    // The wider size must still fit the screen's available area, so it cannot be bought by
    // overflowing a small screen.
    EXPECT_LE(d->width(), d->screen()->availableGeometry().width());
    fenetres::capturer(*d, QStringLiteral("frmPathListeTableaux-title"));
}

// A folder whose name is not UTF-8 is listed, shown with U+FFFD and chosen by
// its bytes; the folder whose name is its shown text is another folder.
TEST_F(PathListeTableauxTest, AFolderNotUtf8IsChosenByItsBytes)
{
    testsupport::ByteTree arbre;
    ASSERT_TRUE(testsupport::makeDifficultNamesTree(arbre.root()));
    // Creates the folder whose name is the UTF-8 form of the text the non-UTF-8 folder shows, so
    // picking by shown text would open the wrong one.
    ASSERT_TRUE(QDir().mkpath(arbre.path("Ann\xef\xbf\xbd" "e")));
    auto d = ouvrir(arbre.path());
    const QString voulu = arbre.path(testsupport::kNonUtf8Folder);
    const int ligne = int(d->Chemins->entries().indexOf(voulu));
    ASSERT_GE(ligne, 0);
    fenetres::doubleCliquerEntree(d->Chemins, ligne);
    // The label shows the displayable form of the path, while dossierChoisi() keeps the real
    // bytes.
    EXPECT_EQ(d->lblDossier->text(), nativepath::shown(voulu));
    fenetres::cliquer(d->cmdOK);
    EXPECT_EQ(nativepath::toBytes(d->dossierChoisi()), arbre.root() + '/' + testsupport::kNonUtf8Folder);
    // Opened again on that folder, it starts there.
    auto e = ouvrir(d->dossierChoisi());
    EXPECT_EQ(nativepath::toBytes(e->navigateur->path()), arbre.root() + '/' + testsupport::kNonUtf8Folder);
}
