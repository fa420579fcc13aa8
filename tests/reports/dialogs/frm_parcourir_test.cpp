/*
 * Drives the picture-choosing dialog through its widgets to check which files it lists, how it
 * previews them and which path OK hands back. Each test copies fixture pictures and some decoys
 * into a temporary folder, moves the process's current folder into a second, empty temporary
 * folder, and then opens the dialog with a picture type and a starting path. The tests click
 * entries in File1, the file list, and in Chemins, the folder list, and read back the preview, the
 * error label and cheminChoisi(). The preview square's side comes from the dialog's own twips
 * constant converted at its DPI, so the size checks hold on any screen.
 */
#include "config/textes_interface.h"
#include "platform/native_path.h"
#include "platform/widgets/folder_browser.h"
#include "platform/widgets/folder_list.h"
#include "platform/widgets/vb_units.h"
#include "reports/dialogs/frm_parcourir.h"
#include "fenetres_test_support.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ParcourirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TextesLangue().chargerAnglais();
        // The fixture folder holds logo.gif, which previews at 40x20, and wide.jpg, which is twice
        // as wide as the preview square and so must be scaled down.
        for (const char* nom : {"logo.gif", "wide.jpg"})
            ASSERT_TRUE(QFile::copy(testsupport::fixturePath(QStringLiteral("reports/") + QLatin1String(nom)),
                                    dir.filePath(QLatin1String(nom))));
        // A camera's upper-case extension, an empty file, and what is not a picture file.
        ASSERT_TRUE(QFile::copy(dir.filePath("logo.gif"), dir.filePath("CAMERA.JPG")));
        ASSERT_TRUE(testsupport::writeFile(dir.filePath("empty.gif"), ""));
        ASSERT_TRUE(testsupport::writeFile(dir.filePath("notes.txt"), "x"));
        // A folder with a picture extension: the expected list in
        // ExistingImageIsSelectedAndPreviewed leaves it out, as it leaves out notes.txt, so the
        // list must check for regular files and not only for extensions.
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("album.jpg")));
        // The current folder belongs to the whole process, so it is saved here and put back in
        // TearDown. Tests that open with an empty path or a bare name then resolve against
        // courant, which is known and empty.
        precedent = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(courant.path()));
    }
    // This runs before the QTemporaryDir members are destroyed, so the process leaves courant
    // before that folder is removed.
    void TearDown() override { QDir::setCurrent(precedent); }

    std::unique_ptr<frmParcourir> ouvrir(int type, const QString& chemin)
    {
        auto d = std::make_unique<frmParcourir>(type, chemin);
        fenetres::montrer(*d);
        return d;
    }

    // Returns the shown texts of File1 in list order, which lets a test compare the whole listing
    // at once.
    QStringList entrees(const frmParcourir& d) const
    {
        QStringList e;
        for (int i = 0; i < d.File1->count(); ++i)
            e << d.File1->item(i)->text();
        return e;
    }

    // Gives the side of the preview square in pixels, from kCoteApercu in twips at the dialog's
    // horizontal DPI.
    int cote(const frmParcourir& d) const { return vbunits::twipsToPixels(frmParcourir::kCoteApercu, d.logicalDpiX()); }

    QTemporaryDir dir;
    QTemporaryDir courant;
    QString precedent;
};

} // namespace

TEST_F(ParcourirTest, EmptyPathOpensOnTheCurrentFolderWithNothingSelected)
{
    // The type only picks the title: 1, 2 and 3 give the three titles these tests check.
    auto d = ouvrir(2, QString());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Background image"));
    EXPECT_EQ(d->navigateur->path(), courant.path());
    EXPECT_EQ(d->File1->count(), 0);
    EXPECT_FALSE(d->Image1->isVisible());
    EXPECT_FALSE(d->lblErreurImage->isVisible());
    // OK with no file chosen still closes the dialog but gives no path.
    fenetres::cliquer(d->cmdOK);
    EXPECT_FALSE(d->cheminChoisi());
    EXPECT_FALSE(d->isVisible());
}

TEST_F(ParcourirTest, ExistingImageIsSelectedAndPreviewed)
{
    auto d = ouvrir(1, dir.filePath("logo.gif"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Main header image"));
    EXPECT_EQ(d->navigateur->path(), dir.path());
    // Regular picture files only, extensions in any case.
    EXPECT_EQ(entrees(*d), QStringList({"CAMERA.JPG", "empty.gif", "logo.gif", "wide.jpg"}));
    ASSERT_NE(d->File1->currentItem(), nullptr);
    EXPECT_EQ(d->File1->currentItem()->text(), QStringLiteral("logo.gif"));
    EXPECT_TRUE(d->Image1->isVisible());
    EXPECT_FALSE(d->lblErreurImage->isVisible());
    // A picture that fits keeps its own size.
    EXPECT_EQ(d->Image1->size(), QSize(40, 20));
    fenetres::capturer(*d, QStringLiteral("frmParcourir"));

    // A picture twice as wide as the square is fitted to its width.
    fenetres::cliquerEntree(d->File1, 3);
    const int c = cote(*d);
    EXPECT_EQ(d->Image1->geometry(), QRect(0, 0, c, c / 2));
    EXPECT_EQ(d->lblFondImage->size(), QSize(c, c));
    fenetres::capturer(*d, QStringLiteral("frmParcourir-wide"));

    // An empty file is no picture: no preview, no message.
    fenetres::cliquerEntree(d->File1, 1);
    EXPECT_FALSE(d->Image1->isVisible());
    EXPECT_FALSE(d->lblErreurImage->isVisible());
}

TEST_F(ParcourirTest, OkGivesThePathOfANonEmptyFile)
{
    auto d = ouvrir(4, dir.filePath("logo.gif"));
    // Row 0 is CAMERA.JPG, which was chosen over the logo.gif that the dialog opened on.
    fenetres::cliquerEntree(d->File1, 0);
    fenetres::cliquer(d->cmdOK);
    ASSERT_TRUE(d->cheminChoisi());
    EXPECT_EQ(*d->cheminChoisi(), dir.filePath("CAMERA.JPG"));
    EXPECT_EQ(d->result(), QDialog::Accepted);

    // Choosing the empty file and pressing OK gives no path and a rejected result, so an empty
    // file never comes back as a choice.
    auto vide = ouvrir(4, dir.filePath("logo.gif"));
    fenetres::cliquerEntree(vide->File1, 1);
    fenetres::cliquer(vide->cmdOK);
    EXPECT_FALSE(vide->cheminChoisi());
    EXPECT_EQ(vide->result(), QDialog::Rejected);

    auto annule = ouvrir(4, dir.filePath("logo.gif"));
    fenetres::cliquer(annule->cmdAnnuler);
    EXPECT_FALSE(annule->cheminChoisi());
}

TEST_F(ParcourirTest, MissingImageShowsUnknownImageInItsFolder)
{
    auto d = ouvrir(3, dir.filePath("deleted.gif"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Header image for each report"));
    EXPECT_TRUE(d->lblErreurImage->isVisible());
    EXPECT_EQ(d->lblErreurImage->text(), QStringLiteral("Unknown image"));
    EXPECT_EQ(d->navigateur->path(), dir.path());
    // The lists still open on the missing file's folder, but nothing in File1 is selected.
    EXPECT_EQ(d->File1->currentRow(), -1);
    fenetres::capturer(*d, QStringLiteral("frmParcourir-unknown"));

    // A gone folder leaves the lists on the current folder.
    auto perdu = ouvrir(3, dir.filePath("gone/x.gif"));
    EXPECT_TRUE(perdu->lblErreurImage->isVisible());
    EXPECT_EQ(perdu->navigateur->path(), courant.path());
}

TEST_F(ParcourirTest, NameWithoutFolderLeavesTheListsWhereTheyAre)
{
    // A bare name is checked against the current folder: absent there, it shows the error.
    auto d = ouvrir(4, QStringLiteral("logo.gif"));
    EXPECT_TRUE(d->lblErreurImage->isVisible());
    EXPECT_EQ(d->navigateur->path(), courant.path());

    ASSERT_TRUE(QFile::copy(dir.filePath("logo.gif"), courant.filePath("logo.gif")));
    auto present = ouvrir(4, QStringLiteral("logo.gif"));
    EXPECT_FALSE(present->lblErreurImage->isVisible());
    // Once the file exists in the current folder, the error goes away, but the file is still not
    // selected in the list.
    EXPECT_EQ(present->File1->currentRow(), -1);
}

TEST_F(ParcourirTest, OpeningAFolderListsItsPictures)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::copy(dir.filePath("logo.gif"), dir.filePath("sub/inner.GIF")));
    auto d = ouvrir(4, dir.filePath("logo.gif"));
    // Chemins entries are full paths, so the row is found by the sub-folder's path; a double-click
    // opens it.
    const int ligne = int(d->Chemins->entries().indexOf(dir.filePath("sub")));
    ASSERT_GE(ligne, 0);
    fenetres::doubleCliquerEntree(d->Chemins, ligne);
    EXPECT_EQ(d->navigateur->path(), dir.filePath("sub"));
    EXPECT_EQ(entrees(*d), QStringList({"inner.GIF"}));
    // Opening another folder clears the preview.
    EXPECT_FALSE(d->Image1->isVisible());
}

// A folder and a picture whose names are not UTF-8 are listed with U+FFFD,
// previewed and chosen by their bytes, never mixed up with the picture whose
// name is their shown text.
TEST_F(ParcourirTest, APictureNamedWithOtherBytesIsPreviewedAndChosenByThem)
{
    testsupport::ByteTree arbre;
    ASSERT_TRUE(testsupport::makeDifficultNamesTree(arbre.root()));
    const QByteArray dossier = arbre.root() + '/' + testsupport::kNonUtf8Folder;
    // Both files go into the non-UTF-8 folder: the GIF under a byte name that is not valid UTF-8,
    // and the wide JPEG under the UTF-8 bytes of U+FFFD. The two names therefore differ on disk
    // but show the same text.
    ASSERT_TRUE(testsupport::writeBytePath(dossier + "/logo\xe9.gif", testsupport::readFile(dir.filePath("logo.gif"))));
    ASSERT_TRUE(testsupport::writeBytePath(dossier + "/logo\xef\xbf\xbd.gif", testsupport::readFile(dir.filePath("wide.jpg"))));
    auto d = ouvrir(1, QString());
    ASSERT_TRUE(d->navigateur->setPath(arbre.path()));
    // The entry must be the exact path of the on-disk bytes converted by nativepath, not a path
    // built from the shown text.
    const int ligne = int(d->Chemins->entries().indexOf(nativepath::fromBytes(dossier)));
    ASSERT_GE(ligne, 0);
    EXPECT_EQ(d->Chemins->item(ligne)->text().trimmed(), QString::fromUtf8("Ann\xef\xbf\xbd" "e"));
    fenetres::doubleCliquerEntree(d->Chemins, ligne);
    // The folder now open converts back to the original bytes, so later file paths are built from
    // it.
    ASSERT_EQ(nativepath::toBytes(d->dossierFichiers()), dossier);
    const QString montre = QString::fromUtf8("logo\xef\xbf\xbd.gif");
    ASSERT_EQ(entrees(*d), QStringList({montre, montre}));
    // Each entry previews its own picture: the GIF at its size, the wide JPEG fitted.
    QList<QSize> tailles;
    // Both rows have the same text, so which row holds which file is not fixed. The loop records
    // each row's preview size, and the check below only needs to find both sizes.
    for (int i = 0; i < 2; ++i) {
        fenetres::cliquerEntree(d->File1, i);
        EXPECT_TRUE(d->Image1->isVisible());
        tailles << d->Image1->size();
    }
    const int c = cote(*d);
    EXPECT_TRUE(tailles.contains(QSize(40, 20)) && tailles.contains(QSize(c, c / 2)));
    // The row that previewed at 40x20 holds the GIF, whose name is the non-UTF-8 one; its bytes
    // must come back through OK.
    fenetres::cliquerEntree(d->File1, tailles.indexOf(QSize(40, 20)));
    fenetres::cliquer(d->cmdOK);
    ASSERT_TRUE(d->cheminChoisi());
    EXPECT_EQ(nativepath::toBytes(*d->cheminChoisi()), dossier + "/logo\xe9.gif");

    // Opened again on that path, it selects and previews that very picture.
    auto e = ouvrir(1, *d->cheminChoisi());
    EXPECT_FALSE(e->lblErreurImage->isVisible());
    ASSERT_NE(e->File1->currentItem(), nullptr);
    EXPECT_TRUE(e->Image1->isVisible());
    EXPECT_EQ(e->Image1->size(), QSize(40, 20));
}
