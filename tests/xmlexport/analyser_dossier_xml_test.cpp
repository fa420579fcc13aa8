/*
 * Tests AnalyserDossierXML, the walk that writes each folder and file of a tree as XML, by running
 * it into a memory buffer and reading the text back. exportTree writes the header, fills a
 * ContexteAnalyseXML with the options, readers, property component and progression, walks the
 * folder, and writes the end line only while the export is still running. exportWith fills a
 * smaller context, with empty elements and NT attributes on, and writes neither header nor end
 * line. FakeReaders put fixed values in the record and note each call, so the choice of blocks
 * shows without real files; other tests use the program's own readers. wellFormed, elementTexts
 * and fileLines read the output back.
 */
#include "xmlexport/analyser_dossier_xml.h"

#include "config/genres_fichiers.h"
#include "fakes/arret_apres.h"
#include "fakes/fake_property_component.h"
#include "platform/folder_enumeration.h"
#include "platform/named_streams.h"
#include "platform/property_component.h"
#include "platform/byte_source.h"
#include "readers/metadonnees_fichier.h"
#include "readers/reader_file.h"
#include "test_support.h"
#include "xmlexport/export_document.h"
#include "xmlexport/lecteurs_metadonnees.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <libxml/parser.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::writeFile;

namespace {

// Readers that fill the record with fixed values, so the analysis's choice
// of blocks can be seen without real files of each format.
class FakeReaders : public LecteursMetadonnees {
public:
    // Each read adds "KIND name" with the bare file name, so a test can count the reads of one
    // file by matching " name" at the end.
    QStringList calls;
    // The packet every XMP read gives; a test may replace it before exporting.
    QString xmp = QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>");
    void lire(const DescripteurGenre& genre, const QString& p, MetadonneesFichier& m, const ReaderContext&) override
    {
        const QString name = QFileInfo(p).fileName();
        switch (genre.genre) {
        case ReaderKind::Html:
            calls << "HTML " + name;
            m.Html.XmlHTML = QStringLiteral("<title>Page</title><creator>Ann</creator>");
            break;
        case ReaderKind::OpenOffice:
            calls << "OO " + name;
            m.OpenOffice.XmlOpenOffice = QStringLiteral("<title>Doc</title>\r\n");
            m.OpenOffice.XmlOpenOfficeDates = QStringLiteral("<creation>2004-01-02T03:04:05</creation>\r\n");
            break;
        case ReaderKind::Pdf:
            calls << "PDF " + name;
            m.Pdf.VersionPDF = QStringLiteral("1.4");
            m.Pdf.ValeursPDF.Title = QStringLiteral("Report");
            break;
        case ReaderKind::Iptc:
            calls << "IPTC " + name;
            m.Iptc.XmlIPTC = QStringLiteral("<city>Paris</city>");
            break;
        case ReaderKind::Xmp:
            calls << "XMP " + name;
            m.Xmp.PaquetXMP = xmp;
            break;
        // No call is noted here, so calls holds only kinds that have a reader.
        case ReaderKind::None: break;
        }
    }
};

// No file has named streams: every read gives the default result and every write fails.
class NoStreams : public namedstreams::StreamStore {
public:
    namedstreams::ReadResult read(const QString&, const QString&) const override { return {}; }
    namedstreams::WriteStatus write(const QString&, const QString&, const QByteArray&) override
    {
        return namedstreams::WriteStatus::Failed;
    }
    bool empty(const QString&, const QString&) override { return true; }
};

// The program's readers over files whose bytes stop short of the size they
// were opened with (100 bytes more than they hold), as a file cut while it is
// read: each reader reads what arrived and finds the read short.
class ShortReaders : public LecteursMetadonnees {
public:
    void lire(const DescripteurGenre& genre, const QString& p, MetadonneesFichier& m, const ReaderContext& ctx) override
    {
        // The file is opened again by its encoded name and its size taken from fstat; when either
        // step fails, the reader returns and the record stays untouched. The source is then given
        // the descriptor with the enlarged size.
        const int fd = ::open(QFile::encodeName(p).constData(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        FileByteSource file;
        file.adopt(fd, st.st_size + 100);
        runReaderOnOpened(&file, p, genre.lire, m, ctx);
    }
    // Each reading worker gets a ShortReaders of its own, so with several threads the workers see
    // short files too.
    std::unique_ptr<LecteursMetadonnees> copiePourTravailleur() const override
    {
        return std::make_unique<ShortReaders>();
    }
};

struct ExportRun {
    QString text;
    EtatExportXML etat;
};

// A stopAfterYields of 0 gives the null progression, which never stops the walk; a positive count
// uses StopAfter, which, as the stop test shows, ends the export after that many yields. prepare
// may change the context last, as the short-read test does for threads and the callback. A folder
// without a final slash gets one.
ExportRun exportTree(const QString& folder, const OptionsExportXML& options, LecteursMetadonnees* readers,
               PropertyComponent* properties = nullptr, int stopAfterYields = 0,
               const std::function<void(ContexteAnalyseXML&)>& prepare = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    DocumentExportXML doc(buffer);
    // A fixed header, so runs differ only in what the walk writes.
    EnTeteExportXML h{"Vardolin", "1.0.0", "vol", "ext4", "December 14, 2026 10:00"};
    doc.ecrireLignes(lignesEnTeteXML(h));
    ExportRun run;
    run.etat.ModeLigneCommande = true;
    run.etat.ExportXMLEnCours = true;
    // NoStreams holds no state, so one object serves every run.
    static NoStreams noStreams;
    StopAfter stopper(run.etat, stopAfterYields);
    ContexteAnalyseXML ctx;
    ctx.document = &doc;
    ctx.etat = &run.etat;
    ctx.options = options;
    ctx.dossiers = &folderenum::systemFolders();
    ctx.flux = &noStreams;
    ctx.lecteurs = readers;
    ctx.proprietes = properties;
    ctx.progression = stopAfterYields > 0 ? static_cast<ProgressionAnalyseXML*>(&stopper) : &progressionNulle();
    if (prepare)
        prepare(ctx);
    AnalyserDossierXML(folder.endsWith(u'/') ? folder : folder + u'/', ctx);
    // A stopped export has ExportXMLEnCours false and gets no end line, which leaves its text
    // unfinished.
    if (run.etat.ExportXMLEnCours)
        doc.ecrireLigne(ligneFinXML());
    run.text = QString::fromUtf8(bytes);
    return run;
}

bool wellFormed(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // No network and no messages: the answer is only whether libxml2 built a document.
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool ok = doc != nullptr;
    xmlFreeDoc(doc);
    return ok;
}

// The text of every element with this tag, in document order.
QStringList elementTexts(const QString& text, const QString& tag)
{
    QStringList values;
    QXmlStreamReader r(text);
    while (!r.atEnd()) {
        // IncludeChildElements gives an element that holds markup its whole text; after a parse
        // error atEnd turns true and the texts found so far are returned.
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == tag)
            values << r.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return values;
}

// The lines of the `file` element whose name is `name`.
QStringList fileLines(const QString& text, const QString& name)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QStringList current;
    for (const QString& line : lines) {
        if (line == QStringLiteral("<file>"))
            current.clear();
        current << line;
        if (line == QStringLiteral("</file>") && current.contains("<name>" + name + "</name>"))
            return current;
    }
    return {};
}

OptionsExportXML allFamilies()
{
    OptionsExportXML o;
    // OptXMLVides keeps its default, so empty elements are left out.
    o.OptXMLOffice = o.OptXMLOO = o.OptXMLPDF = o.OptXMLIPTC = o.OptXMLXMP = true;
    return o;
}

class AnalyserTest : public ::testing::Test {
protected:
    // Files go under "R", so the root folder's name element reads R.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); root_ = dir_.path() + "/R"; QDir().mkpath(root_); }
    void file(const QString& relative, const QByteArray& bytes = "x")
    {
        ASSERT_TRUE(writeFile(root_ + '/' + relative, bytes));
    }
    QTemporaryDir dir_;
    QString root_;
    FakeReaders readers_;
};

TEST_F(AnalyserTest, IdsFollowDocumentOrderFoldersAfterFiles)
{
    file("f.txt");
    file("A/fa.txt");
    file("B/fb.txt");
    const ExportRun run = exportTree(root_, OptionsExportXML{}, &readers_);
    EXPECT_TRUE(wellFormed(run.text)) << run.text.toStdString();
    // Traced: R gets 1, its file f.txt 2, then A 3 with fa.txt 4, and B 5 with fb.txt 6. A
    // folder's files come before its sub-folders, and the root counts among the three folders.
    EXPECT_EQ(elementTexts(run.text, "id"), (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(elementTexts(run.text, "name"), (QStringList{"R", "f.txt", "A", "fa.txt", "B", "fb.txt"}));
    EXPECT_EQ(run.etat.CompteurIdXML, 6);
    EXPECT_EQ(run.etat.NbDossiersXML, 3);
    EXPECT_EQ(run.etat.NbFichiersXML, 3);
}

TEST_F(AnalyserTest, EmptyFolderGivesItsDirElementOnly)
{
    const ExportRun run = exportTree(root_, OptionsExportXML{}, &readers_);
    const QStringList lines = run.text.split("\r\n");
    // Every line ends with CRLF, so the split ends with an empty text at index 7.
    ASSERT_EQ(lines.size(), 8) << run.text.toStdString();
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
    EXPECT_EQ(lines[3], "<dir>");
    EXPECT_EQ(lines[4], "<id>1</id><name>R</name><fullname>" + root_ + "</fullname>");
    EXPECT_EQ(lines[5], "</dir>");
    EXPECT_EQ(lines[6], "</involume>");
    EXPECT_EQ(lines[7], "");
}

TEST_F(AnalyserTest, BlanksBecomePercentTwentyExceptInPdfNamesAndFolderLines)
{
    file("my docs/a b.txt");
    file("my docs/a b.pdf", "%PDF-1.4\n");
    const ExportRun run = exportTree(root_, OptionsExportXML{}, &readers_);
    const QStringList full = elementTexts(run.text, "fullname");
    EXPECT_TRUE(full.contains(root_ + "/my docs")) << full.join('|').toStdString();
    // A file's full name has its blanks as %20, while the folder's line and a PDF's full name keep
    // them.
    EXPECT_TRUE(full.contains(root_ + "/my%20docs/a%20b.txt"));
    EXPECT_TRUE(full.contains(root_ + "/my docs/a b.pdf"));
    EXPECT_TRUE(elementTexts(run.text, "name").contains("my docs"));
}

TEST_F(AnalyserTest, SparseFileOfThreeGibibytesHasItsTrueSize)
{
    QFile big(root_ + "/big.bin");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // resize makes a file of 3 << 30 = 3221225472 bytes without writing them; the size must come
    // out whole, beyond what 32 bits hold.
    ASSERT_TRUE(big.resize(qint64(3) << 30));
    big.close();
    const ExportRun run = exportTree(root_, OptionsExportXML{}, &readers_);
    EXPECT_EQ(elementTexts(run.text, "size"), QStringList{"3221225472"});
}

TEST_F(AnalyserTest, HostileTreeFinishesQuicklyWellFormedWithNamesReadBack)
{
    const QStringList names = {
        "a&b.txt", "x<y>z.txt", "q\"uote's.txt", "\u20ACuro.txt", "\u65E5\u672C\u8A9E.txt",
        "cr\rname.txt", "lf\nname.txt", "tab\tname.txt", "R&D folder"};
    for (const QString& n : names) {
        if (n.endsWith("folder"))
            ASSERT_TRUE(QDir().mkpath(root_ + '/' + n));
        else
            file(n);
    }
    file("R&D folder/inner.txt");
    // Control characters XML forbids, and bytes that are not UTF-8.
    const QByteArray base = QFile::encodeName(root_);
    for (const QByteArray& raw : {QByteArray("ctl\x01\x1b\x1f.txt"), QByteArray("bad\xff\xfe.bin")}) {
        const int fd = ::open((base + '/' + raw).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    ASSERT_EQ(::mkfifo((base + "/pipe").constData(), 0644), 0);
    ASSERT_EQ(::mkfifo((base + "/pipe.html").constData(), 0644), 0);
    // loop points at its own folder and up at the folder above: a walk that followed either would
    // never end or would leave the tree, which the 10-second limit below catches.
    ASSERT_EQ(::symlink(".", (base + "/loop").constData()), 0);
    ASSERT_EQ(::symlink("..", (base + "/R&D folder/up").constData()), 0);
    ASSERT_EQ(::symlink("missing", (base + "/dangling").constData()), 0);

    QElapsedTimer timer;
    timer.start();
    const ExportRun run = exportTree(root_, allFamilies(), &readers_);
    EXPECT_LT(timer.elapsed(), 10000);
    ASSERT_TRUE(wellFormed(run.text)) << run.text.toStdString();

    const QStringList read = elementTexts(run.text, "name");
    for (const QString& n : names)
        EXPECT_TRUE(read.contains(n)) << n.toStdString();
    // Each of the three control bytes becomes one blank.
    EXPECT_TRUE(read.contains("ctl   .txt")) << "forbidden characters are blanked";
    EXPECT_TRUE(read.contains("inner.txt"));
    // A FIFO and a dangling link are files of the folder: written, never opened.
    EXPECT_TRUE(read.contains("pipe"));
    EXPECT_TRUE(read.contains("dangling"));
    // The FIFO's size is 0, and the dangling link still gets its save date.
    EXPECT_EQ(fileLines(run.text, "pipe").filter("<size>0</size>").size(), 1);
    EXPECT_EQ(fileLines(run.text, "dangling").filter("<lastsave>").size(), 1);
    EXPECT_FALSE(read.contains("loop"));
    EXPECT_FALSE(read.contains("up"));
    // Only R and "R&D folder" count; neither link is walked as a folder.
    EXPECT_EQ(run.etat.NbDossiersXML, 2);
    EXPECT_TRUE(read.contains("pipe.html"));
    // Reading pipe.html would open a FIFO that has no writer, so the HTML reader must not be
    // called for it.
    EXPECT_FALSE(readers_.calls.contains("HTML pipe.html")) << readers_.calls.join('|').toStdString();
}

TEST_F(AnalyserTest, DotFoldersAreLeftOutButHiddenFilesAreWritten)
{
    file(".hidden.txt");
    file(".git/config");
    const ExportRun run = exportTree(root_, OptionsExportXML{}, &readers_);
    EXPECT_EQ(elementTexts(run.text, "name"), (QStringList{"R", ".hidden.txt"}));
    // The dot file gets the letter h, while .git is left out together with its file.
    EXPECT_TRUE(fileLines(run.text, ".hidden.txt").contains("<attributes>h</attributes>"));
}

TEST_F(AnalyserTest, ReadOnlyHiddenFileHasLettersInOrder)
{
    file(".ro.txt");
    ASSERT_TRUE(QFile::setPermissions(root_ + "/.ro.txt", QFile::ReadOwner));
    const ExportRun run = exportTree(root_, OptionsExportXML{}, &readers_);
    // Hidden comes before read-only in the letters.
    EXPECT_TRUE(fileLines(run.text, ".ro.txt").contains("<attributes>hr</attributes>"));
}

TEST_F(AnalyserTest, ExtensionLineAndEmptyElements)
{
    file("README");
    file("Notes.TxT");
    OptionsExportXML empty;
    empty.OptXMLVides = true;
    const ExportRun plain = exportTree(root_, OptionsExportXML{}, &readers_);
    const ExportRun withEmpty = exportTree(root_, empty, &readers_);
    EXPECT_TRUE(fileLines(plain.text, "Notes.TxT").contains("<extension>TxT</extension>"));
    for (const QString& line : fileLines(plain.text, "README"))
        EXPECT_FALSE(line.startsWith("<extension")) << line.toStdString();
    // With OptXMLVides, a name without a dot gets an empty extension element, and a file with no
    // attribute letters gets an empty attributes element.
    EXPECT_TRUE(fileLines(withEmpty.text, "README").contains("<extension/>"));
    EXPECT_TRUE(fileLines(withEmpty.text, "README").contains("<attributes/>"));
}

TEST_F(AnalyserTest, KindsGetTheirBlocksAsTheFamiliesSay)
{
    file("page.html");
    file("doc.sxw");
    file("report.pdf");
    file("photo.jpg");
    file("art.psd");
    OptionsExportXML xmpOnly;
    xmpOnly.OptXMLXMP = true;
    const ExportRun all = exportTree(root_, allFamilies(), &readers_);
    const ExportRun onlyXmp = exportTree(root_, xmpOnly, &readers_);
    ASSERT_TRUE(wellFormed(all.text));

    const QStringList pdf = fileLines(all.text, "report.pdf");
    const qsizetype pdfAt = pdf.indexOf("<pdf><version>1.4</version>");
    const qsizetype xmpAt = pdf.indexOf("<xmp>" + readers_.xmp + "</xmp>");
    EXPECT_GE(pdfAt, 0);
    // Within one file element, the PDF block comes first and the XMP block after it.
    EXPECT_GT(xmpAt, pdfAt) << "the XMP block follows the PDF block";
    EXPECT_TRUE(pdf.contains("<title>Report</title>"));

    EXPECT_TRUE(fileLines(all.text, "photo.jpg").contains("<iptc><city>Paris</city></iptc>"));
    EXPECT_TRUE(fileLines(all.text, "page.html").contains("<html><title>Page</title><creator>Ann</creator></html>"));
    const QStringList oo = fileLines(all.text, "doc.sxw");
    EXPECT_FALSE(oo.contains("<creation>")) << "OpenOffice files have no file-system dates";
    // The OpenOffice summary is written as the reader gave it, with its line break, inside
    // summary.
    EXPECT_TRUE(all.text.contains("<summary><title>Doc</title>\r\n</summary>"));

    // JPEG with IPTC off and XMP on: no datetime, no iptc, no xmp.
    const QStringList jpg = fileLines(onlyXmp.text, "photo.jpg");
    // With IPTC off, the JPEG gets no IPTC block, no XMP block and no datetime line even though
    // XMP is on, while the PSD still gets its XMP block.
    for (const QString& line : jpg) {
        EXPECT_FALSE(line.startsWith("<datetime") || line.startsWith("<iptc") || line.startsWith("<xmp"))
            << line.toStdString();
    }
    EXPECT_TRUE(fileLines(onlyXmp.text, "art.psd").contains("<xmp>" + readers_.xmp + "</xmp>"));
    EXPECT_TRUE(fileLines(onlyXmp.text, "page.html").filter("<datetime>").isEmpty());
}

// Every kind of the table that has a reader gets its file read and its block
// written, with the reader that follows its own, when every family is on.
TEST_F(AnalyserTest, EveryKindOfTheTableIsReadAndWritten)
{
    std::vector<std::pair<const DescripteurGenre*, QString>> fichiers;
    for (const DescripteurGenre& d : descripteursGenres()) {
        if (d.lire == nullptr)
            continue;
        // The kind's number keeps names apart where two kinds share a first extension; the
        // extension itself is lower-cased.
        const QString nom = QStringLiteral("k%1.%2")
                                .arg(static_cast<int>(d.genre))
                                .arg(QString::fromLatin1(d.extensions.front()).toLower());
        file(nom);
        fichiers.emplace_back(&d, nom);
    }
    ASSERT_FALSE(fichiers.empty());
    const ExportRun run = exportTree(root_, allFamilies(), &readers_);
    ASSERT_TRUE(wellFormed(run.text));
    // Copied now, because the next export adds its own calls to readers_.calls.
    const QStringList lectures = readers_.calls;
    // With no family on, the same files get their file-system facts only.
    const QString sansFamille = exportTree(root_, OptionsExportXML(), &readers_).text;
    for (const auto& [d, nom] : fichiers) {
        const QRegularExpression fichier(" " + QRegularExpression::escape(nom) + "$");
        // A kind with a following reader is read twice, by its own reader and by the follower; any
        // other kind is read once.
        EXPECT_EQ(lectures.filter(fichier).size(), d->suivi == ReaderKind::None ? 1 : 2) << nom.toStdString();
        // Each file must gain something from its reader compared with the export that has no
        // family on.
        EXPECT_NE(fileLines(run.text, nom), fileLines(sansFamille, nom)) << nom.toStdString();
    }
}

TEST_F(AnalyserTest, MalformedXmpPacketIsWrittenEscaped)
{
    file("art.eps");
    // Unclosed tags and an undeclared entity: the export must escape the packet, so the document
    // stays well-formed and the text read back equals the packet.
    readers_.xmp = QStringLiteral("<rdf:RDF><b>unclosed &nbsp;");
    OptionsExportXML o;
    o.OptXMLXMP = true;
    const ExportRun run = exportTree(root_, o, &readers_);
    EXPECT_TRUE(wellFormed(run.text)) << run.text.toStdString();
    EXPECT_EQ(elementTexts(run.text, "xmp"), QStringList{readers_.xmp});
}

TEST_F(AnalyserTest, OleFilesGetTheirPropertySetsAndEveryFileIsReleased)
{
    file("letter.doc");
    file("plain.txt");
    file("page.htm");
    FakePropertyComponent ole;
    FakePropertyFile props;
    props.title = QStringLiteral("Letter & Co");
    props.application = QStringLiteral("Microsoft Word");
    props.totalEditMinutes = 125;
    props.lastSaved = QDateTime(QDate(2003, 4, 5), QTime(6, 7, 8), Qt::UTC);
    props.user = {{QStringLiteral("Client"), UserValue::fromText(QStringLiteral(" ACME\u2013X "))}};
    // The fake component knows only letter.doc, by its full path.
    ole.files[root_ + "/letter.doc"] = props;
    OptionsExportXML o;
    o.OptXMLOffice = true;
    const ExportRun run = exportTree(root_, o, &readers_, &ole);
    ASSERT_TRUE(wellFormed(run.text)) << run.text.toStdString();

    const QStringList doc = fileLines(run.text, "letter.doc");
    EXPECT_TRUE(doc.contains("<lastsave>2003/04/05 06:07:08</lastsave>"));
    // 125 minutes is written as hours and minutes: 02:05.
    EXPECT_TRUE(doc.contains("<totaledit>02:05</totaledit>"));
    EXPECT_TRUE(doc.filter(QRegularExpression("^<creation>\\d+/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d</creation>$")).size() == 1)
        << "a missing creation date falls back to the file system's, with seconds";
    // The application is shortened to Word, the title's ampersand is escaped, and the user value
    // is trimmed with its dash written as a hyphen.
    EXPECT_TRUE(doc.contains("<summary><application>Word</application><title>Letter &amp; Co</title>"
                             "<userprop><nameprop>Client</nameprop><valueprop>ACME-X</valueprop></userprop></summary>"));

    // The component cannot open the text file: file-system dates without seconds, no summary.
    const QStringList txt = fileLines(run.text, "plain.txt");
    EXPECT_EQ(txt.filter(QRegularExpression("^<creation>\\d+/\\d\\d/\\d\\d \\d\\d:\\d\\d</creation>$")).size(), 1);
    EXPECT_TRUE(txt.filter("<summary>").isEmpty());

    EXPECT_EQ(ole.calls.filter(QRegularExpression("^OpenFile .*letter.doc 65552$")).size(), 1)
        << ole.calls.join('\n').toStdString();
    // letter.doc and plain.txt go to the component; page.htm does not.
    EXPECT_EQ(ole.calls.filter("OpenFile").size(), 2) << "the HTML page does not go to the component";
    // At least five releases, so every file's release is included.
    EXPECT_GE(ole.calls.count("ReleaseFile"), 3 + 2) << "released after every file, HTML included";
}

TEST_F(AnalyserTest, StopInADeepFolderLeavesEveryEnclosingDirOpen)
{
    file("A/B/f1.txt");
    file("A/B/f2.txt");
    file("A/B/f3.txt");
    // Yields: entering R, after A, entering A, after B, entering B, after f1.
    const ExportRun run = exportTree(root_, OptionsExportXML{}, &readers_, nullptr, 6);
    EXPECT_FALSE(run.etat.ExportXMLEnCours);
    EXPECT_EQ(run.text.count("<dir>"), 3);
    EXPECT_EQ(run.text.count("</dir>"), 0);
    EXPECT_TRUE(run.text.endsWith("</file>\r\n")) << run.text.toStdString();
    // Closing the three dirs and the volume lets the reader reach the end, where f1.txt is the
    // last name.
    EXPECT_EQ(elementTexts(run.text + "</dir></dir></dir></involume>", "name").last(), "f1.txt");
    EXPECT_FALSE(wellFormed(run.text));
}

TEST_F(AnalyserTest, RootFolderIsNamedSlash)
{
    // Only the folder line is looked at: the stop right after entering "/" keeps the walk short.
    const ExportRun run = exportTree("/", OptionsExportXML{}, &readers_, nullptr, 2);
    EXPECT_TRUE(run.text.contains("<id>1</id><name>/</name><fullname>/</fullname>")) << run.text.left(400).toStdString();
}

} // namespace

// The last access written is the one the folder listing saw, not the read
// that the export itself makes to take the page's metadata.
TEST_F(AnalyserTest, LastAccessIsTheOneBeforeTheExportReadTheFile)
{
    file("page.html", "<html><head><title>Old page</title></head><body></body></html>\r\n");
    const QByteArray path = QFile::encodeName(root_ + "/page.html");
    // Accessed in 2001, written in 2002: any read now moves the access time.
    struct timespec times[2] = {{978343200, 0}, {1009879200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    OptionsExportXML o;
    o.OptXMLOffice = true;
    // The program's own readers, so the page is really opened and its title read.
    const ExportRun run = exportTree(root_, o, &lecteursProgramme());
    const QStringList lines = fileLines(run.text, "page.html");
    ASSERT_TRUE(lines.contains("<html><title>Old page</title></html>")) << run.text.toStdString();
    const QStringList access = lines.filter("<lastaccess>");
    ASSERT_EQ(access.size(), 1) << run.text.toStdString();
    // The access written is the 2001 one the listing saw, not the one the page's read set.
    EXPECT_TRUE(access[0].contains("2001")) << access[0].toStdString();
}

namespace {

// A folder whose one file the file system keeps compressed and encrypted.
class CompressedFolder : public folderenum::FolderSource {
public:
    // The listing ignores the path and always gives the same single entry, with no real file
    // behind it.
    folderenum::FolderListing list(const QString&) const override
    {
        folderenum::FolderListing l;
        l.ok = true;
        folderenum::FolderEntry e;
        e.name = QStringLiteral("packed.bin");
        e.nameBytes = "packed.bin";
        e.isRegularFile = true;
        e.isCompressed = true;
        e.isEncrypted = true;
        e.isReadOnly = true;
        e.modified = e.created = QDateTime(QDate(2004, 1, 2), QTime(3, 4), Qt::UTC);
        l.entries << e;
        return l;
    }
};

// Comments held in memory, by path.
class StoredComments : public namedstreams::StreamStore {
public:
    // Comments are kept by full path, and only the Comments stream is answered.
    QHash<QString, QByteArray> comments;
    namedstreams::ReadResult read(const QString& path, const QString& stream) const override
    {
        if (stream != QStringLiteral("Comments") || !comments.contains(path))
            return {};
        return {namedstreams::ReadStatus::Ok, comments.value(path)};
    }
    namedstreams::WriteStatus write(const QString&, const QString&, const QByteArray&) override
    {
        return namedstreams::WriteStatus::Failed;
    }
    bool empty(const QString&, const QString&) override { return true; }
};

// No header and no end line are written, so the text is a fragment meant for fileLines only. Empty
// elements are on and SystemeNT is set, so attribute letters and empty elements appear.
QString exportWith(const QString& folder, const folderenum::FolderSource& folders, namedstreams::StreamStore& streams,
                   LecteursMetadonnees& readers)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    DocumentExportXML doc(buffer);
    EtatExportXML etat;
    etat.ModeLigneCommande = true;
    etat.ExportXMLEnCours = true;
    ContexteAnalyseXML ctx;
    ctx.document = &doc;
    ctx.etat = &etat;
    ctx.options.OptXMLVides = true;
    ctx.SystemeNT = true;
    ctx.dossiers = &folders;
    ctx.flux = &streams;
    ctx.lecteurs = &readers;
    ctx.progression = &progressionNulle();
    AnalyserDossierXML(folder + u'/', ctx);
    return QString::fromUtf8(bytes);
}

} // namespace

TEST_F(AnalyserTest, CompressedAndEncryptedFilesGetTheirLetters)
{
    CompressedFolder folders;
    StoredComments streams;
    const QString text = exportWith(root_, folders, streams, readers_);
    // The letters are compressed, encrypted, then read-only, in that order.
    EXPECT_TRUE(fileLines(text, "packed.bin").contains("<attributes>cer</attributes>")) << text.toStdString();
}

// The empty comments element stands for comments that could not be read;
// comments that were read but hold no character write nothing.
TEST_F(AnalyserTest, EmptyCommentsElementOnlyWhenNothingCouldBeRead)
{
    file("none.txt");
    file("odd.txt");
    file("said.txt");
    StoredComments streams;
    // One byte holds no character, so nothing is written for it; four bytes give "hi"; a file with
    // no stream gets the empty element.
    streams.comments.insert(root_ + "/odd.txt", QByteArray("A", 1));
    streams.comments.insert(root_ + "/said.txt", QByteArray("h\0i\0", 4));
    const QString text = exportWith(root_, folderenum::systemFolders(), streams, readers_);
    EXPECT_EQ(fileLines(text, "none.txt").filter("maccomments"), QStringList{"<maccomments/>"}) << text.toStdString();
    EXPECT_EQ(fileLines(text, "odd.txt").filter("maccomments"), QStringList()) << text.toStdString();
    EXPECT_EQ(fileLines(text, "said.txt").filter("maccomments"), QStringList{"<maccomments>hi</maccomments>"});
}

// The export chooses readers as the scan does, by the extension upper-cased
// letter by letter (a dotless i becomes I, as in the extension lists).
TEST_F(AnalyserTest, ReaderChoiceIsTheScansOne)
{
    // The extension holds a dotless i; upper-cased it becomes INDD, a kind read by the XMP reader.
    const QString dotless = QString::fromUtf8("x.\xC4\xB1nDD");
    file(dotless);
    file("y.InDd");
    file("z.PDF");
    const ExportRun run = exportTree(root_, allFamilies(), &readers_);
    EXPECT_TRUE(readers_.calls.contains("XMP " + dotless)) << readers_.calls.join('|').toStdString();
    EXPECT_TRUE(readers_.calls.contains("XMP y.InDd"));
    EXPECT_TRUE(readers_.calls.contains("PDF z.PDF"));
    // For each name, whether it was read at all must match whether descripteurDuNom gives it a
    // kind.
    for (const char* nom : {"x.ınDD", "y.InDd", "z.PDF"})
        EXPECT_EQ(descripteurDuNom(QString::fromUtf8(nom)).genre == ReaderKind::None,
                  !readers_.calls.join('|').contains(QString::fromUtf8(nom)))
            << nom;
}

// Names that are not UTF-8 reach their files through their bytes: the page is
// read, the document's property sets too, and the folder is walked.
TEST_F(AnalyserTest, NamesThatAreNotUtf8AreReadThroughTheirBytes)
{
    const QByteArray base = QFile::encodeName(root_);
    // Written through open with the bytes as they are, since a QString path could not name these
    // files.
    const auto ecrireOctets = [](const QByteArray& path, const QByteArray& bytes) {
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::close(fd);
        return ok;
    };
    ASSERT_TRUE(ecrireOctets(base + "/caf\xe9.html", "<html><head><title>Menu</title></head><body></body></html>\r\n"));
    ASSERT_TRUE(ecrireOctets(base + "/r\xe9sum\xe9.doc",
                             testsupport::readFile(testsupport::fixturePath("ole/writer-long-comment.doc"))));
    ASSERT_EQ(::mkdir((base + "/Ann\xe9" "e 2003").constData(), 0755), 0);
    ASSERT_TRUE(ecrireOctets(base + "/Ann\xe9" "e 2003/inner.txt", "x"));

    OptionsExportXML o;
    o.OptXMLOffice = true;
    const auto composant = createCompoundPropertyComponent();
    const ExportRun run = exportTree(root_, o, &lecteursProgramme(), composant.get());
    ASSERT_TRUE(wellFormed(run.text)) << run.text.toStdString();
    const QString cafe = QStringLiteral("caf\uFFFD.html");
    // The byte that is not UTF-8 shows as U+FFFD, yet the page behind it is read.
    EXPECT_TRUE(fileLines(run.text, cafe).contains("<html><title>Menu</title></html>")) << run.text.toStdString();
    EXPECT_EQ(fileLines(run.text, QStringLiteral("r\uFFFDsum\uFFFD.doc")).filter("<summary>").size(), 1)
        << run.text.toStdString();
    EXPECT_TRUE(elementTexts(run.text, "name").contains("inner.txt")) << run.text.toStdString();
    EXPECT_TRUE(elementTexts(run.text, "name").contains(QStringLiteral("Ann\uFFFDe 2003")));
    // R and the folder whose name is not UTF-8.
    EXPECT_EQ(run.etat.NbDossiersXML, 2);
}

// The shared tree of difficult names: every file is its own element, named as
// it is shown (U+FFFD where a byte is not UTF-8, never cut short into another
// name) with the size of the file its bytes name; the folder whose name is not
// UTF-8 is walked with its sub-folder.
TEST_F(AnalyserTest, EachDifficultNameIsItsOwnFileElement)
{
    const QByteArray base = QFile::encodeName(root_);
    ASSERT_TRUE(testsupport::makeDifficultNamesTree(base));
    OptionsExportXML o;
    o.OptXMLOffice = true;
    const auto composant = createCompoundPropertyComponent();
    const ExportRun run = exportTree(root_, o, &lecteursProgramme(), composant.get());
    ASSERT_TRUE(wellFormed(run.text)) << run.text.toStdString();
    // (name, size) of every file element of the top folder.
    QList<QPair<QString, QString>> fichiers;
    QXmlStreamReader r(run.text);
    // The depth counts open dir elements; only elements inside the top folder, at depth 1, are
    // collected.
    int profondeur = 0;
    QString nom, taille;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"dir")
            ++profondeur;
        if (r.isEndElement() && r.name() == u"dir")
            --profondeur;
        if (profondeur != 1)
            continue;
        if (r.isStartElement() && r.name() == u"file") {
            // clear makes nom null again, so only the file's first name element is taken.
            nom.clear();
            taille.clear();
        } else if (r.isStartElement() && r.name() == u"name" && nom.isNull())
            nom = r.readElementText();
        else if (r.isStartElement() && r.name() == u"size")
            taille = r.readElementText();
        else if (r.isEndElement() && r.name() == u"file")
            fichiers.append({nom, taille});
    }
    std::sort(fichiers.begin(), fichiers.end());
    const QString fffd(QChar(QChar::ReplacementCharacter));
    // Each file holds its own name, so its size is the name's byte count; two names shown alike
    // are told apart by their sizes.
    QList<QPair<QString, QString>> attendus{{"caf", "3"}, {"caf" + fffd, "4"}, {"caf" + fffd, "6"},
                                            {"ann" + fffd, "4"}, {"line\nfeed", "9"}};
    std::sort(attendus.begin(), attendus.end());
    EXPECT_EQ(fichiers, attendus) << run.text.toStdString();
    EXPECT_TRUE(elementTexts(run.text, "name").contains("Ann" + fffd + "e"));
    EXPECT_TRUE(elementTexts(run.text, "name").contains("in-sub"));
    // The three folders are R, the inner folder and its sub; the 11 files are five at the top,
    // five in the inner folder, and in-sub.
    EXPECT_EQ(run.etat.NbDossiersXML, 3);
    EXPECT_EQ(run.etat.NbFichiersXML, 11);
    // Removed by their bytes, since QTemporaryDir cannot remove these names.
    testsupport::removeBytePath(base + '/' + testsupport::kNonUtf8Folder);
    for (const QByteArray& n : testsupport::difficultNames())
        testsupport::removeBytePath(base + '/' + n);
}

// A file that two readers read (an image's IPTC and XMP, a PDF's dictionary
// and XMP) and that reads short is told once, whether the files are read by
// the writing thread alone or ahead by workers.
TEST_F(AnalyserTest, AShortReadIsToldOncePerFile)
{
    file("a.jpg", testsupport::readFile(testsupport::fixturePath(QStringLiteral("readers/iptc/keywords.jpg"))));
    file("b.pdf", testsupport::readFile(testsupport::fixturePath(QStringLiteral("readers/pdf/one-line-trailer.pdf"))));
    file("c.htm", "<html><head><title>Page</title></head></html>");
    file("d.txt", "no reader");
    ShortReaders readers;
    // With one thread the files are read as they are written; with three, workers read ahead. Both
    // must tell each file once.
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        QStringList told;
        const ExportRun run = exportTree(root_, allFamilies(), &readers, nullptr, 0, [&](ContexteAnalyseXML& ctx) {
            ctx.threadsLecture = threads;
            ctx.onShortRead = [&told](const QString& path) { told << path; };
        });
        EXPECT_TRUE(wellFormed(run.text));
        EXPECT_TRUE(run.text.contains(QStringLiteral("Paris"))) << "the bytes that arrived are read";
        // d.txt has no reader, so it is never read and never told; the order is that of the walk.
        EXPECT_EQ(told.join(u'|').toStdString(),
                  (QStringList{root_ + "/a.jpg", root_ + "/b.pdf", root_ + "/c.htm"}).join(u'|').toStdString());
    }
}
