#include "readers/pdf_reader.h"
#include "test_support.h"
#include "pdf_group_reading.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>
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
    lirePDF(testsupport::fixturePath(QStringLiteral("readers/pdf/") + QString::fromUtf8(e.fixture)), g, ctx);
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
    // "/Count 3 0 R" names the page tree itself, which holds no number: the preset stays.
    {"count-reference.pdf",           false, "1.4", "",            "",                    "",                    "",       "",          "Ref",                      "",            "",            "1"},
    // Every entry and the page count given as references, in the order a
    // Quartz PDF context writes them.
    {"info-indirect.pdf",             false, "1.4", "Kalervo Kujala", "2021/05/29 00:00:00", "2021/05/29 14:30:15", "Pages", "macOS Quartz PDFContext", "Indirect title", "Subject (of it)", "k1, k2", "2"},
    {"info-huge-numbers.pdf",         false, "1.4", "",            "",                    "",                    "",       "",          "",                         "S",           "",            "3"},
    // Comments and padding after the values.
    {"info-comments.pdf",             false, "1.4", "Kalervo Kujala", "2021/05/29 00:00:00", "",                 "",       "",          "Commented",                "S",           "",            "3"},
    {"no-info.pdf",                   false, "1.4", "",            "",                    "",                    "",       "",          "",                         "",            "",            "3"},
    // Newest section lacks the information object: /Prev (own line) is followed;
    // the catalog and page tree of the newer section win.
    {"incremental-prev-own-line.pdf", false, "1.4", "Old author",  "",                    "",                    "",       "",          "Old title",                "",            "",            "5"},
    // The same with "/Prev" among other keys on one trailer line.
    {"prev-same-line.pdf",            false, "1.4", "Old author",  "",                    "",                    "",       "",          "Old title",                "",            "",            "5"},
    {"linearized.pdf",                false, "1.6", "",            "",                    "",                    "",       "Lin maker", "Linear",                   "",            "",            "2"},
    // Cross-reference stream of an encrypted file: version and encryption flag only.
    {"xref-stream.pdf",               true,  "1.5", "",            "",                    "",                    "",       "",          "",                         "",            "",            "1"},
    // Objects in an object stream, the only section a cross-reference stream.
    {"xref-stream-packed.pdf",        false, "1.5", "Ann Example", "2004/03/15 10:30:05", "2003/12/31 23:59:59", "Writer", "Maker 1.0", "Quarterly (final) report", "Café prices", "alpha, beta", "1"},
    // An update written as a cross-reference stream over the original table.
    {"xref-stream-update.pdf",        false, "1.4", "Form author", "",                    "",                    "",       "Form filler", "Form",                   "",            "",            "3"},
    {"prev-cycle.pdf",                false, "1.4", "",            "",                    "",                    "",       "",          "",                         "",            "",            "3"},
    {"offsets-past-end.pdf",          false, "1.4", "",            "",                    "",                    "",       "",          "",                         "",            "",            "1"},
    {"info-without-endobj.pdf",       false, "1.4", "Tail author", "",                    "",                    "",       "",          "Tail title",               "",            "",            "3"},
    // A /Prev to something that is not a table ends the walk, not the reading.
    {"prev-not-a-table.pdf",          false, "1.4", "",            "",                    "",                    "",       "",          "",                         "",            "",            "4"},
    // The free-list head's number is no offset: no title from the outline item.
    {"no-info-free-list.pdf",         false, "1.4", "",            "",                    "",                    "",       "",          "",                         "",            "",            "3"},
    // Trailer tokens across lines, tabs, a comment, strings holding "trailer".
    {"trailer-tokens.pdf",            false, "1.4", "Spread",      "",                    "",                    "",       "",          "Tokens",                   "",            "",            "3"},
    // The newest trailer naming /Info decides; an update that frees the
    // information dictionary hides it; "8 1 R" is not object 8 of generation 0.
    {"newest-info-decides.pdf",       false, "1.4", "",            "",                    "",                    "",       "",          "New info 7",               "",            "",            "3"},
    {"info-freed.pdf",                false, "1.4", "",            "",                    "",                    "",       "",          "",                         "",            "",            "3"},
    {"generation-mismatch.pdf",       false, "1.4", "Gen",         "",                    "",                    "",       "",          "",                         "",            "",            "3"},
    // A page count is a whole number from 0 on.
    {"count-real.pdf",                false, "1.4", "",            "",                    "",                    "",       "",          "Real",                     "",            "",            "3"},
    {"count-negative.pdf",            false, "1.4", "",            "",                    "",                    "",       "",          "Negative",                 "",            "",            "1"},
    // Predictor rows of 64 MiB over a few bytes: no entry read, at no cost.
    {"xref-stream-huge-predictor-rows.pdf", false, "1.5", "",      "",                    "",                    "",       "",          "",                         "",            "",            "1"},
    // Structures that claim far more work than their bytes hold
    // (make_costly_pdfs.py): a million entries of deflated zeros before the
    // four in use are read once; rows of 2 MiB are not decoded; two object
    // streams taken in turns are each decoded once.
    {"costly-dense-index.pdf",        false, "1.5", "Shape",       "",                    "",                    "",       "",          "Costly",                   "",            "",            "3"},
    {"costly-rows-none.pdf",          false, "1.5", "",            "",                    "",                    "",       "",          "",                         "",            "",            "1"},
    {"costly-rows-sub.pdf",           false, "1.5", "",            "",                    "",                    "",       "",          "",                         "",            "",            "1"},
    {"costly-rows-up.pdf",            false, "1.5", "",            "",                    "",                    "",       "",          "",                         "",            "",            "1"},
    {"costly-rows-average.pdf",       false, "1.5", "",            "",                    "",                    "",       "",          "",                         "",            "",            "1"},
    {"costly-rows-paeth.pdf",         false, "1.5", "",            "",                    "",                    "",       "",          "",                         "",            "",            "1"},
    {"costly-rows-tiff.pdf",          false, "1.5", "",            "",                    "",                    "",       "",          "",                         "",            "",            "1"},
    {"costly-rows-paeth-chained.pdf", false, "1.5", "",            "",                    "",                    "",       "",          "",                         "",            "",            "1"},
    {"costly-object-streams-in-turns.pdf", false, "1.5", "Value 30", "",                  "",                    "Value 22", "Value 32", "Value 20",               "Value 21",    "Value 31",    "3"},
    // Three object streams that the information dictionary, its values, the
    // catalog and the page tree take their objects from in turns, the objects
    // before each stream's padding or after it; two streams whose /Prev name
    // each other; an information dictionary numbered past half a million
    // entries of zeros (read, within the bound of this small file).
    {"costly-object-streams-three.pdf", false, "1.5", "Author in 12", "2023/01/01 00:00:00", "",                "Creator in 12", "Producer in 10", "Title in 11", "Subject in 10", "Keywords in 11", "3"},
    {"costly-object-streams-three-late.pdf", false, "1.5", "Author in 12", "2023/01/01 00:00:00", "",           "Creator in 12", "Producer in 10", "Title in 11", "Subject in 10", "Keywords in 11", "3"},
    {"costly-dense-index-prev-cycle.pdf", false, "1.5", "Shape",   "",                    "",                    "",       "",          "Costly",                   "",            "",            "3"},
    {"costly-dense-index-far-info.pdf", false, "1.5", "Shape",     "",                    "",                    "",       "",          "Costly",                   "",            "",            "3"},
    // The information dictionary written in the trailer, and in a
    // cross-reference stream's dictionary.
    {"info-in-trailer.pdf",           false, "1.7", "",            "2020/07/04 12:34:56", "",                    "",       "Script writer 2.3.9", "",               "",            "",            "3"},
    {"xref-stream-info-in-dictionary.pdf", false, "1.5", "Its writer", "",                "",                    "",       "",          "In the stream",            "",            "",            "3"},
    // Parameters for more filters than there are: those past the one filter
    // are stepped over.
    {"xref-stream-parameters-past-filters.pdf", false, "1.5", "Ann Example", "2004/03/15 10:30:05", "2003/12/31 23:59:59", "Writer", "Maker 1.0", "Quarterly (final) report", "Café prices", "alpha, beta", "3"},
    {"xref-stream-row-parameters-past-filters.pdf", false, "1.5", "Ann Example", "2004/03/15 10:30:05", "2003/12/31 23:59:59", "Writer", "Maker 1.0", "Quarterly (final) report", "Café prices", "alpha, beta", "3"},
    // Dates cut short: the last part of one digit; the year 0000 is no date.
    {"info-short-dates.pdf",          false, "1.4", "",            "1910/11/02 00:00:00", "0000",                "",       "",          "Short dates",              "",            "",            "3"},
    // Dates as writers wrote them, read as PDF readers read them.
    {"info-dates-as-written.pdf",     false, "1.4", "",            "2001/10/08 00:06:52", "2022/09/19 18:07:35", "",       "",          "Dates",                    "",            "",            "3"},
    // Entries and startxref at the line ends before what they name.
    {"objects-at-line-ends.pdf",      false, "1.4", "Shifted",     "",                    "",                    "",       "",          "At line ends",             "",            "",            "3"},
    // An update whose catalog follows "%%EOF" with no line end.
    {"update-glued-to-eof.pdf",       false, "1.4", "Update",      "",                    "",                    "",       "",          "Glued",                    "",            "",            "3"},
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
    lirePDF(path, fromPath, ReaderContext{});
    const QByteArray bytes = testsupport::readFile(path);
    lirePDF(QByteArrayView(bytes), fromBytes, ReaderContext{});
    EXPECT_EQ(fromPath.ValeursPDF.Title, fromBytes.ValeursPDF.Title);
    EXPECT_EQ(fromPath.ValeursPDF.Pages, fromBytes.ValeursPDF.Pages);
    EXPECT_EQ(fromBytes.ValeursPDF.Title, QStringLiteral("Linear"));
}

TEST(PdfReader, ExportPresetPageCountStaysEmptyWithoutTable)
{
    GroupePDF g; // the export presets the page count to the empty text
    const QByteArray bytes = testsupport::readFile(testsupport::fixturePath("readers/pdf/xref-stream.pdf"));
    lirePDF(QByteArrayView(bytes), g, ReaderContext{});
    EXPECT_TRUE(g.ValeursPDF.Pages.isEmpty());
    EXPECT_EQ(g.VersionPDF, QStringLiteral("1.5"));
}

TEST(PdfReader, EncryptionFlagKeepsItsValueWhenTheHeaderIsRefused)
{
    GroupePDF g;
    g.ChiffrePDF = true;
    lirePDF(QByteArrayView("%!PS-Adobe"), g, ReaderContext{});
    EXPECT_TRUE(g.ChiffrePDF);
    lirePDF(QByteArrayView("%PDF-1.2\n"), g, ReaderContext{});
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
    lirePDF(fifo, g, ctx);
    EXPECT_FALSE(told);
    EXPECT_TRUE(g.VersionPDF.isEmpty());
    EXPECT_EQ(g.ValeursPDF.Pages, QStringLiteral("1"));
    GroupePDF d = scanPreset();
    lirePDF(QStringLiteral("/dev/zero"), d, ctx);
    EXPECT_TRUE(d.VersionPDF.isEmpty());
}

// A small PDF put together object by object, with an exact table: one
// subsection from object 0 to the highest number written or freed, so a
// number above it has no entry at all.
class PdfBuilder {
public:
    void object(int n, const QByteArray& body)
    {
        offsets_[n] = bytes_.size();
        bytes_ += QByteArray::number(n) + " 0 obj\n" + body + "\nendobj\n";
    }
    void freeObject(int n) { free_.insert(n); }

    QByteArray finish(const QByteArray& trailerKeys)
    {
        int size = 1;
        for (const auto& [n, off] : offsets_)
            size = std::max(size, n + 1);
        for (const int n : free_)
            size = std::max(size, n + 1);
        const qsizetype x = bytes_.size();
        QByteArray b = bytes_ + "xref\n0 " + QByteArray::number(size) + "\n";
        for (int n = 0; n < size; ++n) {
            const auto it = offsets_.find(n);
            if (it != offsets_.end() && !free_.count(n))
                b += QByteArray::number(it->second).rightJustified(10, '0') + " 00000 n \n";
            else
                b += n == 0 ? "0000000000 65535 f \n" : "0000000000 00001 f \n";
        }
        b += "trailer\n<< /Size " + QByteArray::number(size) + " " + trailerKeys + " >>\nstartxref\n"
             + QByteArray::number(x) + "\n%%EOF\n";
        return b;
    }

private:
    QByteArray bytes_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::map<int, qsizetype> offsets_;
    std::set<int> free_;
};

// The information dictionary and the page count written each way a
// producer writes them. nullptr: the slot keeps its preset.
struct Pattern {
    const char* name;
    QByteArray info;                              // object 2
    std::vector<std::pair<int, QByteArray>> more; // objects 10 and up
    std::vector<int> freed;
    QByteArray count; // after "/Count" in the page tree (object 3), which has two pages
    const char* title;
    const char* author;
    const char* subject;
    const char* keywords;
    const char* creator;
    const char* producer;
    const char* creationDate;
    const char* modDate;
    const char* pages;
};

void PrintTo(const Pattern& p, std::ostream* os) { *os << p.name; }

QByteArray buildPattern(const Pattern& p)
{
    PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 3 0 R >>");
    b.object(2, p.info);
    b.object(3, "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count " + p.count + "\n>>");
    for (int n : {4, 5})
        b.object(n, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>");
    for (const auto& [n, body] : p.more)
        b.object(n, body);
    for (const int n : p.freed)
        b.freeObject(n);
    return b.finish("/Root 1 0 R /Info 2 0 R");
}

const QString kUnsetSlot = QStringLiteral("<unset>");

// The group the reader gives for a file, every slot preset to kUnsetSlot.
QMap<QString, QString> readerFields(const QString& path)
{
    GroupePDF g;
    for (QString* s : {&g.AuteurPDF, &g.ValeursPDF.Title, &g.ValeursPDF.Subject, &g.ValeursPDF.Keywords,
                       &g.ValeursPDF.Creator, &g.ValeursPDF.Producer, &g.ValeursPDF.CreationDate,
                       &g.ValeursPDF.ModDate, &g.ValeursPDF.Pages})
        *s = kUnsetSlot;
    lirePDF(path, g, ReaderContext{});
    const ValeursPDFType& v = g.ValeursPDF;
    return {{"Title", v.Title},       {"Author", g.AuteurPDF},   {"Subject", v.Subject},
            {"Keywords", v.Keywords}, {"Creator", v.Creator},    {"Producer", v.Producer},
            {"CreationDate", v.CreationDate}, {"ModDate", v.ModDate}, {"Pages", v.Pages}};
}

QMap<QString, QString> expectedFields(const Pattern& p)
{
    auto e = [](const char* v) { return v ? QString::fromUtf8(v) : kUnsetSlot; };
    return {{"Title", e(p.title)},       {"Author", e(p.author)},   {"Subject", e(p.subject)},
            {"Keywords", e(p.keywords)}, {"Creator", e(p.creator)}, {"Producer", e(p.producer)},
            {"CreationDate", e(p.creationDate)}, {"ModDate", e(p.modDate)}, {"Pages", e(p.pages)}};
}

// clang-format off
const Pattern kPatterns[] = {
    {"indirect every entry and the count",
     "<< /Title 23 0 R /Author 25 0 R /Producer 24 0 R /Creator 26 0 R /CreationDate 27 0 R /ModDate 28 0 R"
     " /Subject 29 0 R /Keywords 30 0 R >>",
     {{23, "(Indirect title)"}, {24, "(macOS Version 11.4 \\(Build 20F71\\) Quartz PDFContext)"},
      {25, "<FEFF004B0061006C006500720076006F>"}, {26, "(Pages)"}, {27, "(D:20210529)"},
      {28, "<443A32303231303532393134333031352B303227303027>"}, {29, "(Subject (of it))"}, {30, "(k1, k2)"},
      {31, "2"}},
     {}, "31 0 R",
     "Indirect title", "Kalervo", "Subject (of it)", "k1, k2", "Pages", "macOS Version 11.4 (Build 20F71) Quartz PDFContext",
     "2021/05/29 00:00:00", "2021/05/29 14:30:15", "2"},
    {"references to a missing and to a free object",
     "<< /Title 40 0 R /Author 12 0 R /Subject (kept) /Keywords 11 0 R >>",
     {{11, "(k)"}}, {12}, "2",
     nullptr, nullptr, "kept", "k", nullptr, nullptr, nullptr, nullptr, "2"},
    {"comments and padding after values",
     "<< /Author (Kalervo Kujala)      %\n/Subject (InDesign (CS6))   % about it\r\n/Title(T)%\r/CreationDate (D:20210529143015Z)    >>",
     {}, {}, "2   % two pages",
     "T", "Kalervo Kujala", "InDesign (CS6)", nullptr, nullptr, nullptr, "2021/05/29 14:30:15", nullptr, "2"},
    {"dates of every length, year and month",
     "<< /CreationDate (D:2021) /ModDate (D:202105) >>", {}, {}, "2",
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "2021/01/01 00:00:00", "2021/05/01 00:00:00", "2"},
    {"dates of every length, day and hour",
     "<< /CreationDate (D:20210529) /ModDate (D:2021052914) >>", {}, {}, "2",
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "2021/05/29 00:00:00", "2021/05/29 14:00:00", "2"},
    {"dates of every length, minutes and seconds",
     "<< /CreationDate (D:202105291430) /ModDate (D:20210529143015-05'00') >>", {}, {}, "2",
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "2021/05/29 14:30:00", "2021/05/29 14:30:15", "2"},
    {"dates as writers wrote them, 19 and the years since 1900, digits past the seconds",
     "<< /CreationDate (D:191011008000652) /ModDate (2022091918073500000) >>", {}, {}, "2",
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "2001/10/08 00:06:52", "2022/09/19 18:07:35", "2"},
    {"strings holding )/ and >/",
     "<</Title (Cost (net)/gross)/Author (a>/b)/Subject(x\\)/y)/Keywords (end (nested))/Creator(C)>>", {}, {}, "2",
     "Cost (net)/gross", "a>/b", "x)/y", "end (nested)", "C", nullptr, nullptr, nullptr, "2"},
    {"short dates, their last part of one digit",
     "<< /CreationDate (D:20231) /ModDate (D:1910112) >>", {}, {}, "2",
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "2023/01/01 00:00:00", "1910/11/02 00:00:00", "2"},
    {"a short date of month 0 and the year 0000",
     "<< /CreationDate (D:19100) /ModDate (D:0000) >>", {}, {}, "2",
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "1910/00/01 00:00:00", "0000", "2"},
    {"hexadecimal date before literal strings",
     "<< /CreationDate <443A3230323130353239313433303135> /Title (After) /ModDate (D:20200101) >>", {}, {}, "2",
     "After", nullptr, nullptr, nullptr, nullptr, nullptr, "2021/05/29 14:30:15", "2020/01/01 00:00:00", "2"},
};
// clang-format on

class PdfPattern : public ::testing::TestWithParam<Pattern> {
protected:
    QString write(const Pattern& p)
    {
        const QString path = dir_.filePath(QStringLiteral("pattern.pdf"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(buildPattern(p));
        return path;
    }
    QTemporaryDir dir_;
};

TEST_P(PdfPattern, ReaderGivesTheValuesAPdfReaderShows)
{
    EXPECT_EQ(readerFields(write(GetParam())), expectedFields(GetParam()));
}

// The same files through an independent reader, so that the expectations
// above are what PDF readers show. pdfinfo prints no line for an entry
// that is not a string; its page count is compared where the file gives one.
TEST_P(PdfPattern, PdfinfoShowsTheSameValues)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    VARDOLIN_NEEDS_TOOL(!pdfinfo.isEmpty(), "pdfinfo");
    const Pattern& p = GetParam();
    QProcess run;
    run.start(pdfinfo, {QStringLiteral("-isodates"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), write(p)});
    ASSERT_TRUE(run.waitForFinished(-1));
    ASSERT_EQ(run.exitCode(), 0);
    QMap<QString, QString> shown = expectedFields(Pattern{});
    static const QRegularExpression line(QStringLiteral("^([A-Za-z]+):\\s*(.*)$"));
    static const QRegularExpression isoDate(QStringLiteral("^(\\d{4})-(\\d\\d)-(\\d\\d)T(\\d\\d:\\d\\d:\\d\\d)"));
    for (const QString& l : QString::fromUtf8(run.readAllStandardOutput()).split(u'\n')) {
        const auto m = line.match(l);
        if (!m.hasMatch() || !shown.contains(m.captured(1)))
            continue;
        QString v = m.captured(2);
        if (const auto d = isoDate.match(v); d.hasMatch())
            v = d.captured(1) + u'/' + d.captured(2) + u'/' + d.captured(3) + u' ' + d.captured(4);
        else if (m.captured(1).endsWith(u"Date") && v.startsWith(u"D:"))
            v.remove(0, 2); // a value that is no date, shown as written; the reader drops its "D:"
        shown[m.captured(1)] = v;
    }
    QMap<QString, QString> expected = expectedFields(p);
    if (!p.pages) {
        expected.remove(QStringLiteral("Pages"));
        shown.remove(QStringLiteral("Pages"));
    }
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Patterns, PdfPattern, ::testing::ValuesIn(kPatterns),
                         [](const ::testing::TestParamInfo<Pattern>& p) {
                             std::string name = p.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A page count given as a reference to an object that is free, missing or
// no number leaves the preset (PDF readers refuse such a file outright).
TEST(PdfReader, PageCountReferenceThatLeadsNowhereKeepsThePreset)
{
    const struct {
        const char* count;
        const char* pages;
    } cases[] = {
        {"12 0 R", "1"}, // free
        {"40 0 R", "1"}, // no entry
        {"11 0 R", "1"}, // a string
        {"13 0 R", "7"}, // a number
        {"14 0 R", "1"}, // the table's offset leads to another object
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        Pattern p{};
        p.info = "<< /Title (T) >>";
        p.more = {{11, "(k)"}, {13, "7"}};
        p.freed = {12};
        p.count = c.count;
        QByteArray bytes = buildPattern(p);
        // Object 14's entry points at object 13.
        bytes.replace("xref\n0 14\n", "xref\n0 15\n");
        const qsizetype at = bytes.indexOf("13 0 obj");
        bytes.replace("trailer", QByteArray::number(at).rightJustified(10, '0') + " 00000 n \ntrailer");
        const qsizetype startxref = bytes.lastIndexOf("startxref\n") + 10;
        bytes.truncate(startxref);
        bytes += QByteArray::number(bytes.indexOf("xref\n0 15")) + "\n%%EOF\n";
        GroupePDF g = scanPreset();
        lirePDF(QByteArrayView(bytes), g, ReaderContext{});
        EXPECT_EQ(g.ValeursPDF.Title, QStringLiteral("T"));
        EXPECT_EQ(g.ValeursPDF.Pages, QString::fromUtf8(c.pages));
    }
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

// A string longer than the text cap is cut there and said, with its field
// named; the entries after it keep their values. A short one says nothing.
TEST(PdfReader, AValueLongerThanTheTextCapIsCutAndSaidSo)
{
    for (const int length : {10, 4000}) {
        SCOPED_TRACE(length);
        PdfBuilder b;
        b.object(1, "<< /Type /Catalog /Pages 3 0 R >>");
        b.object(2, "<< /Subject (S) /Title (" + QByteArray(length, 'x') + ") /Author (A) >>");
        b.object(3, "<< /Type /Pages /Kids [] /Count 0 >>");
        const QByteArray bytes = b.finish("/Root 1 0 R /Info 2 0 R");
        QStringList said;
        ReaderContext ctx;
        ctx.plafondTexte = 1000;
        ctx.onTextCut = [&](const QString& field) { said << field; };
        GroupePDF g;
        lirePDF(QByteArrayView(bytes), g, ctx);
        EXPECT_EQ(g.AuteurPDF, QStringLiteral("A"));
        EXPECT_EQ(g.ValeursPDF.Subject, QStringLiteral("S"));
        EXPECT_EQ(g.ValeursPDF.Pages, QStringLiteral("0"));
        if (length > 1000) {
            EXPECT_EQ(said, QStringList{QStringLiteral("PDF /Title")});
            EXPECT_EQ(g.ValeursPDF.Title, QString(1000, u'x'));
        } else {
            EXPECT_TRUE(said.isEmpty());
            EXPECT_EQ(g.ValeursPDF.Title, QString(length, u'x'));
        }
    }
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
        lirePDF(QByteArrayView(c.bytes), g, ReaderContext{});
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
        lirePDF(QByteArrayView(b), g, ReaderContext{});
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
    lirePDF(QByteArrayView(b), g, ReaderContext{});
    EXPECT_EQ(g.VersionPDF, QStringLiteral("1.4"));
    EXPECT_TRUE(g.ValeursPDF.Title.isEmpty());
}

} // namespace
