/*
 * Tests EcrireRapportWord, which turns a DonneesRapport grid into a word-processor document.
 * Against the recording FakeWordProcessor, the tests check the exact order of calls, where links
 * and shading land under different column orders and hidden columns, and which outcome is returned
 * when nothing can be built or the document cannot be made or shown. The RapportDocx fixture
 * writes a real .docx through DocxWordProcessor into a temporary folder. Its RecordingShell
 * captures the path the report asks the desktop to open. The tests then read that package back,
 * convert it with an office suite when one is found, and follow its links to files with byte-exact
 * names.
 */
#include "fakes/recording_shell.h"
#include "platform/docx_document.h"
#include "platform/shell.h"
#include "reports/rapport_word.h"
#include "platform/native_path.h"
#include "reports/captures_page.h"

#include "fakes/fake_word_processor.h"
#include "paquet_docx.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using Issue = ResultatRapportWord::Issue;

namespace {

// A grid of `fichiers` rows over the columns Name, Size, Hidden, Title (the
// third hidden), printed in the order Title, Size, Name.
DonneesRapport donnees(const QString& dossier, int fichiers)
{
    DonneesRapport d;
    // Row 0 holds the captions, so every data row index is one more than its file number.
    d.grille.lignes.append({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Hidden"), QStringLiteral("Title")});
    for (int i = 0; i < fichiers; ++i)
        d.grille.lignes.append({QStringLiteral("file %1.txt").arg(i, 3, 10, QLatin1Char('0')), QString::number(i * 10),
                                QStringLiteral("h"), QStringLiteral("Title %1").arg(i)});
    // A width of 0 hides a column: the tests below count only nonzero widths as table columns.
    d.grille.largeurs = {1200, 800, 0, 1500};
    // Grid column indices in print order; with column 2 hidden, {3,2,1,0} yields the three printed
    // columns Title, Size, Name.
    d.OrdreColonnes = {3, 2, 1, 0};
    d.dossierAffiche = dossier;
    // dateLongue and maintenant together give the heading text "5 January 2005 09 h 05" that the
    // tests below expect.
    d.dateLongue = QStringLiteral("5 January 2005");
    d.maintenant = QDateTime(QDate(2005, 1, 5), QTime(9, 5));
    d.options.PrefixeTableau = QStringLiteral("Vardolin");
    return d;
}

} // namespace

TEST(RapportWord, StepsOfTheReportInTheirOrder)
{
    FakeWordProcessor traitement;
    DonneesRapport d = donnees(QStringLiteral("/data/docs"), 2);
    QList<std::pair<int, int>> progression;
    d.progression = [&](int v, int m) { progression.append({v, m}); };
    const ResultatRapportWord r = EcrireRapportWord(d, traitement);
    EXPECT_EQ(r.issue, Issue::Ouvert);
    // With 2 files the table is 3x3: one caption row plus two data rows, by the three visible
    // columns.
    const QStringList attendu = {
        QStringLiteral("addDocument Vardolin"),
        QStringLiteral("landscape"),
        QStringLiteral("align centre"),
        QStringLiteral("bold on"),
        QStringLiteral("type /data/docs"),
        QStringLiteral("bold off"),
        QStringLiteral("type  5 January 2005 09 h 05\r\n\r\n"),
        QStringLiteral("align left"),
        QStringLiteral("table 3x3"),
        QStringLiteral("heading row"),
        QStringLiteral("cell 1,1 Title"), QStringLiteral("shade 1,1 15"),
        QStringLiteral("cell 1,2 Size"), QStringLiteral("shade 1,2 15"),
        QStringLiteral("cell 1,3 Name"), QStringLiteral("shade 1,3 15"),
        QStringLiteral("cell 2,1 Title 0"),
        QStringLiteral("cell 2,2 0"),
        QStringLiteral("cell 2,3 file 000.txt"), QStringLiteral("link 2,3 /data/docs/file 000.txt"),
        QStringLiteral("cell 3,1 Title 1"),
        QStringLiteral("cell 3,2 10"),
        QStringLiteral("cell 3,3 file 001.txt"), QStringLiteral("link 3,3 /data/docs/file 001.txt"),
        QStringLiteral("show"),
    };
    // The whole call list must match in order, so a reordered, missing or extra step fails here.
    EXPECT_EQ(traitement.appels, attendu);
    // The bar runs over the data rows and is back at 0 at the end.
    ASSERT_FALSE(progression.isEmpty());
    // The progress maximum is the number of data rows (2), and the last report resets the value to
    // 0.
    EXPECT_EQ(progression.last(), std::make_pair(0, 2));
    EXPECT_TRUE(std::all_of(progression.cbegin(), progression.cend(), [](auto p) { return p.second == 2; }));
}

TEST(RapportWord, LinksOnlyInTheFileNameColumnOfDataRowsWhereverItStands)
{
    // Each case reorders and hides columns, and colonneNom gives the expected 1-based table column
    // of the Name field.
    struct Cas {
        const char* nom;
        QList<int> ordre;
        QList<int> largeurs;
        QString dossier;
        int colonneNom; // table column of the file name, 0 = not shown
    } const cas[] = {
        {"name first", {0, 1, 2, 3}, {1, 1, 1, 1}, QStringLiteral("/d"), 1},
        {"name last", {3, 1, 2, 0}, {1, 1, 1, 1}, QStringLiteral("/d/"), 4},
        {"name in the middle, a column hidden", {1, 0, 2, 3}, {1, 1, 0, 1}, QStringLiteral("/d"), 2},
        {"name hidden", {0, 1, 2, 3}, {0, 1, 1, 1}, QStringLiteral("/d"), 0},
        {"root folder", {0, 1, 2, 3}, {1, 1, 1, 1}, QStringLiteral("/"), 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        FakeWordProcessor traitement;
        DonneesRapport d = donnees(c.dossier, 3);
        d.OrdreColonnes = c.ordre;
        d.grille.largeurs = c.largeurs;
        ASSERT_EQ(EcrireRapportWord(d, traitement).issue, Issue::Ouvert);
        const int visibles = int(std::count_if(c.largeurs.cbegin(), c.largeurs.cend(), [](int l) { return l != 0; }));
        // Hidden columns never reach the table, so the column count is the number of nonzero
        // widths.
        EXPECT_EQ(traitement.colonnes, visibles);
        // Four rows: the caption row plus the three files built by donnees.
        EXPECT_EQ(traitement.lignes, 4);
        for (auto it = traitement.cellules.cbegin(); it != traitement.cellules.cend(); ++it) {
            const auto [ligne, colonne] = it.key();
            // Row 1 is the caption row, so only rows 2 and below may link, and only in the Name
            // column.
            if (ligne >= 2 && colonne == c.colonneNom) {
                const QString attendu = (c.dossier == QStringLiteral("/") ? QStringLiteral("/") : QStringLiteral("/d/")) + it->texte;
                EXPECT_EQ(it->lien, attendu);
            } else {
                EXPECT_TRUE(it->lien.isEmpty()) << ligne << "," << colonne;
            }
            // Shade 15 marks the caption row only; data cells carry no shading.
            EXPECT_EQ(it->ombrage, ligne == 1 ? 15 : 0);
        }
        // The captions in report order, hidden ones left out.
        QStringList legendes;
        for (int p = 1; p <= traitement.colonnes; ++p)
            legendes << traitement.cellules.value({1, p}).texte;
        // Walking c.ordre and skipping zero widths rebuilds the caption order the table should
        // show.
        QStringList attendues;
        for (const int g : c.ordre)
            if (c.largeurs[g] != 0)
                attendues << d.grille.lignes[0][g];
        EXPECT_EQ(legendes, attendues);
    }
}

TEST(RapportWord, NothingToBuildOrNoDocument)
{
    struct Cas {
        const char* nom;
        int fichiers;
        QList<int> largeurs;
        bool refuser, echecAffichage;
        Issue issue;
        bool documentAjoute;
    } const cas[] = {
        {"captions only", 0, {1, 1, 1, 1}, false, false, Issue::RienAConstruire, false},
        {"every column hidden", 2, {0, 0, 0, 0}, false, false, Issue::RienAConstruire, false},
        {"no document", 2, {1, 1, 1, 1}, true, false, Issue::EchecDocument, false},
        {"not shown", 2, {1, 1, 1, 1}, false, true, Issue::EchecDocument, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        FakeWordProcessor traitement;
        traitement.refuserDocument = c.refuser;
        traitement.echecAffichage = c.echecAffichage;
        DonneesRapport d = donnees(QStringLiteral("/d"), c.fichiers);
        d.grille.largeurs = c.largeurs;
        const ResultatRapportWord r = EcrireRapportWord(d, traitement);
        EXPECT_EQ(r.issue, c.issue);
        EXPECT_EQ(traitement.documents, c.documentAjoute ? 1 : 0);
        // No case reaches a successful show, so montres stays 0 throughout.
        EXPECT_EQ(traitement.montres, 0);
        if (c.echecAffichage) {
            // When showing fails, detail carries the path of the document that was saved but not
            // shown.
            EXPECT_EQ(r.detail, QStringLiteral("/nowhere/report.docx"));
        }
    }
    // An empty grid (not even captions) asks nothing either.
    FakeWordProcessor traitement;
    // A default DonneesRapport has no rows at all, and the fake must record no call.
    DonneesRapport vide;
    EXPECT_EQ(EcrireRapportWord(vide, traitement).issue, Issue::RienAConstruire);
    EXPECT_TRUE(traitement.appels.isEmpty());
}

namespace {

// A folder of `n` files with awkward names, its report written as .docx.
struct RapportDocx : ::testing::Test {
    // Declared first so it exists before the paths below are built from it.
    QTemporaryDir racine;
    // The folder name holds '&' and '<' so the document's XML escaping and the link URLs are both
    // exercised.
    QString dossier = racine.filePath(QStringLiteral("shown folder & <co>"));
    QString documents = racine.filePath(QStringLiteral("reports"));
    RecordingShell bureau;
    // Installs bureau as the desktop shell for the fixture's lifetime. It is declared after
    // bureau, so it is destroyed first.
    ScopedDesktopShell bureauInstalle{bureau};
    DonneesRapport d;

    void SetUp() override
    {
        // 150 rows are enough to run the table past one landscape page, which the office-suite
        // test depends on.
        d = donnees(dossier, 150);
        // Names with '#', '%', '&', markup-like text, leading spaces and non-ASCII letters test
        // escaping in both the cell text and the link.
        d.grille.lignes[1][0] = QStringLiteral("#1 50% & <b>.txt");
        d.grille.lignes[2][0] = QString::fromUtf8("  \xC3\xA9t\xC3\xA9.odt");
        // Each listed name is written as a real file so the links can be checked against the disk.
        for (int i = 1; i < d.grille.nbLignes(); ++i)
            ASSERT_TRUE(testsupport::writeFile(dossier + QLatin1Char('/') + d.grille.lignes[i][0], "x"));
        ASSERT_TRUE(QDir().mkpath(dossier));
    }

    QString ecrire()
    {
        DocxWordProcessor traitement(documents, 30);
        const ResultatRapportWord r = EcrireRapportWord(d, traitement);
        EXPECT_EQ(r.issue, Issue::Ouvert) << r.detail.toStdString();
        // A successful report opens exactly one path through the shell, and that path is returned
        // for reading back.
        EXPECT_EQ(bureau.opened.size(), 1);
        return bureau.opened.value(0);
    }
};

} // namespace

TEST_F(RapportDocx, PackageHoldsTheGridAsALandscapeTable)
{
    // The shown folder may be read-only: nothing is written there.
    ASSERT_TRUE(QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString chemin = ecrire();
    // Write permission is restored so the temporary folder can be removed afterwards.
    QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files | QDir::Hidden).size(), 150);
    EXPECT_EQ(QFileInfo(chemin).absolutePath(), QDir(documents).absolutePath());

    const testsupport::DocumentDocx doc = testsupport::lireDocx(chemin);
    ASSERT_TRUE(doc.lu);
    EXPECT_TRUE(doc.erreursXml.isEmpty());
    EXPECT_EQ(doc.pageTaille.value(QStringLiteral("orient")), QStringLiteral("landscape"));
    EXPECT_GT(doc.pageTaille.value(QStringLiteral("w")).toInt(), doc.pageTaille.value(QStringLiteral("h")).toInt());
    ASSERT_GE(doc.paragraphes.size(), 1);
    // The heading paragraph is the folder, a space and the date, and only the folder is bold.
    EXPECT_EQ(doc.paragraphes[0].texte, dossier + QStringLiteral(" 5 January 2005 09 h 05"));
    EXPECT_EQ(doc.paragraphes[0].texteGras, dossier);

    ASSERT_EQ(doc.tableaux.size(), 1);
    const auto& table = doc.tableaux[0];
    // 151 rows: the caption row plus one row per file.
    ASSERT_EQ(table.size(), 151);
    QStringList legendes;
    for (const auto& c : table[0].cellules)
        legendes << c.texte;
    EXPECT_EQ(legendes, QStringList({QStringLiteral("Title"), QStringLiteral("Size"), QStringLiteral("Name")}));
    int liens = 0;
    for (int r = 0; r < table.size(); ++r) {
        SCOPED_TRACE(r);
        // Only the caption row is marked as a heading row, the one a word processor repeats on
        // each page.
        EXPECT_EQ(table[r].entete, r == 0);
        ASSERT_EQ(table[r].cellules.size(), 3);
        for (int c = 0; c < 3; ++c) {
            const auto& cellule = table[r].cellules[c];
            EXPECT_EQ(cellule.ombrage, r == 0 ? QStringLiteral("pct15") : QString());
            // Name is printed last, so table column 2 of each data row carries the one link.
            const bool lien = r > 0 && c == 2;
            ASSERT_EQ(cellule.liens.size(), lien ? 1 : 0);
            if (!lien)
                continue;
            ++liens;
            EXPECT_EQ(cellule.texte, d.grille.lignes[r][0]);
            const auto relation = doc.relations.value(cellule.liens[0]);
            EXPECT_EQ(relation.mode, QStringLiteral("External"));
            // StrictMode rejects a malformed target, and toLocalFile must give back the exact
            // path, awkward characters included.
            const QString fichier = QUrl(relation.cible, QUrl::StrictMode).toLocalFile();
            EXPECT_EQ(fichier, dossier + QLatin1Char('/') + d.grille.lignes[r][0]);
            EXPECT_TRUE(QFileInfo(fichier).isFile());
        }
    }
    EXPECT_EQ(liens, 150);
    const auto liensRelations = std::count_if(doc.relations.cbegin(), doc.relations.cend(),
                                              [](const auto& rel) { return rel.type.endsWith(QLatin1String("/hyperlink")); });
    // One hyperlink relationship per file, so no stray or duplicated link exists.
    EXPECT_EQ(liensRelations, 150);
}

// The document as the desktop's office suite reads it: converted to PDF, the
// heading on page 1, the caption row again at the top of page 2.
TEST_F(RapportDocx, OfficeSuiteConvertsItWithTheHeadingRowOnEveryPage)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The test relies on three tools found on the search path: the office suite and the two PDF
    // utilities.
    VARDOLIN_NEEDS_TOOL(!office.isEmpty(), "libreoffice");
    VARDOLIN_NEEDS_TOOL(!pdfinfo.isEmpty() && !pdftotext.isEmpty(), "pdfinfo or pdftotext (poppler-utils)");

    const QString chemin = ecrire();
    const QString sortie = racine.filePath(QStringLiteral("pdf"));
    QProcess conversion;
    conversion.setProcessChannelMode(QProcess::MergedChannels);
    // A profile inside the temporary folder keeps the headless conversion apart from any user
    // profile already in use.
    conversion.start(office, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(racine.filePath(QStringLiteral("profile"))).toString(),
                              QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                              QStringLiteral("--outdir"), sortie, chemin});
    // Conversion of a 150-row document may be slow, so it gets up to 180 seconds.
    ASSERT_TRUE(conversion.waitForFinished(180000)) << "conversion did not end";
    const QString journal = QString::fromUtf8(conversion.readAll());
    ASSERT_EQ(conversion.exitCode(), 0) << journal.toStdString();
    // The suite names its output after the document's base name, placed in the --outdir folder.
    const QString pdf = sortie + QLatin1Char('/') + QFileInfo(chemin).completeBaseName() + QStringLiteral(".pdf");
    ASSERT_TRUE(QFileInfo(pdf).size() > 0) << journal.toStdString();
    // Setting VARDOLIN_KEEP_PDF copies the PDF to that path for inspection.
    if (const QByteArray garder = qgetenv("VARDOLIN_KEEP_PDF"); !garder.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(garder));

    auto lancer = [](const QString& programme, const QStringList& arguments) {
        QProcess p;
        p.start(programme, arguments);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // "Page size:      841.89 x 595.276 pts (A4)"
    const QString info = lancer(pdfinfo, {pdf});
    const QRegularExpression taille(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"));
    const QRegularExpressionMatch m = taille.match(info);
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    // Landscape means the first captured size (width) is larger than the second (height).
    EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble());
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // At least two pages are needed for page 2 to show a repeated heading row.
    ASSERT_GE(pages.captured(1).toInt(), 2) << info.toStdString();

    const QString page1 = lancer(pdftotext, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(page1.contains(dossier)) << page1.toStdString();
    EXPECT_TRUE(page1.contains(QStringLiteral("5 January 2005 09 h 05"))) << page1.toStdString();

    // -layout keeps each table row on one text line, so the first non-blank line of page 2 is the
    // repeated caption row.
    const QString page2 = lancer(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"), pdf, QStringLiteral("-")});
    QString premiere;
    for (const QString& l : page2.split(QLatin1Char('\n'))) {
        if (!l.trimmed().isEmpty()) {
            premiere = l.simplified();
            break;
        }
    }
    EXPECT_EQ(premiere, QStringLiteral("Title Size Name")) << page2.toStdString();
}

// A file named with a byte that is not UTF-8 and one really named with U+FFFD
// show alike; in the document each name links to its own file, whose bytes the
// link's escapes carry.
TEST_F(RapportDocx, LinksReachEachFileByTheirStoredBytes)
{
    // Three rows, each overwritten below with names built from raw bytes.
    d = donnees(dossier, 3);
    // The folder as native bytes plus a slash, the prefix every link must decode to.
    const QByteArray octetsDossier = QFile::encodeName(dossier) + '/';
    struct Cas { QByteArray octets; QByteArray contenu; };
    const Cas cas[] = {{"caf\xe9.txt", "latin"}, {"caf\xef\xbf\xbd.txt", "replacement"}, {"50% #1.txt", "plain"}};
    // The empty first entry stands for the caption row, so noms[i] lines up with lignes[i].
    d.grille.noms = {QString()};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(testsupport::writeBytePath(octetsDossier + cas[i].octets, cas[i].contenu));
        // stocke is the stored form of the raw bytes, and shown() gives the display text placed in
        // the cell.
        const QString stocke = nativepath::fromBytes(cas[i].octets);
        d.grille.lignes[i + 1][0] = nativepath::shown(stocke);
        // The link must be built from noms, not from the shown text, which is the same for the
        // first two names.
        d.grille.noms << stocke;
    }
    const testsupport::DocumentDocx doc = testsupport::lireDocx(ecrire());
    ASSERT_TRUE(doc.lu);
    ASSERT_EQ(doc.tableaux.size(), 1);
    const auto& table = doc.tableaux[0];
    ASSERT_EQ(table.size(), 4);
    for (int r = 1; r < 4; ++r) {
        SCOPED_TRACE(r);
        const auto& cellule = table[r].cellules.value(2);
        EXPECT_EQ(cellule.texte, d.grille.lignes[r][0]);
        ASSERT_EQ(cellule.liens.size(), 1);
        const QString cible = doc.relations.value(cellule.liens[0]).cible;
        // The link target must decode to the exact bytes of the file's path, and the file's own
        // content tells the two look-alike names apart.
        EXPECT_EQ(testsupport::cheminDuLien(cible), octetsDossier + cas[r - 1].octets) << cible.toStdString();
        EXPECT_EQ(testsupport::readBytePath(testsupport::cheminDuLien(cible)), cas[r - 1].contenu);
    }
    // The name that is not UTF-8 shows with U+FFFD, just like the file that is truly named with
    // it.
    EXPECT_EQ(table[1].cellules.value(2).texte, QStringLiteral("caf\uFFFD.txt"));
    // A name that is UTF-8 keeps the address it always had.
    EXPECT_EQ(doc.relations.value(table[3].cellules.value(2).liens.value(0)).cible,
              QUrl::fromLocalFile(dossier + QStringLiteral("/50% #1.txt")).toString(QUrl::FullyEncoded));
}
