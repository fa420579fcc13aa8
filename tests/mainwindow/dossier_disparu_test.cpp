// F5 on a folder that has gone since it was listed: the window says so and
// lists the nearest folder above it that is there, as its start-up does,
// instead of emptying the grid under a blank label while the folder list
// still shows the gone folder.
#include "mainwindow/frm_vardolin_docs_office.h"
#include "windowcontext/parcours_fenetre.h"
#include "platform/native_path.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/folder_list.h"

#include "boites_modales.h"
#include "fenetre_demarree.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DossierDisparu : public FenetreDemarreeTest {};

} // namespace

TEST_F(DossierDisparu, F5OnAGoneFolderSaysSoAndListsTheNearestFolderAbove)
{
    const QString haut = dossier.file(QStringLiteral("documents"));
    const QString bas = haut + QStringLiteral("/2025/reports");
    ASSERT_TRUE(testsupport::writeFile(haut + QStringLiteral("/kept.txt"), "k"));
    ASSERT_TRUE(testsupport::writeFile(haut + QStringLiteral("/other.txt"), "o"));
    ASSERT_TRUE(testsupport::writeFile(bas + QStringLiteral("/gone.txt"), "g"));
    demarrerFenetre(f, bas);
    ASSERT_EQ(f->Chemins->path(), bas);
    ASSERT_EQ(f->gridFiles->Rows(), 2);

    // The folder and the one above it go, elsewhere.
    ASSERT_TRUE(QDir(haut + QStringLiteral("/2025")).removeRecursively());
    BoitesModales reelles;
    f->activateWindow();
    QApplication::processEvents();
    QTest::keyClick(f.get(), Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reelles.boites.isEmpty(); }, 20000)) << "nothing was said";
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->Chemins->path() == haut; }, 20000)) << f->Chemins->path().toStdString();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();

    ASSERT_EQ(reelles.boites.size(), 1) << reelles.textes().join(u'|').toStdString();
    EXPECT_EQ(reelles.boites.first().texte, QStringLiteral("Unknown directory\r\n") + bas);
    EXPECT_EQ(reelles.boites.first().icone, QMessageBox::Warning);
    EXPECT_EQ(f->lblDossier->text(), haut);
    EXPECT_EQ(f->gridFiles->Rows(), 3) << "the folder above is listed";
    EXPECT_EQ(f->gridFiles->TextMatrix(1, 0).trimmed() + u' ' + f->gridFiles->TextMatrix(2, 0).trimmed(),
              QStringLiteral("kept.txt other.txt"));
    EXPECT_EQ(f->Chemins->highlightedPath(), haut);
}
