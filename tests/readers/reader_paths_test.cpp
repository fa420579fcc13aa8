// The readers over a file at a path: what they load and what they refuse.
#include "readers/html_reader.h"
#include "readers/iptc_reader.h"
#include "readers/openoffice_reader.h"
#include "readers/pdf_reader.h"
#include "readers/reader_file.h"
#include "readers/xmp_reader.h"

#include "group_description.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Everything the readers wrote into the record.
QString describeRecord(const MetadonneesFichier& m)
{
    // The fields of every group go in, the PDF ones too, so a reader that writes anywhere in the
    // record shows up in the description.
    QStringList parts = {m.Pdf.VersionPDF, m.Pdf.AuteurPDF, m.Pdf.ValeursPDF.Title, m.Pdf.ValeursPDF.Pages,
                         groupdesc::describe(m.OpenOffice.ValeursOpenOffice), m.OpenOffice.XmlOpenOffice,
                         m.OpenOffice.XmlOpenOfficeDates, groupdesc::describe(m.Iptc.ValeursIPTC), m.Iptc.XmlIPTC,
                         groupdesc::describe(m.Html.ValeursHTML), m.Html.XmlHTML, m.Html.TitrePage,
                         groupdesc::describe(m.Xmp.ValeursXMP), m.Xmp.PaquetXMP};
    // The found flags count as output as well, so a reader that only marks something as found
    // still leaves a non-empty description.
    if (m.Iptc.datasetsFound)
        parts << QStringLiteral("iptc");
    if (m.Xmp.XMPTrouve)
        parts << QStringLiteral("xmp");
    // Empty fields are dropped before the join, so a record no reader wrote describes as an empty
    // string, which the tests compare with QString(); fields "A", "" and "B" give "A|B".
    parts.removeAll(QString());
    return parts.join(QLatin1Char('|'));
}

// Runs every reader on the path and describes everything it wrote.
QString readAll(const QString& path, const ReaderContext& ctx)
{
    MetadonneesFichier m;
    // All four readers write into the same record m, so each adds to what the earlier ones left;
    // the PDF reader is not among them.
    for (LecteurMeta lire : {LireMetaOpenOffice, LireMetaIPTC, LireMetaHTML, LireMetaXMP})
        runReaderOnFile(path, lire, m, ctx);
    return describeRecord(m);
}

} // namespace

TEST(ReaderPaths, SpecialFilesGiveNothingAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Counts the calls to onShortRead; the last check allows none for pipes, /dev/zero, a missing
    // path or a directory.
    int shortReads = 0;
    ReaderContext ctx;
    ctx.onShortRead = [&](const QString&) { ++shortReads; };
    for (const char* name : {"pipe.jpg", "pipe.sxw", "pipe.html", "pipe.psd"}) {
        const QString path = dir.filePath(QLatin1StringView(name));
        // A FIFO with mode 0600; if it cannot be made, the test stops here rather than reading a
        // path that does not exist.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // A FIFO without a writer must not block the reader.
        EXPECT_EQ(readAll(path, ctx), QString()) << name;
    }
    for (const char* name : {"zero.jpg", "zero.sxw", "zero.htm", "zero.eps"}) {
        const QString path = dir.filePath(QLatin1StringView(name));
        // A link to /dev/zero, a device whose reads return zero bytes without end; every reader
        // must still give an empty description.
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        EXPECT_EQ(readAll(path, ctx), QString()) << name;
    }
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("missing.jpg")), ctx), QString());
    // The directory itself is passed as the path: a directory, not a file, must also give nothing.
    EXPECT_EQ(readAll(dir.path(), ctx), QString());
    EXPECT_EQ(shortReads, 0);
}

TEST(ReaderPaths, UnreadableFilesStillGetEmptyElements)
{
    // As for a file without metadata: the IPTC and HTML readers write their
    // empty elements, and nothing counts as found.
    ReaderContext ctx;
    // With empty elements asked for, the IPTC and HTML readers must write them even though the
    // file cannot be opened.
    ctx.OptXMLVides = true;
    MetadonneesFichier m;
    // The parent directory does not exist, so the open fails before any byte is read.
    runReaderOnFile(QStringLiteral("/nonexistent/a.jpg"), LireMetaIPTC, m, ctx);
    EXPECT_FALSE(m.Iptc.datasetsFound);
    EXPECT_TRUE(m.Iptc.XmlIPTC.startsWith(QStringLiteral("<objectname/>")));
    // The same record m is reused; only the start of XmlHTML is checked for the HTML reader.
    runReaderOnFile(QStringLiteral("/nonexistent/a.htm"), LireMetaHTML, m, ctx);
    EXPECT_TRUE(m.Html.XmlHTML.startsWith(QStringLiteral("<title/><dc.title/>")));
}

TEST(ReaderPaths, FilesAreReadWhole)
{
    ReaderContext ctx;
    MetadonneesFichier m;
    runReaderOnFile(testsupport::fixturePath(QStringLiteral("readers/iptc/keywords.jpg")), LireMetaIPTC, m, ctx);
    EXPECT_TRUE(m.Iptc.datasetsFound);
    runReaderOnFile(testsupport::fixturePath(QStringLiteral("readers/openoffice/meta-stored.sxw")), LireMetaOpenOffice, m,
                ctx);
    runReaderOnFile(testsupport::fixturePath(QStringLiteral("readers/html/lf-lines.html")), LireMetaHTML, m, ctx);
    runReaderOnFile(testsupport::fixturePath(QStringLiteral("readers/xmp/near-end.eps")), LireMetaXMP, m, ctx);
    // All four readers ran into one record, so these checks also show that each value landed in
    // its own group.
    EXPECT_EQ(m.Iptc.ValeursIPTC.City, QStringLiteral("Paris"));
    EXPECT_EQ(m.OpenOffice.ValeursOpenOffice.Creator, QStringLiteral("Bob Stone"));
    EXPECT_EQ(m.Html.TitrePage, QStringLiteral("One line"));
    EXPECT_EQ(m.Xmp.ValeursXMP.Producer, QStringLiteral("gs"));
}

// A file whose bytes stop short of the size it was opened with: each reader
// reads the bytes that arrived, as from memory, and the short read is told
// once, naming the file.
TEST(ReaderPaths, AShortReadIsToldOnceAndTheBytesThatArrivedAreRead)
{
    struct KindCase {
        const char* fixture;
        LecteurMeta lire;
        const char* found;
    };
    // Each case pairs a fixture with its reader entry and a text the record must contain after a
    // short read.
    const KindCase cases[] = {
        {"readers/pdf/one-line-trailer.pdf", LireMetaPDF, "Quarterly (final) report"},
        {"readers/iptc/keywords.jpg", LireMetaIPTC, "Paris"},
        {"readers/openoffice/meta-stored.sxw", LireMetaOpenOffice, "Bob Stone"},
        {"readers/html/lf-lines.html", LireMetaHTML, "One line"},
        {"readers/xmp/near-end.eps", LireMetaXMP, "gs"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString path = testsupport::fixturePath(QLatin1StringView(c.fixture));
        const QByteArray bytes = testsupport::readFile(path);
        ASSERT_FALSE(bytes.isEmpty());
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        FileByteSource file;
        // The declared size is 100 bytes past the real length, so a 500-byte fixture is opened as
        // 600 and the reads stop short of that size.
        file.adopt(fd, bytes.size() + 100);
        QStringList told;
        ReaderContext ctx;
        ctx.onShortRead = [&told](const QString& p) { told << p; };
        MetadonneesFichier fromFile;
        // Both records are cleared the same way, so their descriptions can only differ by what the
        // readers wrote.
        fromFile.clearForScan();
        runReaderOnOpened(&file, path, c.lire, fromFile, ctx);
        MetadonneesFichier fromBytes;
        fromBytes.clearForScan();
        // The same bytes read from memory with a default context are the reference that the short
        // file read must match.
        runReaderOnBytes(bytes, c.lire, fromBytes, ReaderContext());
        EXPECT_EQ(told, QStringList{path});
        EXPECT_EQ(describeRecord(fromFile), describeRecord(fromBytes));
        // Also fails if both descriptions are equal only because both are empty.
        EXPECT_TRUE(describeRecord(fromFile).contains(QString::fromUtf8(c.found)));
    }
}
