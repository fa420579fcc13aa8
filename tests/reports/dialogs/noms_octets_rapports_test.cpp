// The reports and the report set over the shared tree of difficult names: a
// folder whose name is not UTF-8 gets its HTML and CSV reports and the
// combined page written into it by its bytes, every link names the very file
// of its row, and the reports list stores such a folder so that it reads back
// as the same bytes.
#include "config/configuration_files.h"
#include "config/ini_access.h"
#include "platform/native_path.h"
#include "reports/captures_page.h"
#include "reports/dialogs/commandes_rapport.h"

#include "boites_modales.h"
#include "fenetre_ensemble.h"

#include <QSet>

namespace {

class NomsRapports : public FenetreEnsemble {
protected:
    void SetUp() override
    {
        FenetreEnsemble::SetUp();
        ASSERT_TRUE(testsupport::makeDifficultNamesTree(arbre.root()));
    }

    QByteArray dossierNonUtf8() const { return arbre.root() + '/' + testsupport::kNonUtf8Folder; }
    QString cheminNonUtf8() const { return nativepath::fromBytes(dossierNonUtf8()); }

    // The file links of a page's rows, as the bytes of the paths they name.
    static QSet<QByteArray> liensFichiers(const QByteArray& page)
    {
        QSet<QByteArray> liens;
        for (const QString& lien : testsupport::captures(QString::fromUtf8(page),
                                                         QStringLiteral("<td[^>]*><a href=\"([^\"]+)\">")))
            liens.insert(testsupport::cheminDuLien(QString(lien).replace(QStringLiteral("&amp;"), QStringLiteral("&"))));
        return liens;
    }
    // The paths of the difficult names in a folder.
    static QSet<QByteArray> fichiersDe(const QByteArray& dossier)
    {
        QSet<QByteArray> chemins;
        for (const QByteArray& nom : testsupport::difficultNames())
            chemins.insert(dossier + '/' + nom);
        return chemins;
    }

    testsupport::ByteTree arbre;
};

} // namespace

TEST_F(NomsRapports, TheHtmlReportIsWrittenIntoTheFolderByItsBytesAndLinksEachFile)
{
    demarrer(cheminNonUtf8());
    ASSERT_EQ(f->gridFiles->Rows(), 1 + testsupport::difficultNames().size());
    QTest::mouseClick(f->cmdHTML, Qt::LeftButton);
    const std::optional<QByteArray> page = testsupport::readBytePath(dossierNonUtf8() + "/Vardolin.html");
    ASSERT_TRUE(page);
    // Nothing landed in the folder whose name is the shown text.
    EXPECT_FALSE(nativepath::exists(nativepath::shown(cheminNonUtf8())));
    ASSERT_EQ(bureau.opened.size(), 1);
    EXPECT_EQ(nativepath::toBytes(bureau.opened[0]), dossierNonUtf8() + "/Vardolin.html");
    EXPECT_EQ(liensFichiers(*page), fichiersDe(dossierNonUtf8()));
    // The heading shows the folder as the label does.
    EXPECT_TRUE(QString::fromUtf8(*page).contains(nativepath::shown(cheminNonUtf8()) + QStringLiteral(" : 5 document(s)")));
}

TEST_F(NomsRapports, TheCsvReportIsWrittenIntoTheFolderByItsBytes)
{
    demarrer(cheminNonUtf8());
    BoitesModales boitesReelles;
    boitesReelles.repondre(QMessageBox::Yes);
    QTest::mouseClick(f->cmdCSV, Qt::LeftButton);
    ASSERT_EQ(boitesReelles.textes().size(), 1);
    EXPECT_TRUE(boitesReelles.textes()[0].contains(nativepath::shown(cheminNonUtf8())));
    const std::optional<QByteArray> csv = testsupport::readBytePath(dossierNonUtf8() + "/Vardolin.csv");
    ASSERT_TRUE(csv);
    EXPECT_TRUE(csv->contains("ann\xef\xbf\xbd"));
    // The Word report takes the same folder, with its bytes, for its links.
    EXPECT_EQ(nativepath::toBytes(DonneesRapportFenetre(*f, QDateTime::currentDateTime()).dossierAffiche),
              dossierNonUtf8());
}

TEST_F(NomsRapports, PlusStoresTheFolderSoThatItReadsBackAsItsBytes)
{
    demarrer(cheminNonUtf8());
    QTest::mouseClick(f->cmdAjouterEnsemble, Qt::LeftButton);
    EXPECT_FALSE(f->cmdAjouterEnsemble->isEnabled());
    const QByteArray fichier = testsupport::readFile(fichierListe());
    // A UTF-8 text file: the folder goes in as its file URL, titled as shown.
    EXPECT_EQ(fichier, "\"" + nativepath::fileUrl(cheminNonUtf8()).toUtf8() + "\",\""
                           + nativepath::shown(cheminNonUtf8()).toUtf8() + "\",#TRUE#\r\n");
    EXPECT_TRUE(QString::fromUtf8(fichier).toUtf8() == fichier);

    // A restart loads it as the same bytes; showing the folder enables "-",
    // showing the folder whose name is the shown text does not.
    const QString sosie = nativepath::shown(cheminNonUtf8());
    ASSERT_TRUE(QDir().mkpath(sosie));
    f.reset();
    demarrer(sosie);
    ASSERT_EQ(f->lstTableaux.items().size(), 1);
    EXPECT_EQ(nativepath::toBytes(f->lstTableaux.items()[0]), dossierNonUtf8());
    EXPECT_TRUE(f->cmdAjouterEnsemble->isEnabled());
    ASSERT_TRUE(f->parcours->ouvrirDossier(cheminNonUtf8()));
    EXPECT_FALSE(f->cmdAjouterEnsemble->isEnabled());
    EXPECT_TRUE(f->cmdSupprimerEnsemble->isEnabled());
    QTest::mouseClick(f->cmdSupprimerEnsemble, Qt::LeftButton);
    EXPECT_TRUE(lireListeTableaux(fichierListe()).isEmpty());
    EXPECT_TRUE(boites.messages().isEmpty());
}

TEST_F(NomsRapports, TheCombinedPageIsWrittenIntoAFolderNotUtf8AndLinksEachSectionsFiles)
{
    ASSERT_TRUE(ecrireListeTableaux(home.file(QStringLiteral("Vardolin.txt")),
                                    {{arbre.path(), "Root", true}, {cheminNonUtf8(), "", true}}));
    ASSERT_TRUE(EcrireINI(QStringLiteral("HTML"), QStringLiteral("PathListeTableaux"), cheminNonUtf8(),
                          home.file(QStringLiteral("Vardolin.ini"))));
    ASSERT_TRUE(EcrireINI(QStringLiteral("HTML"), QStringLiteral("PrefixeTableau"), QStringLiteral("Set"),
                          home.file(QStringLiteral("Vardolin.ini"))));
    demarrer(arbre.path());
    QTest::mouseClick(f->cmdHTMLEnsemble, Qt::LeftButton);
    ASSERT_EQ(bureau.opened.size(), 1);
    EXPECT_EQ(nativepath::toBytes(bureau.opened[0]), dossierNonUtf8() + "/Set.html");
    const std::optional<QByteArray> page = testsupport::readBytePath(dossierNonUtf8() + "/Set.html");
    ASSERT_TRUE(page);
    const QString texte = QString::fromUtf8(*page);
    EXPECT_TRUE(texte.contains(QStringLiteral("&nbsp;") + nativepath::shown(cheminNonUtf8()) + QStringLiteral("&nbsp;[2/2] : 5 document(s)")));
    EXPECT_EQ(liensFichiers(*page), fichiersDe(arbre.root()) + fichiersDe(dossierNonUtf8()));
    EXPECT_TRUE(boites.messages().isEmpty());
}

// A line whose quote is left open takes only itself: the valid line after it
// is loaded, and the next write keeps it.
TEST_F(NomsRapports, AnUnclosedQuoteDoesNotSwallowTheNextEntry)
{
    const QString bon = creerDossier(QStringLiteral("good"));
    ASSERT_TRUE(testsupport::writeFile(home.file(QStringLiteral("Vardolin.txt")),
                                       "\"/srv/a\",\"Title A,#TRUE#\r\n\"" + bon.toUtf8() + "\",\"Good\",#TRUE#\r\n"));
    demarrer();
    EXPECT_EQ(f->lstTableaux.items(), QStringList({bon}));
    EXPECT_EQ(f->lstLibelles.items(), QStringList({QStringLiteral("Good")}));
    QTest::mouseClick(f->cmdAjouterEnsemble, Qt::LeftButton);
    const QList<EntreeListeTableaux> entrees = lireListeTableaux(fichierListe());
    ASSERT_EQ(entrees.size(), 2);
    EXPECT_EQ(entrees[0], (EntreeListeTableaux{bon, QStringLiteral("Good"), true}));
    EXPECT_EQ(entrees[1].dossier, f->dossierAffiche());
}
