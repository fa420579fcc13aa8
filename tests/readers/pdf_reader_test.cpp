#include "readers/pdf_reader.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// What the scan presets before the reader runs.
GroupePDF scanPreset()
{
    GroupePDF g;
    g.ValeursPDF.Pages = QStringLiteral("1");
    return g;
}

struct Expected {
    const char* fixture;
    bool encrypted;
    const char* version;
    const char* author;
    const char* creationDate;
    const char* modDate;
    const char* creator;
    const char* producer;
    const char* title;
    const char* subject;
    const char* keywords;
    const char* pages;
};

void PrintTo(const Expected& e, std::ostream* os) { *os << e.fixture; }

class PdfFixture : public ::testing::TestWithParam<Expected> {};

TEST_P(PdfFixture, FillsTheWholeGroup)
{
    const Expected& e = GetParam();
    GroupePDF g = scanPreset();
    int shortReads = 0;
    ReaderContext ctx;
    ctx.onShortRead = [&](const QString&) { ++shortReads; };
    LireMetaPDF(testsupport::fixturePath(QStringLiteral("readers/pdf/") + QString::fromUtf8(e.fixture)), g, ctx);
    EXPECT_EQ(g.ChiffrePDF, e.encrypted);
    EXPECT_EQ(g.VersionPDF, QString::fromUtf8(e.version));
    EXPECT_EQ(g.AuteurPDF, QString::fromUtf8(e.author));
    EXPECT_EQ(g.ValeursPDF.CreationDate, QString::fromUtf8(e.creationDate));
    EXPECT_EQ(g.ValeursPDF.ModDate, QString::fromUtf8(e.modDate));
    EXPECT_EQ(g.ValeursPDF.Creator, QString::fromUtf8(e.creator));
    EXPECT_EQ(g.ValeursPDF.Producer, QString::fromUtf8(e.producer));
    EXPECT_EQ(g.ValeursPDF.Title, QString::fromUtf8(e.title));
    EXPECT_EQ(g.ValeursPDF.Subject, QString::fromUtf8(e.subject));
    EXPECT_EQ(g.ValeursPDF.Keywords, QString::fromUtf8(e.keywords));
    EXPECT_EQ(g.ValeursPDF.Pages, QString::fromUtf8(e.pages));
    EXPECT_EQ(shortReads, 0);
}

// clang-format off
const Expected kFixtures[] = {
    // fixture                         enc    ver    author         created                 modified                creator   producer     title                       subject        keywords       pages
    {"one-line-trailer.pdf",          false, "1.3", "Ann Example", "2004/03/15 10:30:05", "2003/12/31 23:59:59", "Writer", "Maker 1.0", "Quarterly (final) report", "Café prices", "alpha, beta", "3"},
    {"info-all-fields.pdf",           false, "1.4", "Ann Example", "2004/03/15 10:30:05", "2003/12/31 23:59:59", "Writer", "Maker 1.0", "Quarterly (final) report", "Café prices", "alpha, beta", "3"},
    // Encrypted: strings read as they stand.
    {"encrypted.pdf",                 true,  "1.4", "",            "",                    "",                    "",       "Enc maker", "Locked",                   "",            "",            "3"},
    // UTF-16BE in hex (surrogate pair), in octal escapes (U+010D has a CR byte), hex with blanks.
    {"info-utf16-title.pdf",          false, "1.4", "Josč",        "",                    "",                    "",       "",          "A\U0001F600Bé",            "Ca",          "",            "3"},
    {"nested-paren-title.pdf",        false, "1.4", "B",           "",                    "",                    "",       "",          "Report (draft)",           "",            "",            "3"},
    // \501 is 321: taken modulo 256 ("A"), and the fields after it are still read.
    {"octal-above-377.pdf",           false, "1.4", "Still read",  "",                    "",                    "",       "",          "xAy",                      "",            "",            "3"},
    {"count-70000.pdf",               false, "1.4", "",            "",                    "",                    "",       "",          "Many",                     "",            "",            "70000"},
    {"count-leading-zeros.pdf",       false, "1.4", "",            "",                    "",                    "",       "",          "Zeros",                    "",            "",            "7"},
    {"count-reference.pdf",           false, "1.4", "",            "",                    "",                    "",       "",          "Ref",                      "",            "",            "3 0 R"},
    {"no-info.pdf",                   false, "1.4", "",            "",                    "",                    "",       "",          "",                         "",            "",            "3"},
    // Newest section lacks the information object: /Prev (own line) is followed;
    // the catalog and page tree of the newer section win.
    {"incremental-prev-own-line.pdf", false, "1.4", "Old author",  "",                    "",                    "",       "",          "Old title",                "",            "",            "5"},
    // The same with "/Prev" among other keys on one trailer line.
    {"prev-same-line.pdf",            false, "1.4", "Old author",  "",                    "",                    "",       "",          "Old title",                "",            "",            "5"},
    {"linearized.pdf",                false, "1.6", "",            "",                    "",                    "",       "Lin maker", "Linear",                   "",            "",            "2"},
    // Cross-reference stream: version and the /Encrypt met in the end scan only.
    {"xref-stream.pdf",               true,  "1.5", "",            "",                    "",                    "",       "",          "",                         "",            "",            "1"},
    {"prev-cycle.pdf",                false, "1.4", "",            "",                    "",                    "",       "",          "",                         "",            "",            "3"},
    {"offsets-past-end.pdf",          false, "1.4", "",            "",                    "",                    "",       "",          "",                         "",            "",            "1"},
    {"info-without-endobj.pdf",       false, "1.4", "Tail author", "",                    "",                    "",       "",          "Tail title",               "",            "",            "3"},
    // A /Prev to something that is not a table ends the walk, not the reading.
    {"prev-not-a-table.pdf",          false, "1.4", "",            "",                    "",                    "",       "",          "",                         "",            "",            "4"},
    // The free-list head's number is no offset: no title from the outline item.
    {"no-info-free-list.pdf",         false, "1.4", "",            "",                    "",                    "",       "",          "",                         "",            "",            "3"},
    {"empty.pdf",                     false, "",    "",            "",                    "",                    "",       "",          "",                         "",            "",            "1"},
    {"three-bytes.pdf",               false, "",    "",            "",                    "",                    "",       "",          "",                         "",            "",            "1"},
    {"postscript.pdf",                false, "",    "",            "",                    "",                    "",       "",          "",                         "",            "",            "1"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Fixtures, PdfFixture, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<Expected>& p) {
                             std::string name = p.param.fixture;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(PdfReader, BytesAndPathGiveTheSameGroup)
{
    const QString path = testsupport::fixturePath(QStringLiteral("readers/pdf/linearized.pdf"));
    GroupePDF fromPath = scanPreset();
    GroupePDF fromBytes = scanPreset();
    LireMetaPDF(path, fromPath, ReaderContext{});
    const QByteArray bytes = testsupport::readFile(path);
    LireMetaPDF(QByteArrayView(bytes), fromBytes, ReaderContext{});
    EXPECT_EQ(fromPath.ValeursPDF.Title, fromBytes.ValeursPDF.Title);
    EXPECT_EQ(fromPath.ValeursPDF.Pages, fromBytes.ValeursPDF.Pages);
    EXPECT_EQ(fromBytes.ValeursPDF.Title, QStringLiteral("Linear"));
}

TEST(PdfReader, ExportPresetPageCountStaysEmptyWithoutTable)
{
    GroupePDF g; // the export presets the page count to the empty text
    const QByteArray bytes = testsupport::readFile(testsupport::fixturePath("readers/pdf/xref-stream.pdf"));
    LireMetaPDF(QByteArrayView(bytes), g, ReaderContext{});
    EXPECT_TRUE(g.ValeursPDF.Pages.isEmpty());
    EXPECT_EQ(g.VersionPDF, QStringLiteral("1.5"));
}

TEST(PdfReader, EncryptionFlagKeepsItsValueWhenTheHeaderIsRefused)
{
    GroupePDF g;
    g.ChiffrePDF = true;
    LireMetaPDF(QByteArrayView("%!PS-Adobe"), g, ReaderContext{});
    EXPECT_TRUE(g.ChiffrePDF);
    LireMetaPDF(QByteArrayView("%PDF-1.2\n"), g, ReaderContext{});
    EXPECT_FALSE(g.ChiffrePDF);
    EXPECT_EQ(g.VersionPDF, QStringLiteral("1.2"));
}

TEST(PdfReader, FifoNamedLikeAPdfReturnsAtOnce)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("x.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    GroupePDF g = scanPreset();
    bool told = false;
    ReaderContext ctx;
    ctx.onShortRead = [&](const QString&) { told = true; };
    LireMetaPDF(fifo, g, ctx);
    EXPECT_FALSE(told);
    EXPECT_TRUE(g.VersionPDF.isEmpty());
    EXPECT_EQ(g.ValeursPDF.Pages, QStringLiteral("1"));
    GroupePDF d = scanPreset();
    LireMetaPDF(QStringLiteral("/dev/zero"), d, ctx);
    EXPECT_TRUE(d.VersionPDF.isEmpty());
}

// Hand-made files for cases a fixture would only repeat: the end scan's
// values, the table walk's checks and offsets outside the data.
struct Crafted {
    const char* name;
    QByteArray bytes;
    const char* title;
    const char* pages;
};

QByteArray withTable(const QByteArray& infoDict, const QByteArray& trailer, const QByteArray& tableLines = {})
{
    QByteArray b = "%PDF-1.4\n";
    const qsizetype cat = b.size();
    b += "1 0 obj\n<< /Type /Catalog /Pages 3 0 R >>\nendobj\n";
    const qsizetype info = b.size();
    b += "2 0 obj\n" + infoDict + "\nendobj\n";
    const qsizetype pages = b.size();
    b += "3 0 obj\n<< /Type /Pages /Count 6 >>\nendobj\n";
    const qsizetype x = b.size();
    b += "xref\n";
    if (tableLines.isEmpty()) {
        b += "0 4\n0000000000 65535 f \n";
        for (qsizetype off : {cat, info, pages})
            b += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    } else {
        b += tableLines;
    }
    b += trailer + "\nstartxref\n" + QByteArray::number(x) + "\n%%EOF\n";
    return b;
}

TEST(PdfReader, CraftedFilesEndQuietly)
{
    const Crafted cases[] = {
        {"plain", withTable("<</Title(T)>>", "trailer\n<</Size 4/Root 1 0 R/Info 2 0 R>>"), "T", "6"},
        // A generation that is no number ends the reading in the end scan.
        {"bad generation", withTable("<</Title(T)>>", "trailer\n<</Size 4/Root 1 0 R/Info 2 x R>>"), "", "1"},
        // A reference without a blank is not taken: the catalog stands in.
        {"reference without blank", withTable("<</Title(T)>>", "trailer\n<</Size 4/Root 1 0 R/Info 2R>>"), "", "6"},
        // A header line without its blank ends the walk and the reading.
        {"bad subsection header", withTable("<</Title(T)>>", "trailer\n<</Root 1 0 R/Info 2 0 R>>", "04\n"), "", "1"},
        // Entries far outside the data.
        {"entry offsets out of range",
         withTable("<</Title(T)>>", "trailer\n<</Root 1 0 R/Info 2 0 R>>",
                   "0 4\n0000000000 65535 f \n9999999999 00000 n \n2147483647 00000 n \n0000000001 00000 n \n"),
         "", "1"},
        {"startxref past the end",
         QByteArray("%PDF-1.4\ntrailer\n<</Root 1 0 R/Info 2 0 R>>\nstartxref\n99999999\n%%EOF\n"), "", "1"},
        {"startxref not a number", QByteArray("%PDF-1.4\ntrailer\n<</Info 2 0 R>>\nstartxref\nabc\n"), "", "1"},
        {"startxref at the very end", QByteArray("%PDF-1.4\ntrailer\n<</Info 2 0 R>>\nstartxref"), "", "1"},
        {"header only", QByteArray("%PDF"), "", "1"},
    };
    for (const Crafted& c : cases) {
        SCOPED_TRACE(c.name);
        GroupePDF g = scanPreset();
        LireMetaPDF(QByteArrayView(c.bytes), g, ReaderContext{});
        EXPECT_EQ(g.ValeursPDF.Title, QString::fromUtf8(c.title));
        EXPECT_EQ(g.ValeursPDF.Pages, QString::fromUtf8(c.pages));
    }
}

// Inputs that a reader taking values by cutting and re-searching would need
// minutes for. The test has no clock: it only has to end.
TEST(PdfReader, CraftedRepetitionsStayLinear)
{
    const qsizetype size = 8 << 20;
    auto repeated = [&](QByteArrayView unit, QByteArrayView tail) {
        QByteArray b = "%PDF-1.4\n";
        b.reserve(size + tail.size() + 16);
        while (b.size() < size)
            b += unit;
        b += tail;
        return b;
    };
    const QByteArray inputs[] = {
        repeated("/Info", ""),                     // values that run into one another, no "R"
        repeated("/Info/Root", " 1 0 R"),          // one long chain ending in a reference
        repeated("/Root ", ""),                    // blanks and keys
        repeated("/Prev 9\n", "trailer\n"),        // many /Prev values after the last trailer
        repeated("startxref\n", "1"),              // many start offsets
        repeated("(x)/", ""),                      // nothing but field closers
    };
    for (const QByteArray& b : inputs) {
        GroupePDF g = scanPreset();
        LireMetaPDF(QByteArrayView(b), g, ReaderContext{});
        EXPECT_EQ(g.VersionPDF, QStringLiteral("1.4"));
    }
}

// A chain of table sections, each naming the one before it, and no "%%EOF"
// anywhere: every forward scan would run to the end of the data.
TEST(PdfReader, LongPrevChainWithoutEndMarkerEnds)
{
    QByteArray b = "%PDF-1.4\n1 0 obj\n<< /Pages 3 0 R >>\nendobj\n";
    qsizetype previous = -1;
    for (int i = 0; i < 60000; ++i) {
        const qsizetype x = b.size();
        b += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Root 1 0 R /Info 2 0 R";
        if (previous >= 0)
            b += " /Prev " + QByteArray::number(previous);
        b += " >>\n";
        previous = x;
    }
    b += "startxref\n" + QByteArray::number(previous) + "\n";
    GroupePDF g = scanPreset();
    LireMetaPDF(QByteArrayView(b), g, ReaderContext{});
    EXPECT_EQ(g.VersionPDF, QStringLiteral("1.4"));
    EXPECT_TRUE(g.ValeursPDF.Title.isEmpty());
}

} // namespace
