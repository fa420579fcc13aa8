// The main window's scan over a file that gives fewer bytes than its size
// says: the notice every reader gives, in a real box.
#include "boites_modales.h"
#include "fenetre_demarree.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

class LectureCourteFenetre : public FenetreDemarreeTest {};

} // namespace

// Refresh lists the folder again and reads the file cut short: "Error reading
// file ..." and the file's name, once, and the file still gets its row.
TEST_F(LectureCourteFenetre, AShortReadIsToldWithTheFilesName)
{
    ASSERT_NO_FATAL_FAILURE(demarrer());
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    const QString court = liste + QStringLiteral("/cut.html");
    ASSERT_TRUE(testsupport::linkShortFile(QFile::encodeName(court)));
    BoitesModales vraies;
    QTest::mouseClick(f->cmdDemarrer, Qt::LeftButton);
    ASSERT_EQ(vraies.boites.size(), 1) << vraies.textes().join(u'|').toStdString();
    EXPECT_EQ(vraies.boites[0].texte, QStringLiteral("Error reading file ...\r\n") + court);
    EXPECT_EQ(vraies.boites[0].boutons, QMessageBox::Ok);
    bool listee = false;
    for (int r = 1; r < f->gridFiles->Rows(); ++r)
        listee = listee || f->gridFiles->TextMatrix(r, 0) == QStringLiteral("cut.html");
    EXPECT_TRUE(listee);
}
