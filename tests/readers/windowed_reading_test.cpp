// Every reader gives the same record whether it looks at the bytes in one
// buffer, through windows of any size, from the file, or from a file whose
// bytes stop short of its size (then as from the bytes that arrived).
#include "readers/html_reader.h"
#include "readers/iptc_reader.h"
#include "readers/openoffice_reader.h"
#include "readers/pdf_reader.h"
#include "readers/reader_file.h"
#include "readers/xmp_reader.h"

#include "fakes/test_byte_sources.h"
#include "group_description.h"
#include "pdf_group_reading.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

enum class Reader { Pdf, Iptc, OpenOffice, Xmp, Html };

const char* readerName(Reader r)
{
    switch (r) {
    case Reader::Pdf: return "pdf";
    case Reader::Iptc: return "iptc";
    case Reader::OpenOffice: return "openoffice";
    case Reader::Xmp: return "xmp";
    case Reader::Html: return "html";
    }
    return "";
}

// A failed case names its reader, not the bytes of its value.
void PrintTo(Reader r, std::ostream* os)
{
    *os << readerName(r);
}

QString joined(const std::array<QString, 4>& texts)
{
    return QStringList(texts.begin(), texts.end()).join(u'|');
}

// Everything a reader wrote into the record.
QString describeRecord(const MetadonneesFichier& m)
{
    const GroupePDF& p = m.Pdf;
    const QStringList pdf = {p.ChiffrePDF ? QStringLiteral("encrypted") : QString(), p.VersionPDF, p.AuteurPDF,
                             p.ValeursPDF.CreationDate, p.ValeursPDF.ModDate, p.ValeursPDF.Creator,
                             p.ValeursPDF.Producer, p.ValeursPDF.Title, p.ValeursPDF.Subject, p.ValeursPDF.Keywords,
                             p.ValeursPDF.Pages};
    QStringList parts = {pdf.join(u'|'),
                         groupdesc::describe(m.Iptc.ValeursIPTC),
                         m.Iptc.XmlIPTC,
                         m.Iptc.datasetsFound ? QStringLiteral("iptc found") : QString(),
                         groupdesc::describe(m.OpenOffice.ValeursOpenOffice),
                         m.OpenOffice.XmlOpenOffice,
                         m.OpenOffice.XmlOpenOfficeDates,
                         joined(m.OpenOffice.NomsUtilisateurOpenOffice),
                         joined(m.OpenOffice.ValeursUtilisateurOpenOffice),
                         groupdesc::describe(m.Xmp.ValeursXMP),
                         m.Xmp.PaquetXMP,
                         m.Xmp.TamponXMP,
                         m.Xmp.XMPTrouve ? QStringLiteral("xmp found") : QString(),
                         groupdesc::describe(m.Html.ValeursHTML),
                         m.Html.XmlHTML,
                         m.Html.TitrePage};
    return parts.join(QStringLiteral("\n--\n"));
}

ReaderContext contextFor(qsizetype window, bool emptyElements)
{
    ReaderContext ctx;
    ctx.tailleLecture = window;
    ctx.OptXMLVides = emptyElements;
    ctx.OptAccentsMac = emptyElements;
    return ctx;
}

LecteurMeta entryOf(Reader r)
{
    switch (r) {
    case Reader::Pdf: return LireMetaPDF;
    case Reader::Iptc: return LireMetaIPTC;
    case Reader::OpenOffice: return LireMetaOpenOffice;
    case Reader::Xmp: return LireMetaXMP;
    case Reader::Html: return LireMetaHTML;
    }
    return nullptr;
}

// The reader over a byte source, or over the file at a path.
QString readSource(Reader r, ByteSource& source, const ReaderContext& ctx)
{
    MetadonneesFichier m;
    m.clearForScan();
    entryOf(r)(source, m, ctx);
    return describeRecord(m);
}

QString readBuffer(Reader r, const QByteArray& bytes, const ReaderContext& ctx)
{
    MemoryByteSource source(bytes);
    return readSource(r, source, ctx);
}

QString readPath(Reader r, const QString& path, const ReaderContext& ctx)
{
    MetadonneesFichier m;
    m.clearForScan();
    runReaderOnFile(path, entryOf(r), m, ctx);
    return describeRecord(m);
}

// Every fixture of the readers (the fuzz targets' seeds), and each of them
// again behind and before filler long enough to move the default window.
struct Sample {
    QString name;
    QByteArray bytes;
};

QList<Sample> samples()
{
    QList<Sample> out;
    const QByteArray filler = QByteArray("0123456789 filler text of no meaning\n").repeated(9000);
    for (const char* kind : {"pdf", "iptc", "openoffice", "xmp", "html"}) {
        QDir dir(testsupport::fixturePath(QStringLiteral("readers/") + QLatin1StringView(kind)));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            const QByteArray bytes = testsupport::readFile(dir.filePath(name));
            const QString id = QLatin1StringView(kind) + u'/' + name;
            out.append({id, bytes});
            out.append({id + QStringLiteral(" + filler"), bytes + filler});
            out.append({QStringLiteral("filler + ") + id, bytes.left(2) + filler + bytes});
        }
    }
    return out;
}

class WindowedReading : public ::testing::TestWithParam<Reader> {};

TEST_P(WindowedReading, GivesTheSameRecordWholeThroughWindowsAndFromTheFile)
{
    const Reader r = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<Sample> all = samples();
    ASSERT_GT(all.size(), 100);
    int nonEmpty = 0;
    for (const Sample& s : all) {
        for (const bool emptyElements : {false, true}) {
            // The default window holds every fixture whole: the bytes are
            // looked at in place, as one buffer.
            const QString whole = readBuffer(r, s.bytes, contextFor(kFenetreLecture * 64, emptyElements));
            if (whole != readBuffer(r, {}, contextFor(kFenetreLecture, emptyElements)))
                ++nonEmpty;
            for (const qsizetype window : {qsizetype(1), qsizetype(64), qsizetype(97), qsizetype(1000), qsizetype(4096)}) {
                EXPECT_EQ(readBuffer(r, s.bytes, contextFor(window, emptyElements)), whole)
                    << readerName(r) << " " << s.name.toStdString() << " window " << window;
            }
            const QString path = dir.filePath(QStringLiteral("sample"));
            ASSERT_TRUE(testsupport::writeFile(path, s.bytes));
            EXPECT_EQ(readPath(r, path, contextFor(kFenetreLecture, emptyElements)), whole)
                << readerName(r) << " " << s.name.toStdString() << " from the file";
        }
    }
    // The fixtures of each reader give it something to find.
    EXPECT_GT(nonEmpty, 10) << readerName(r);
}

TEST_P(WindowedReading, AFileCutShortGivesWhatTheBytesThatArrivedGive)
{
    const Reader r = GetParam();
    for (const Sample& s : samples()) {
        for (const qsizetype arrived : {s.bytes.size() / 2, s.bytes.size() - 1, qsizetype(7)}) {
            if (arrived <= 0 || arrived >= s.bytes.size())
                continue;
            const QByteArray prefix = s.bytes.left(arrived);
            for (const qsizetype window : {qsizetype(64), kFenetreLecture}) {
                const ReaderContext ctx = contextFor(window, true);
                // As a file found short when it is opened: its last byte is
                // asked for first.
                CutShortSource source(s.bytes, arrived);
                char last = 0;
                EXPECT_EQ(source.readAt(source.size() - 1, &last, 1), 0);
                EXPECT_EQ(readSource(r, source, ctx), readBuffer(r, prefix, ctx))
                    << readerName(r) << " " << s.name.toStdString() << " arrived " << arrived << " window " << window;
                EXPECT_TRUE(source.readShort());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryReader, WindowedReading,
                         ::testing::Values(Reader::Pdf, Reader::Iptc, Reader::OpenOffice, Reader::Xmp, Reader::Html),
                         [](const ::testing::TestParamInfo<Reader>& reader) {
                             return std::string(readerName(reader.param));
                         });

} // namespace

// A PDF file's information is near its start and its table at its end: the
// reader reads those pieces, never the bytes between.
TEST(WindowedReading, APdfReaderReadsOnlyThePiecesItNeeds)
{
    const QByteArray head = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                            "2 0 obj\n<< /Type /Pages /Count 3 >>\nendobj\n"
                            "3 0 obj\n<< /Title (Far apart) >>\nendobj\n";
    const std::int64_t size = std::int64_t(900) << 20;
    QByteArray tail = "xref\n0 4\n0000000000 65535 f \n0000000009 00000 n \n0000000058 00000 n \n"
                      "0000000101 00000 n \ntrailer\n<< /Size 4 /Root 1 0 R /Info 3 0 R >>\nstartxref\n";
    // The table starts the tail; the offset after "startxref" takes 9 digits.
    const std::int64_t xref = size - (tail.size() + 9 + 7);
    tail += QByteArray::number(xref) + "\n%%EOF\n";
    ASSERT_EQ(size - tail.size(), xref);
    SparseSource source(head, tail, size);
    GroupePDF pdf;
    lirePDF(source, pdf, ReaderContext{});
    EXPECT_EQ(pdf.ValeursPDF.Title, QStringLiteral("Far apart"));
    EXPECT_EQ(pdf.ValeursPDF.Pages, QStringLiteral("3"));
    EXPECT_LE(source.largest, kFenetreLecture);
    EXPECT_LT(source.given, 8 * kFenetreLecture);
}

// A text a reader takes out whole (meta block, packet, PDF object, a page's
// header) is at most ctx.plafondTexte long: a longer one is cut there and
// read as far as it goes (the title at the start of a long meta block is
// kept), and the reader says which text it cut.
TEST(WindowedReading, TextsLongerThanTheCapAreCutAndSaidSo)
{
    const QByteArray longText(200, 'x');
    ReaderContext ctx;
    ctx.plafondTexte = 150;
    QStringList cuts;
    ctx.onTextCut = [&cuts](const QString& field) { cuts << field; };

    struct Case {
        const char* what;
        QByteArray bytes;
        std::function<QString(const QByteArray&, const ReaderContext&)> read;
        QString underCap; // with the cap at 1000
        QString overCap;  // with the cap at 150
        QString field;    // the text said to be cut ("" when none is said)
    };
    const auto openOffice = [](const QByteArray& b, const ReaderContext& c) {
        MetadonneesFichier m;
        runReaderOnBytes(b, LireMetaOpenOffice, m, c);
        return m.OpenOffice.ValeursOpenOffice.Title;
    };
    const auto xmp = [](const QByteArray& b, const ReaderContext& c) {
        MetadonneesFichier m;
        runReaderOnBytes(b, LireMetaXMP, m, c);
        return m.Xmp.ValeursXMP.Producer;
    };
    const auto pdf = [](const QByteArray& b, const ReaderContext& c) {
        GroupePDF g;
        lirePDF(QByteArrayView(b), g, c);
        return g.ValeursPDF.Title + u'|' + g.ValeursPDF.Subject;
    };
    const auto html = [](const QByteArray& b, const ReaderContext& c) {
        QTemporaryDir dir;
        const QString path = dir.filePath("page.html");
        testsupport::writeFile(path, b);
        MetadonneesFichier m;
        runReaderOnFile(path, LireMetaHTML, m, c);
        return m.Html.TitrePage + u'|' + m.Html.ValeursHTML.Creator;
    };
    const QByteArray info = "1 0 obj\n<< /Title (T) /Keywords (" + longText + ") /Subject (S)>>\n";
    const QByteArray pdfBytes = "%PDF-1.4\n" + info + "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \n"
                                "trailer\n<< /Size 2 /Info 1 0 R >>\nstartxref\n" + QByteArray::number(9 + info.size())
                                + "\n%%EOF\n";
    const Case cases[] = {
        {"meta block", "PK<office:meta><dc:title>T</dc:title>" + longText + "</office:meta>", openOffice,
         QStringLiteral("T"), QStringLiteral("T"), QStringLiteral("<office:meta> block")},
        {"xmp packet", "<?xpacket begin='x'?><x pdf:Producer='P'/>" + longText + "<?xpacket end='w'?>" + QByteArray(20, ' '),
         xmp, QStringLiteral("P"), QStringLiteral("P"), QStringLiteral("XMP packet")},
        // The long string is cut, the entries after it are read.
        {"pdf string", pdfBytes, pdf, QStringLiteral("T|S"), QStringLiteral("T|S"), QStringLiteral("PDF /Keywords")},
        {"html header", "<html><title>T</title>" + longText + "<meta name=\"author\" content=\"A\">\n", html,
         QStringLiteral("T|A"), QStringLiteral("T|"), QStringLiteral("web page header")},
    };
    for (const Case& c : cases) {
        ReaderContext roomy = ctx;
        roomy.plafondTexte = 1000;
        cuts.clear();
        EXPECT_EQ(c.read(c.bytes, roomy), c.underCap) << c.what;
        EXPECT_TRUE(cuts.isEmpty()) << c.what;
        EXPECT_EQ(c.read(c.bytes, ctx), c.overCap) << c.what;
        EXPECT_EQ(cuts, c.field.isEmpty() ? QStringList() : QStringList{c.field}) << c.what;
    }

    // A cut never splits a character: the packet's text ends before the
    // two-byte character that straddles the cap.
    MetadonneesFichier m;
    const QByteArray packet = "<?xpacket begin='x'?>" + QByteArray(149, 'a') + "\xc3\xa9" + longText + "<?xpacket end='w'?>";
    runReaderOnBytes(packet, LireMetaXMP, m, ctx);
    EXPECT_EQ(m.Xmp.PaquetXMP, QString(149, u'a'));
}
