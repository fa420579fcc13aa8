// A folder whose name holds a line break is the folder the window shows
// after a restart, never the folder whose name has a blank in its place.
#include "config/ini_access.h"
#include "platform/native_path.h"

#include "fenetre_demarree.h"

#include <QListWidget>
#include <QTest>

namespace {

class DossierSautDeLigne : public FenetreDemarreeTest {
protected:
    void SetUp() override
    {
        FenetreDemarreeTest::SetUp();
        ASSERT_TRUE(testsupport::writeBytePath(saut() + "/in-break.txt", "in lf\\nfold"));
        ASSERT_TRUE(testsupport::writeBytePath(arbre.root() + "/lf fold/in-blank.txt", "in lf fold"));
        ASSERT_TRUE(EcrireINI(QStringLiteral("Configuration"), QStringLiteral("Repertoire"), arbre.path(),
                              dossier.file(QStringLiteral("Vardolin.ini"))));
    }

    QByteArray saut() const { return arbre.root() + "/lf\nfold"; }

    // The program as a user starts it: the window shown and activated, its
    // first activation opening the last folder.
    void lancer()
    {
        reinitialiserEtatFenetre();
        f = std::make_unique<frmVardolinDocsOffice>();
        f->relais.modeBatch = [](const QStringList&) { return 0; };
        ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
        f->resize(900, 700);
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        for (int i = 0; i < 500 && f->etatPrincipal.PremiereActivation; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(f->etatPrincipal.PremiereActivation);
    }

    testsupport::ByteTree arbre;
};

} // namespace

TEST_F(DossierSautDeLigne, TheFolderShownAfterARestartIsTheOneWithTheLineBreak)
{
    ASSERT_NO_FATAL_FAILURE(lancer());
    ASSERT_EQ(nativepath::toBytes(f->parcours->DossierAffiche), arbre.root());

    // A double click on its entry in the folder list opens it.
    FolderList* liste = f->Chemins;
    const qsizetype i = liste->entries().indexOf(nativepath::fromBytes(saut()));
    ASSERT_GE(i, 0) << "the folder is not listed";
    QListWidgetItem* entree = liste->item(int(i));
    liste->scrollToItem(entree);
    const QPoint centre = liste->visualItemRect(entree).center();
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, centre);
    ASSERT_EQ(nativepath::toBytes(f->parcours->DossierAffiche), saut());

    // The settings file holds the folder on one line of its own.
    const QByteArray ini = testsupport::readFile(dossier.file(QStringLiteral("Vardolin.ini")));
    EXPECT_FALSE(ini.contains("lf fold")) << ini.constData();
    EXPECT_TRUE(ini.contains("lf%0Afold")) << ini.constData();

    f->close();
    f.reset();
    ASSERT_NO_FATAL_FAILURE(lancer());
    EXPECT_EQ(nativepath::toBytes(f->parcours->DossierAffiche), saut());
    ASSERT_EQ(f->gridFiles->Rows(), 2);
    EXPECT_EQ(testsupport::readBytePath(nativepath::toBytes(f->parcours->cheminFichierLigne(1))),
              QByteArray("in lf\\nfold"));

    // A double click on its row opens that folder's file.
    const QRect r = f->gridFiles->visualRect(f->gridFiles->gridModel()->index(0, 0));
    const QPoint p(r.left() + 4, r.center().y());
    QTest::mouseClick(f->gridFiles->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(f->gridFiles->viewport(), Qt::LeftButton, {}, p);
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(nativepath::toBytes(shell.opened[0]), saut() + "/in-break.txt");
}
