// The sort column's heading: whatever rebuilds the grid's columns (the
// displayed properties' OK, another configuration, the removal of one), the
// bold heading and the sort arrow stand on the same column.
#include "settings/frm_choix_fichier_ini.h"
#include "settings/frm_config_liste_proprietes.h"

#include "mainwindow/installation_lanceurs.h"

#include "corbeille_temporaire.h"
#include "fenetre_test.h"
#include "platform/widgets/flex_grid.h"

#include <QListWidget>

namespace {

// Section of every settings key this test writes.
const QString kConfiguration = QStringLiteral("Configuration");

// corbeille receives the file that the removal at the end moves to the trash.
class ColonneTriTest : public FenetreTest {
protected:
    // A configuration sorted by its fourth column (Author), descending.
    void parAuteur(const QString& nom)
    {
        // Up 0 means descending, and the last argument names the file, so one call of parAuteur
        // sets up one configuration.
        ecrire(kConfiguration, QStringLiteral("Sort"), QStringLiteral("3"), nom);
        ecrire(kConfiguration, QStringLiteral("Up"), QStringLiteral("0"), nom);
    }

    // The headings in bold and those with an arrow, by caption.
    QStringList gras() const
    {
        QStringList t;
        // Row 0 of the matrix holds the headings, and trimmed drops the blanks that lead a
        // caption.
        for (int c = 0; c < f->gridFiles->Cols(); ++c)
            if (f->gridFiles->HeaderBold(c))
                t << f->gridFiles->TextMatrix(0, c).trimmed();
        return t;
    }
    QStringList fleches() const
    {
        QStringList t;
        for (int c = 0; c < f->gridFiles->Cols(); ++c)
            if (f->gridFiles->CellPicture(c) != HeaderPicture::None)
                t << f->gridFiles->TextMatrix(0, c).trimmed();
        return t;
    }

    static void choisirEntree(frmChoixFichierINI& d, const QString& nom)
    {
        // The exact match must find a single entry; a failed ASSERT only leaves this helper.
        const QList<QListWidgetItem*> items = d.lstNomFichierINIListe->findItems(nom, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << nom.toStdString();
        // The click goes to the viewport at the centre of the item's rectangle, where the list
        // takes its mouse events.
        QTest::mouseClick(d.lstNomFichierINIListe->viewport(), Qt::LeftButton, {},
                          d.lstNomFichierINIListe->visualItemRect(items.first()).center());
    }

    testsupport::CorbeilleTemporaire corbeille;
};

} // namespace

TEST_F(ColonneTriTest, TheBoldHeadingFollowsTheSortArrowAfterEveryColumnChange)
{
    lanceurs = lanceursProgramme();
    // The default file and both others are sorted on Author descending, so every switch below
    // should keep the arrow on Author.
    parAuteur(QStringLiteral("Vardolin.ini"));
    for (const QString& nom : {QStringLiteral("Alpha.ini"), QStringLiteral("Beta.ini")})
        parAuteur(nom);
    demarrer();
    // Both configurations remember the same listed folder, so the grid has rows after every
    // switch.
    ecrire(kConfiguration, QStringLiteral("Repertoire"), liste, QStringLiteral("Alpha.ini"));
    ecrire(kConfiguration, QStringLiteral("Repertoire"), liste, QStringLiteral("Beta.ini"));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    ASSERT_TRUE(relu([&] { QTest::mouseClick(f->cmdDemarrer, Qt::LeftButton); }));
    // The baseline: one arrow on Author, with the bold heading on the same column.
    ASSERT_EQ(fleches(), QStringList{QStringLiteral("Author")});
    EXPECT_EQ(gras(), fleches());

    // F3, a column ticked, OK: the columns are built anew and listed.
    ASSERT_TRUE(relu([&] {
        pendantDialogue<frmConfigListeProprietes>([&] { f->mnuListeProprietes->trigger(); },
                                                  [](frmConfigListeProprietes& d) {
                                                      cliquer(d.caseNommee(QStringLiteral("chkNomCourt")));
                                                      QTest::keyClick(d.cmdOK, Qt::Key_Return);
                                                  });
    }));
    // The column set has changed, so only the count of arrows is fixed; the check is that bold and
    // arrow agree.
    ASSERT_EQ(fleches().size(), 1);
    EXPECT_EQ(gras(), fleches()) << "after the displayed properties' OK";

    // F2 to another configuration.
    pendantDialogue<frmChoixFichierINI>([&] { f->mnuChoixFichierINI->trigger(); },
                                        [](frmChoixFichierINI& d) {
                                            choisirEntree(d, QStringLiteral("Beta"));
                                            // Return in the name field confirms, like OK.
                                            QTest::keyClick(d.lstNomFichierINI, Qt::Key_Return);
                                        });
    ASSERT_EQ(f->configuration.fichiers.NomConfiguration, u"Beta");
    ASSERT_EQ(fleches(), QStringList{QStringLiteral("Author")});
    EXPECT_EQ(gras(), fleches()) << "after a configuration switch";

    // A removal makes the first remaining configuration current.
    boites.answers.push_back(Interaction::Answer::Yes);
    pendantDialogue<frmChoixFichierINI>([&] { f->mnuChoixFichierINI->trigger(); },
                                        [](frmChoixFichierINI& d) {
                                            choisirEntree(d, QStringLiteral("Beta"));
                                            cliquer(d.cmdSupprimer);
                                            // Escape closes the chooser; the removal and the
                                            // switch made inside it stay.
                                            QTest::keyClick(&d, Qt::Key_Escape);
                                        });
    ASSERT_EQ(f->configuration.fichiers.NomConfiguration, u"Alpha");
    ASSERT_EQ(fleches(), QStringList{QStringLiteral("Author")});
    EXPECT_EQ(gras(), fleches()) << "after a removal";
}
