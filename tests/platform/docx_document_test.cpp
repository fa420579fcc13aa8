/*
 * Tests DocxDocument and DocxWordProcessor, which write a .docx into a folder and ask the desktop
 * shell to open it. The DocxTest fixture installs a RecordingShell, so opens are only recorded.
 * Its montrer helper shows a document, then parses the last recorded file with lireDocx into a
 * DocumentDocx of parts, relationships, paragraphs and tables. The tests check how cell text is
 * carried over and the package's structure and page orientation. They also cover file naming and
 * placement, folder permissions, leaving files the processor did not write, and how failures are
 * reported.
 */
#include "fakes/recording_shell.h"
#include "platform/docx_document.h"
#include "platform/shell.h"

#include "paquet_docx.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using testsupport::DocumentDocx;
using testsupport::lireDocx;

namespace {

// dossier is only a path under the temporary root; nothing in the fixture creates it.
struct DocxTest : ::testing::Test {
    QTemporaryDir racine;
    QString dossier = racine.filePath(QStringLiteral("reports"));
    RecordingShell bureau;
    // Declared after bureau, so the recorder exists before it is installed and, since members are
    // destroyed in reverse, is uninstalled before it goes away.
    ScopedDesktopShell bureauInstalle{bureau};

    // Shows the document and reads back the file the desktop was asked to open.
    DocumentDocx montrer(WordDocument& document)
    {
        QString erreur;
        EXPECT_TRUE(document.show(&erreur)) << erreur.toStdString();
        // When show opened nothing, an empty DocumentDocx is returned rather than reading a path
        // that was never recorded.
        if (bureau.opened.isEmpty())
            return {};
        return lireDocx(bureau.opened.last());
    }
};

} // namespace

TEST_F(DocxTest, CellTextKeepsItsCharactersAndTurnsBreaksIntoTheDocumentsOwn)
{
    struct Cas {
        const char* nom;
        QString tape;
        // For example "a\r\n\r\nb" is three paragraphs, a, empty and b, so it reads back as
        // "a\n\nb".
        QString relu; // paragraphs joined with \n, tab \t, line break \v
    } const cas[] = {
        {"markup characters", QStringLiteral("a & b <c> \"d\" 'e' ]]>"), QStringLiteral("a & b <c> \"d\" 'e' ]]>")},
        {"leading and inner blanks", QStringLiteral("   lead  two  "), QStringLiteral("   lead  two  ")},
        {"tab", QStringLiteral("a\tb"), QStringLiteral("a\tb")},
        {"vertical tab is a line break", QStringLiteral("a\vb"), QStringLiteral("a\vb")},
        {"CR LF", QStringLiteral("a\r\nb"), QStringLiteral("a\nb")},
        {"CR alone", QStringLiteral("a\rb"), QStringLiteral("a\nb")},
        {"LF alone", QStringLiteral("a\nb"), QStringLiteral("a\nb")},
        {"empty paragraph between", QStringLiteral("a\r\n\r\nb"), QStringLiteral("a\n\nb")},
        {"controls dropped", QStringLiteral("a") + QChar(0) + QStringLiteral("b\x01\x1b\x0c" "c"), QStringLiteral("abc")},
        {"non-characters dropped", QStringLiteral("x") + QChar(0xFFFE) + QStringLiteral("y") + QChar(0xFFFF),
         QStringLiteral("xy")},
        {"unpaired surrogates dropped", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00),
         QStringLiteral("ab")},
        {"pair kept", QString::fromUtf8("\xF0\x9F\x98\x80 \xC3\xA9\xE2\x80\x93"), QString::fromUtf8("\xF0\x9F\x98\x80 \xC3\xA9\xE2\x80\x93")},
        {"empty", QString(), QString()},
    };
    // One column and one row per case; rows and columns count from 1, hence i + 1.
    DocxDocument document(dossier, QStringLiteral("t"), 30);
    document.addTable(int(std::size(cas)), 1);
    for (int i = 0; i < int(std::size(cas)); ++i)
        document.setCellText(i + 1, 1, cas[i].tape);
    const DocumentDocx d = montrer(document);
    ASSERT_TRUE(d.lu);
    EXPECT_TRUE(d.erreursXml.isEmpty()) << d.erreursXml.join(u',').toStdString();
    ASSERT_EQ(d.tableaux.size(), 1);
    // The row count includes the empty case, so an empty cell still yields a row with one cell.
    ASSERT_EQ(d.tableaux[0].size(), qsizetype(std::size(cas)));
    for (int i = 0; i < int(std::size(cas)); ++i) {
        SCOPED_TRACE(cas[i].nom);
        ASSERT_EQ(d.tableaux[0][i].cellules.size(), 1);
        EXPECT_EQ(d.tableaux[0][i].cellules[0].texte, cas[i].relu);
    }
}

TEST_F(DocxTest, PackageHasItsContentTypesRelationshipsAndALandscapeSection)
{
    const QString fichiers = racine.filePath(QStringLiteral("files"));
    // These names hold '&', '#', '%', '?', a space and non-ASCII letters, which need escaping in
    // XML or percent-encoding in a file URL.
    const QStringList noms = {QStringLiteral("a & b.txt"), QStringLiteral("#50% off?.pdf"),
                              QString::fromUtf8("\xC3\xA9t\xC3\xA9 2.odt")};
    for (const QString& n : noms)
        ASSERT_TRUE(testsupport::writeFile(fichiers + QLatin1Char('/') + n, "x"));

    DocxDocument document(dossier, QStringLiteral("report"), 30);
    document.setLandscape();
    document.setParagraphAlignment(AlignementParagraphe::Centre);
    document.setBold(true);
    // A bold run and a plain run in one paragraph; the trailing "\r\n\r\n" ends the heading and
    // adds an empty paragraph, both still centred.
    document.typeText(QStringLiteral("  /the folder"));
    document.setBold(false);
    document.typeText(QStringLiteral(" 5 January 2005 09 h 05\r\n\r\n"));
    document.setParagraphAlignment(AlignementParagraphe::Gauche);
    // Four rows by two columns: a heading row plus one row per file.
    document.addTable(int(noms.size()) + 1, 2);
    document.setHeadingRow();
    document.setCellText(1, 1, QStringLiteral("Name"));
    document.setCellText(1, 2, QStringLiteral("Size"));
    document.setCellShading(1, 1, 15);
    document.setCellShading(1, 2, 15);
    for (int i = 0; i < noms.size(); ++i) {
        document.setCellText(i + 2, 1, noms[i]);
        document.setCellText(i + 2, 2, QStringLiteral("1"));
        document.addCellHyperlink(i + 2, 1, fichiers + QLatin1Char('/') + noms[i]);
    }
    // Cells outside the table change nothing.
    document.setCellText(0, 1, QStringLiteral("x"));
    // Row 0 and row 9 fall outside the 4 rows, and the link below names column 3 of a two-column
    // table.
    document.setCellText(9, 1, QStringLiteral("x"));
    document.addCellHyperlink(1, 3, QStringLiteral("/x"));

    const DocumentDocx d = montrer(document);
    ASSERT_TRUE(d.lu);
    EXPECT_TRUE(d.erreursXml.isEmpty()) << d.erreursXml.join(u',').toStdString();

    // Content types: every XML part and relationship part has one.
    EXPECT_EQ(d.typesDefaut.value(QStringLiteral("rels")), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    EXPECT_EQ(d.typesDefaut.value(QStringLiteral("xml")), QStringLiteral("application/xml"));
    EXPECT_EQ(d.typesParties.value(QStringLiteral("/word/document.xml")),
              QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"));
    EXPECT_EQ(d.typesParties.value(QStringLiteral("/word/styles.xml")),
              QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"));
    // Each part override's name, minus its leading '/', must name a part actually in the package.
    for (auto it = d.typesParties.cbegin(); it != d.typesParties.cend(); ++it)
        EXPECT_TRUE(d.parties.contains(it.key().mid(1))) << it.key().toStdString();
    EXPECT_EQ(d.parties.firstKey(), QStringLiteral("[Content_Types].xml"));
    EXPECT_EQ(d.relationsPaquet.value(QStringLiteral("rId1")), QStringLiteral("word/document.xml"));

    // One external relationship per hyperlink, each to its file.
    QStringList idsLiens;
    // value(0) yields an empty list when no table was read, so the count check fails instead of
    // indexing out of range.
    for (const auto& ligne : d.tableaux.value(0))
        for (const auto& c : ligne.cellules)
            idsLiens << c.liens;
    EXPECT_EQ(idsLiens.size(), noms.size());
    int relationsLiens = 0;
    for (auto it = d.relations.cbegin(); it != d.relations.cend(); ++it) {
        // Hyperlinks are recognised by the relationship type's suffix; every other relationship
        // must target a part under word/.
        if (it->type.endsWith(QLatin1String("/hyperlink"))) {
            ++relationsLiens;
            EXPECT_EQ(it->mode, QStringLiteral("External"));
            EXPECT_TRUE(idsLiens.contains(it.key()));
        } else {
            EXPECT_TRUE(d.parties.contains(QStringLiteral("word/") + it->cible)) << it->cible.toStdString();
        }
    }
    EXPECT_EQ(relationsLiens, noms.size());
    for (int i = 0; i < noms.size(); ++i) {
        const auto& c = d.tableaux[0][i + 1].cellules[0];
        ASSERT_EQ(c.liens.size(), 1);
        // StrictMode makes a target with a bare '%', or other characters a URL may not hold,
        // invalid; toLocalFile then decodes the escapes back to the name.
        const QUrl url(d.relations.value(c.liens[0]).cible, QUrl::StrictMode);
        ASSERT_TRUE(url.isValid()) << d.relations.value(c.liens[0]).cible.toStdString();
        EXPECT_EQ(url.toLocalFile(), fichiers + QLatin1Char('/') + noms[i]);
        EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
        EXPECT_EQ(c.texteLien, noms[i]);
    }

    // Landscape: width and height swapped and the orientation said.
    EXPECT_GT(d.pageTaille.value(QStringLiteral("w")).toInt(), d.pageTaille.value(QStringLiteral("h")).toInt());
    EXPECT_EQ(d.pageTaille.value(QStringLiteral("orient")), QStringLiteral("landscape"));

    // Heading, the empty paragraph under it, the table, the paragraph after it.
    ASSERT_EQ(d.paragraphes.size(), 3);
    // Both runs joined; the line breaks that ended the paragraph are not part of its text.
    EXPECT_EQ(d.paragraphes[0].texte, QStringLiteral("  /the folder 5 January 2005 09 h 05"));
    EXPECT_EQ(d.paragraphes[0].texteGras, QStringLiteral("  /the folder"));
    EXPECT_EQ(d.paragraphes[0].alignement, QStringLiteral("center"));
    EXPECT_EQ(d.paragraphes[1].alignement, QStringLiteral("center"));
    // The paragraph after Gauche reads back with no alignment value at all.
    EXPECT_EQ(d.paragraphes[2].alignement, QString());

    // Only the first row repeats and is shaded.
    ASSERT_EQ(d.tableaux[0].size(), noms.size() + 1);
    for (int r = 0; r < d.tableaux[0].size(); ++r) {
        // setHeadingRow was called once, right after addTable, and only the first-row cells were
        // shaded; shading 15 reads back as "pct15".
        EXPECT_EQ(d.tableaux[0][r].entete, r == 0);
        for (const auto& c : d.tableaux[0][r].cellules)
            EXPECT_EQ(c.ombrage, r == 0 ? QStringLiteral("pct15") : QString());
    }
    // The link at column 3 produced no hyperlink anywhere outside the table.
    EXPECT_EQ(d.liensHorsTableaux, 0);
}

TEST_F(DocxTest, PortraitUnlessAsked)
{
    DocxDocument document(dossier, QStringLiteral("p"), 30);
    document.typeText(QStringLiteral("x"));
    const DocumentDocx d = montrer(document);
    // Without setLandscape the page is narrower than it is tall, and no orientation is written.
    EXPECT_LT(d.pageTaille.value(QStringLiteral("w")).toInt(), d.pageTaille.value(QStringLiteral("h")).toInt());
    EXPECT_FALSE(d.pageTaille.contains(QStringLiteral("orient")));
}

TEST_F(DocxTest, EachShowWritesANewPrivateFileAndOpensItOnce)
{
    DocxWordProcessor traitement(dossier, 30);
    QStringList chemins;
    for (int i = 0; i < 3; ++i) {
        // The same base name three times; each show must still produce its own file, as the
        // duplicate removal below checks.
        std::unique_ptr<WordDocument> document = traitement.addDocument(QStringLiteral("Vardolin 5 January 2005 - 09 h 05"));
        ASSERT_TRUE(document);
        document->typeText(QStringLiteral("x"));
        ASSERT_TRUE(document->show());
        // Exactly one open per show, so the count tracks the loop index.
        ASSERT_EQ(bureau.opened.size(), i + 1);
        chemins << bureau.opened.last();
    }
    chemins.removeDuplicates();
    EXPECT_EQ(chemins.size(), 3);
    for (const QString& c : chemins) {
        const QFileInfo fi(c);
        EXPECT_EQ(fi.absolutePath(), QDir(dossier).absolutePath());
        EXPECT_TRUE(fi.fileName().startsWith(QLatin1String("Vardolin 5 January 2005 - 09 h 05-")));
        EXPECT_TRUE(fi.fileName().endsWith(QLatin1String(".docx")));
        EXPECT_GT(fi.size(), 0);
    }
    // Only the documents and their record are in the folder (no temporary
    // file left), and it is the owner's alone.
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files | QDir::Hidden).size(), 4);
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("/.vardolin-written")));
    const QFileDevice::Permissions autres = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // All group and other bits are masked together; none may be set on the folder.
    EXPECT_EQ(int(QFileInfo(dossier).permissions() & autres), 0);
}

TEST_F(DocxTest, NamesThatCouldLeaveTheFolderOrHideStayInIt)
{
    DocxWordProcessor traitement(dossier, 30);
    // A name with parent-folder steps, one starting with a dot, an empty one and a 300-character
    // one each end up as a visible file under 120 characters inside dossier.
    for (const QString& base : {QStringLiteral("../../up"), QStringLiteral(".hidden"), QString(), QString(300, QLatin1Char('n'))}) {
        SCOPED_TRACE(base.left(20).toStdString());
        std::unique_ptr<WordDocument> document = traitement.addDocument(base);
        ASSERT_TRUE(document->show());
        const QFileInfo fi(bureau.opened.last());
        EXPECT_EQ(fi.absolutePath(), QDir(dossier).absolutePath());
        EXPECT_FALSE(fi.fileName().startsWith(QLatin1Char('.')));
        EXPECT_LT(fi.fileName().size(), 120);
        EXPECT_TRUE(fi.exists());
    }
}

// Old files in the folder that the word processor did not write stay: only its
// own documents, unchanged, are ever cleared out (platform/written_documents.h).
TEST_F(DocxTest, OldFilesItDidNotWriteStay)
{
    // Neither file was written by the processor, so neither may be removed or changed by its
    // clean-up.
    ASSERT_TRUE(testsupport::writeFile(dossier + QStringLiteral("/old.docx"), "old"));
    ASSERT_TRUE(testsupport::writeFile(dossier + QStringLiteral("/recent.docx"), "recent"));
    {
        // The inner block closes the file before the processor runs.
        QFile vieux(dossier + QStringLiteral("/old.docx"));
        ASSERT_TRUE(vieux.open(QIODevice::ReadWrite));
        // Backdated by 31 days, so the file is old as well as foreign; it must still survive.
        ASSERT_TRUE(vieux.setFileTime(QDateTime::currentDateTime().addDays(-31), QFileDevice::FileModificationTime));
    }
    DocxWordProcessor traitement(dossier, 30);
    ASSERT_TRUE(traitement.addDocument(QStringLiteral("n"))->show());
    EXPECT_EQ(testsupport::readFile(dossier + QStringLiteral("/old.docx")), QByteArray("old"));
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("/recent.docx")));
}

TEST_F(DocxTest, FailuresAreReportedAndOpenNothing)
{
    // The folder cannot be made: a file stands where it should be.
    ASSERT_TRUE(testsupport::writeFile(racine.filePath(QStringLiteral("plain")), "x"));
    {
        // A regular file stands where a parent folder would go, so the folder cannot be made; the
        // error text is that folder's path.
        DocxDocument document(racine.filePath(QStringLiteral("plain/reports")), QStringLiteral("n"), 30);
        QString erreur;
        EXPECT_FALSE(document.show(&erreur));
        EXPECT_EQ(erreur, racine.filePath(QStringLiteral("plain/reports")));
        EXPECT_TRUE(bureau.opened.isEmpty());
    }
    // No folder at all.
    {
        // An empty folder path fails the same way, with nothing opened.
        DocxDocument document(QString(), QStringLiteral("n"), 30);
        EXPECT_FALSE(document.show());
        EXPECT_TRUE(bureau.opened.isEmpty());
    }
    // The desktop cannot open it: a failure too, the file is there.
    bureau.result = false;
    DocxDocument document(dossier, QStringLiteral("n"), 30);
    QString erreur;
    EXPECT_FALSE(document.show(&erreur));
    EXPECT_EQ(bureau.opened.size(), 1);
    EXPECT_EQ(erreur, bureau.opened.first());
    // The written document is still on disk at path() even though opening it failed.
    EXPECT_TRUE(QFile::exists(document.path()));
}
