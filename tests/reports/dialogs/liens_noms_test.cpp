// The reports link each listed file by the name it is stored under: a file
// named with a byte that is not UTF-8 shows like one really named with U+FFFD,
// yet each link of the HTML report, of the report set's page and of the
// word-processor report reaches its own file.
#include "config/configuration_files.h"
#include "config/ini_access.h"
#include "fenetre_ensemble.h"
#include "paquet_docx.h"
#include "platform/docx_document.h"
#include "reports/captures_page.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

class LiensNomsFenetre : public FenetreEnsemble {
protected:
    // The folder of the three files, in the report set, the window showing it.
    void preparer()
    {
        dossierNoms = creerDossier(QStringLiteral("names"), 0);
        octetsDossier = QFile::encodeName(dossierNoms) + '/';
        for (const auto& [nom, contenu] : fichiers)
            ASSERT_TRUE(testsupport::writeBytePath(octetsDossier + nom, contenu));
        pages = home.file(QStringLiteral("pages"));
        ASSERT_TRUE(QDir().mkpath(pages));
        ASSERT_TRUE(ecrireListeTableaux(home.file(QStringLiteral("Vardolin.txt")), {{dossierNoms, "Names", true}}));
        ASSERT_TRUE(EcrireINI(QStringLiteral("HTML"), QStringLiteral("PathListeTableaux"), pages,
                              home.file(QStringLiteral("Vardolin.ini"))));
        demarrer(dossierNoms);
        ASSERT_EQ(f->gridFiles->Rows(), 4);
        QStringList montres;
        for (int r = 1; r < 4; ++r)
            montres << f->gridFiles->TextMatrix(r, 0);
        ASSERT_EQ(montres.count(QStringLiteral("caf\uFFFD.txt")), 2);
    }

    // What each link reaches, by the bytes of its address: the files' contents
    // in order, "missing" for a link to no file, "elsewhere" for a file outside
    // the folder.
    QList<QByteArray> atteints(const QStringList& liens) const
    {
        QList<QByteArray> contenus;
        for (const QString& lien : liens) {
            const QByteArray cible = testsupport::cheminDuLien(lien);
            if (!cible.startsWith(octetsDossier))
                contenus << "elsewhere";
            else
                contenus << testsupport::readBytePath(cible).value_or("missing");
        }
        std::sort(contenus.begin(), contenus.end());
        return contenus;
    }

    // The file links of an HTML page (the table's name cells).
    static QStringList liensPage(const QString& chemin)
    {
        const QString page = QString::fromUtf8(testsupport::readFile(chemin));
        return testsupport::captures(page, QStringLiteral("<td[^>]*><a href=\"([^\"]*)\">"));
    }

    const QList<QByteArray> tousAtteints = {"latin", "plain", "replacement"};
    const std::pair<QByteArray, QByteArray> fichiers[3] = {
        {"caf\xe9.txt", "latin"}, {"caf\xef\xbf\xbd.txt", "replacement"}, {"plain & 50%.txt", "plain"}};
    QString dossierNoms, pages;
    QByteArray octetsDossier;
};

} // namespace

TEST_F(LiensNomsFenetre, HtmlReportLinksEachFileByItsOwnBytes)
{
    preparer();
    QTest::mouseClick(f->cmdHTML, Qt::LeftButton);
    ASSERT_EQ(bureau.opened.size(), 1);
    EXPECT_EQ(atteints(liensPage(bureau.opened[0])), tousAtteints);
    EXPECT_TRUE(boites.messages().isEmpty());
}

TEST_F(LiensNomsFenetre, ReportSetPageLinksEachFileByItsOwnBytes)
{
    preparer();
    ASSERT_TRUE(f->cmdHTMLEnsemble->isEnabled());
    QTest::mouseClick(f->cmdHTMLEnsemble, Qt::LeftButton);
    ASSERT_EQ(bureau.opened.size(), 1);
    EXPECT_TRUE(bureau.opened[0].startsWith(pages + QLatin1Char('/')));
    EXPECT_EQ(atteints(liensPage(bureau.opened[0])), tousAtteints);
    EXPECT_TRUE(boites.messages().isEmpty());
}

TEST_F(LiensNomsFenetre, WordReportLinksEachFileByItsOwnBytes)
{
    QTemporaryDir documents;
    DocxWordProcessor docx{documents.path(), 30};
    ScopedWordProcessor docxInstalle{docx};
    preparer();
    ASSERT_TRUE(f->cmdWord->isEnabled());
    QTest::mouseClick(f->cmdWord, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(bureau.opened.size(), 1);
    const testsupport::DocumentDocx doc = testsupport::lireDocx(bureau.opened[0]);
    ASSERT_TRUE(doc.lu);
    QStringList liens;
    for (const auto& rel : doc.relations)
        if (rel.type.endsWith(QLatin1String("/hyperlink")))
            liens << rel.cible;
    EXPECT_EQ(atteints(liens), tousAtteints);
    EXPECT_TRUE(boites.messages().isEmpty());
}
