// The file structure around the information dictionary, as PDF readers
// read it: incremental updates and their trailers, free entries,
// generations, the tokens of a trailer, offsets past 4 GB, the page count,
// long values. Each small file is built here and read by the reader and,
// where it is installed, by pdfinfo, which must show the same values.
#include "readers/pdf_reader.h"
#include "test_support.h"

#include "../sparse_files.h"
#include "pdf_group_reading.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// A PDF file written section by section: each section holds the objects
// written or freed since the one before, in a table of one subsection per
// run of numbers, and a trailer whose dictionary is given as written, with
// "{prev}" standing for the offset of the section before.
class Sections {
public:
    void object(int n, const QByteArray& body, int generation = 0)
    {
        pending_[n] = {bytes_.size(), generation, false};
        bytes_ += QByteArray::number(n) + ' ' + QByteArray::number(generation) + " obj\n" + body + "\nendobj\n";
    }
    void freeObject(int n, int nextGeneration = 1) { pending_[n] = {0, nextGeneration, true}; }

    // Ends a section with the trailer dictionary `trailer` (the text after
    // the keyword "trailer", line end included).
    void section(const QByteArray& trailer)
    {
        if (previous_ < 0)
            pending_[0] = {0, 65535, true};
        const qsizetype x = bytes_.size();
        bytes_ += "xref\n";
        for (auto it = pending_.begin(); it != pending_.end();) {
            auto last = it;
            int count = 1;
            while (std::next(last) != pending_.end() && std::next(last)->first == last->first + 1) {
                ++last;
                ++count;
            }
            bytes_ += QByteArray::number(it->first) + ' ' + QByteArray::number(count) + '\n';
            for (int k = 0; k < count; ++k, ++it)
                bytes_ += QByteArray::number(it->second.offset).rightJustified(10, '0') + ' '
                          + QByteArray::number(it->second.generation).rightJustified(5, '0')
                          + (it->second.free ? " f \n" : " n \n");
        }
        pending_.clear();
        QByteArray t = trailer;
        t.replace("{prev}", QByteArray::number(previous_));
        bytes_ += "trailer" + t + "startxref\n" + QByteArray::number(x) + "\n%%EOF\n";
        previous_ = x;
    }

    const QByteArray& bytes() const { return bytes_; }

private:
    struct Entry {
        qsizetype offset;
        int generation;
        bool free;
    };
    QByteArray bytes_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::map<int, Entry> pending_;
    qsizetype previous_ = -1;
};

// A catalog (1), a page tree (3) of `pages` pages (objects 20 and up) whose
// "/Count" is `count`, and an information dictionary (2).
void documentObjects(Sections& s, const QByteArray& info, int pages = 2, const QByteArray& count = {})
{
    s.object(1, "<< /Type /Catalog /Pages 3 0 R >>");
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(20 + i) + " 0 R ";
    s.object(3, "<< /Type /Pages /Kids [" + kids + "] /Count " + (count.isEmpty() ? QByteArray::number(pages) : count)
                    + " >>");
    for (int i = 0; i < pages; ++i)
        s.object(20 + i, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>");
    if (!info.isEmpty())
        s.object(2, info);
}

// What a reading shows: title, author, page count; "-" for a slot the file
// does not give.
struct Shown {
    QString title;
    QString author;
    QString pages;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os)
{
    *os << "title " << s.title.toStdString() << ", author " << s.author.toStdString() << ", pages "
        << s.pages.toStdString();
}

const QString kUnset = QStringLiteral("-");

Shown readerShows(const QString& path)
{
    GroupePDF g;
    g.AuteurPDF = g.ValeursPDF.Title = g.ValeursPDF.Pages = kUnset;
    lirePDF(path, g, ReaderContext{});
    return {g.ValeursPDF.Title, g.AuteurPDF, g.ValeursPDF.Pages};
}

// pdfinfo's lines; nothing when it is not installed.
std::optional<Shown> pdfinfoShows(const QString& path)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        return std::nullopt;
    QProcess run;
    run.start(pdfinfo, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path});
    EXPECT_TRUE(run.waitForFinished(-1));
    Shown s{kUnset, kUnset, kUnset};
    static const QRegularExpression line(QStringLiteral("^(Title|Author|Pages):\\s*(.*)$"));
    for (const QString& l : QString::fromUtf8(run.readAllStandardOutput()).split(u'\n')) {
        const auto m = line.match(l);
        if (!m.hasMatch())
            continue;
        (m.captured(1) == u"Title" ? s.title : m.captured(1) == u"Author" ? s.author : s.pages) = m.captured(2);
    }
    return s;
}

// What pdfinfo makes of a file.
enum class Pdfinfo {
    Same,           // the same values
    OtherPageCount, // the same text values; it counts the pages its own way
    Refuses,        // it reports an error and shows nothing
};

struct Case {
    const char* name;
    QByteArray bytes;
    Shown expected;
    Pdfinfo pdfinfo = Pdfinfo::Same;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

Case newestTrailerNamingInfoDecides()
{
    Sections s;
    documentObjects(s, "<< /Title (Old info 2) /Author (Old) >>");
    s.object(7, "<< /Title (New info 7) /Author (New) >>");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
    s.object(4, "(a later object)");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R /Prev {prev} >>\n");
    s.object(5, "(another one)");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 7 0 R /Prev {prev} >>\n");
    return {"newest trailer naming Info decides", s.bytes(), {"New info 7", "New", "2"}};
}

// An update whose table names only its own object and whose trailer
// points back with "/Prev" to the original section.
Case updateNamingTheOriginal()
{
    Sections s;
    documentObjects(s, "<< /Title (Original title) /Author (Original author) >>");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
    s.object(4, "(update)");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R /Prev {prev} >>\n");
    return {"update pointing back to the original", s.bytes(), {"Original title", "Original author", "2"}};
}

Case freedInformation(bool trailerStillNamesIt)
{
    Sections s;
    documentObjects(s, "<< /Title (Deleted title) /Author (Deleted author) >>");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
    s.freeObject(2);
    s.section(trailerStillNamesIt ? "\n<< /Size 30 /Root 1 0 R /Info 2 0 R /Prev {prev} >>\n"
                                  : "\n<< /Size 30 /Root 1 0 R /Prev {prev} >>\n");
    return {trailerStillNamesIt ? "freed info still named" : "freed info no longer named", s.bytes(),
            {kUnset, kUnset, "2"}};
}

// One section whose trailer dictionary is written as given.
Case trailerWritten(const char* name, const QByteArray& trailer)
{
    Sections s;
    documentObjects(s, "<< /Title (Token title) /Author (Token author) >>", 3);
    s.section(trailer);
    return {name, s.bytes(), {"Token title", "Token author", "3"}};
}

Case generations(const char* name, const QByteArray& titleRef, const QByteArray& infoRef, const char* title)
{
    Sections s;
    documentObjects(s, "<< /Title " + titleRef + " /Author (Gen) >>");
    s.object(8, "(Object 8 generation 0)");
    s.object(9, "(Object 9 generation 1)", 1);
    s.section("\n<< /Size 30 /Root 1 0 R /Info " + infoRef + " >>\n");
    const bool infoFound = infoRef == "2 0 R";
    return {name, s.bytes(), {title, infoFound ? QStringLiteral("Gen") : kUnset, "2"}};
}

Case pageCount(const char* name, const QByteArray& count, int pages, const char* shown,
               Pdfinfo pdfinfo = Pdfinfo::Same)
{
    Sections s;
    documentObjects(s, "<< /Title (Count) >>", pages, count);
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
    return {name, s.bytes(), {"Count", kUnset, shown}, pdfinfo};
}

std::vector<Case> cases()
{
    return {
        newestTrailerNamingInfoDecides(),
        updateNamingTheOriginal(),
        freedInformation(true),
        freedInformation(false),
        trailerWritten("trailer keys across lines", "\n<<\n/Size\n30\n/Root\n1 0 R\n/Info\n2\n0\nR\n>>\n"),
        trailerWritten("trailer keys after tabs", "\n<<\t/Size\t30\t/Root\t1\t0\tR\t/Info\t2\t0\tR\t>>\n"),
        trailerWritten("trailer holding comments", "\n<< /Size 30 % size\n/Root 1 0 R /Info % c\n 2 0 R >>\n"),
        trailerWritten("trailer strings holding the keyword",
                       "\n<< /Size 30 /ID [(trailer)(trailer)] /Root 1 0 R /Info 2 0 R >>\n"),
        trailerWritten("trailer on the keyword's line", "<</Size 30/Root 1 0 R/Info 2 0 R>>\n"),
        generations("reference of another generation", "8 1 R", "2 0 R", "-"),
        generations("reference of the entry's generation", "9 1 R", "2 0 R", "Object 9 generation 1"),
        generations("information of another generation", "8 0 R", "2 1 R", "-"),
        pageCount("count written as a real", "3.0", 3, "3"),
        pageCount("count with a fraction", "2.5", 2, "-", Pdfinfo::OtherPageCount),
        pageCount("negative count", "-5", 2, "-", Pdfinfo::Refuses),
        pageCount("count that is a string", "(2)", 2, "-", Pdfinfo::Refuses),
    };
}

class PdfStructure : public ::testing::TestWithParam<Case> {
protected:
    QString write(const Case& c)
    {
        const QString path = dir_.filePath(QStringLiteral("structure.pdf"));
        EXPECT_TRUE(testsupport::writeFile(path, c.bytes));
        return path;
    }
    QTemporaryDir dir_;
};

TEST_P(PdfStructure, ReaderShowsWhatPdfReadersShow)
{
    const Case& c = GetParam();
    const QString path = write(c);
    EXPECT_EQ(readerShows(path), c.expected);
    if (c.pdfinfo == Pdfinfo::Refuses)
        return;
    if (const auto shown = pdfinfoShows(path)) {
        Shown expected = c.expected;
        Shown other = *shown;
        if (c.pdfinfo == Pdfinfo::OtherPageCount)
            expected.pages = other.pages = QString();
        EXPECT_EQ(other, expected) << "pdfinfo";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PdfStructure, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                             std::string name = p.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The original section of an updated file lies past 3,000,000,000 bytes,
// its information dictionary too; the update names it with "/Prev" only,
// so that the information dictionary's number comes from the older
// trailer. The file is sparse: its first objects at the start, the rest at
// the end.
TEST(PdfStructure, APrevPastThreeGigabytesIsFollowed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const qint64 size = qint64(3'200'000'000);
    const QByteArray head = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    const qint64 catalog = head.size();
    const QByteArray objects = "1 0 obj\n<< /Type /Catalog /Pages 3 0 R >>\nendobj\n";
    const qint64 pages = catalog + objects.size();
    const QByteArray start = head + objects + "3 0 obj\n<< /Type /Pages /Kids [] /Count 4 >>\nendobj\n";
    // The tail's layout does not depend on where it starts but for the
    // offsets it holds, all of 10 digits past 3 GB: it is built twice.
    auto tail = [&](qint64 at) {
        const qint64 info = at + 1;
        QByteArray t = "\n2 0 obj\n<< /Title (Far title) /Author (Far author) >>\nendobj\n";
        const qint64 x1 = at + t.size();
        auto entry = [](qint64 off, const char* gen, const char* type) {
            return QByteArray::number(off).rightJustified(10, '0') + ' ' + gen + ' ' + type + " \n";
        };
        t += "xref\n0 4\n" + entry(0, "65535", "f") + entry(catalog, "00000", "n") + entry(info, "00000", "n")
             + entry(pages, "00000", "n") + "trailer\n<< /Size 5 /Root 1 0 R /Info 2 0 R >>\nstartxref\n"
             + QByteArray::number(x1) + "\n%%EOF\n";
        const qint64 object4 = at + t.size();
        t += "4 0 obj\n(update)\nendobj\n";
        const qint64 x2 = at + t.size();
        t += "xref\n4 1\n" + entry(object4, "00000", "n") + "trailer\n<< /Size 5 /Root 1 0 R /Prev "
             + QByteArray::number(x1) + " >>\nstartxref\n" + QByteArray::number(x2) + "\n%%EOF\n";
        return t;
    };
    const qint64 tailSize = tail(size).size();
    const QByteArray end = tail(size - tailSize);
    ASSERT_EQ(end.size(), tailSize);
    const QString path = dir.filePath(QStringLiteral("far.pdf"));
    if (!sparsefiles::write(path, start, size, end))
        GTEST_SKIP() << "this file system keeps no sparse files";
    // (pdfinfo reads such a file whole, minutes long: the same structure,
    // small, is in the table above.)
    EXPECT_EQ(readerShows(path), (Shown{"Far title", "Far author", "4"}));
}

// A title of 9 MiB, past the 8 MiB text cap, followed by the author: the
// title is cut at the cap, the author is read, and the cut is said with the
// field's name.
TEST(PdfStructure, ATitlePastTheTextCapKeepsTheAuthorAfterIt)
{
    QTemporaryDir dir;
    Sections s;
    documentObjects(s, "<< /Title (" + QByteArray(9 << 20, 'x') + ") /Author (After the long title) >>");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
    const QString path = dir.filePath(QStringLiteral("long.pdf"));
    ASSERT_TRUE(testsupport::writeFile(path, s.bytes()));
    GroupePDF g;
    QStringList said;
    ReaderContext ctx;
    ctx.onTextCut = [&](const QString& field) { said << field; };
    lirePDF(path, g, ctx);
    EXPECT_EQ(g.ValeursPDF.Title.size(), kPlafondTexte);
    EXPECT_EQ(g.ValeursPDF.Title, QString(kPlafondTexte, u'x'));
    EXPECT_EQ(g.AuteurPDF, QStringLiteral("After the long title"));
    EXPECT_EQ(g.ValeursPDF.Pages, QStringLiteral("2"));
    EXPECT_EQ(said, QStringList{QStringLiteral("PDF /Title")});
    if (const auto shown = pdfinfoShows(path)) {
        EXPECT_EQ(shown->author, g.AuteurPDF) << "pdfinfo";
    }
}

// A string cut at the cap never ends in half an escape or half a
// character: the cut goes back to before it.
TEST(PdfStructure, ACutFallsBetweenCharacters)
{
    const struct {
        const char* name;
        QByteArray value;
        qsizetype cap;
        QString title;
    } cases[] = {
        {"octal escape across the cap", "(" + QByteArray(8, 'a') + "\\351b)", 10, QString(8, u'a')},
        {"octal escape before the cap", "(" + QByteArray(6, 'a') + "\\351b)", 10, QString(6, u'a') + u'\u00e9'},
        {"escaped backslash at the cap", "(" + QByteArray(9, 'a') + "\\\\b)", 10, QString(9, u'a')},
        {"surrogate pair across the cap", "<FEFF0041D83DDE00>", 12, QStringLiteral("A")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sections s;
        documentObjects(s, "<< /Title " + c.value + " /Author (Kept) >>");
        s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
        ReaderContext ctx;
        ctx.plafondTexte = c.cap;
        GroupePDF g;
        lirePDF(QByteArrayView(s.bytes()), g, ctx);
        EXPECT_EQ(g.ValeursPDF.Title, c.title);
        EXPECT_EQ(g.AuteurPDF, QStringLiteral("Kept"));
    }
}

} // namespace

namespace {

// Tables as some writers lay them out, and chains that loop: entries of
// 19 bytes (one line end), more entries than the header counts, entries
// before any header, sections that name each other.
TEST(PdfStructure, TablesOutOfTheUsualLayoutAreWalkedLineByLine)
{
    Sections s;
    documentObjects(s, "<< /Title (Walked) >>");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
    const QByteArray regular = s.bytes();
    const qsizetype x = regular.lastIndexOf("\nxref\n") + 1;
    const QByteArray table = regular.mid(x, regular.indexOf("trailer", x) - x);
    auto withTable = [&](const QByteArray& t) {
        QByteArray b = regular;
        b.replace(x, table.size(), t);
        return b;
    };
    QByteArray oneLineEnd = table;
    oneLineEnd.replace(" \n", "\n");
    // "0 4" then the entries of 0 to 3 and on: the header counts fewer.
    QByteArray countsFewer = table;
    countsFewer.replace("xref\n0 4\n", "xref\n0 2\n");
    // No header at all: the entries count from object 0.
    QByteArray noHeader = table;
    noHeader.replace("xref\n0 4\n", "xref\n");
    const struct {
        const char* name;
        QByteArray bytes;
        const char* title;
    } cases[] = {
        {"entries of 19 bytes", withTable(oneLineEnd), "Walked"},
        {"more entries than counted", withTable(countsFewer), "Walked"},
        {"entries before any header", withTable(noHeader), "Walked"},
    };
    ASSERT_TRUE(table.startsWith("xref\n0 4\n")) << table.constData();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GroupePDF g;
        lirePDF(QByteArrayView(c.bytes), g, ReaderContext{});
        EXPECT_EQ(g.ValeursPDF.Title, QString::fromUtf8(c.title));
        EXPECT_EQ(g.ValeursPDF.Pages, QStringLiteral("2"));
    }
}

// A chain that loops ends; so does one whose "/Prev" leads out of the file,
// with what the sections walked gave.
TEST(PdfStructure, ChainsThatLoopOrLeaveTheFileEnd)
{
    // Two sections naming each other; the information dictionary in neither.
    Sections s;
    documentObjects(s, "");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 9 0 R /Prev 0000000000 >>\n");
    s.object(4, "(update)");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 9 0 R /Prev {prev} >>\n");
    QByteArray loop = s.bytes();
    const qsizetype newest = loop.lastIndexOf("\nxref\n") + 1;
    const QByteArray padded = QByteArray::number(newest).rightJustified(10, '0');
    loop.replace(loop.indexOf("/Prev 0000000000"), 16, "/Prev " + padded);
    QByteArray pastTheEnd = s.bytes();
    pastTheEnd.replace(pastTheEnd.indexOf("/Prev 0000000000"), 16, "/Prev 9999999999");
    for (const QByteArray& bytes : {loop, pastTheEnd}) {
        GroupePDF g;
        g.ValeursPDF.Pages = QStringLiteral("1");
        lirePDF(QByteArrayView(bytes), g, ReaderContext{});
        EXPECT_EQ(g.VersionPDF, QStringLiteral("1.4"));
        EXPECT_TRUE(g.ValeursPDF.Title.isEmpty());
        EXPECT_EQ(g.ValeursPDF.Pages, QStringLiteral("2"));
    }
}

} // namespace

namespace {

// Without a table at "startxref", the encryption flag comes from the
// cross-reference stream named there, or else from the last trailer.
TEST(PdfStructure, EncryptionFlagWithoutATable)
{
    const QByteArray stream = "%PDF-1.5\n1 0 obj\n<< /Type /XRef /Size 2 /W [1 2 1] %s >>\nstream\n\x01\x02\x03\x04"
                              "\nendstream\nendobj\nstartxref\n9\n%%EOF\n";
    const struct {
        const char* name;
        QByteArray bytes;
        bool encrypted;
    } cases[] = {
        {"stream with /Encrypt", QByteArray(stream).replace("%s", "/Encrypt 5 0 R"), true},
        {"stream without", QByteArray(stream).replace("%s", "/Info 3 0 R"), false},
        {"startxref to another object, trailer with /Encrypt",
         "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Encrypt 5 0 R >>\nstartxref\n9\n%%EOF\n", true},
        {"no startxref, trailer with /Encrypt", "%PDF-1.4\ntrailer\n<< /Root 1 0 R /Encrypt 5 0 R >>\n", true},
        {"no startxref, trailer without", "%PDF-1.4\ntrailer\n<< /Root 1 0 R >>\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GroupePDF g;
        g.ChiffrePDF = !c.encrypted;
        lirePDF(QByteArrayView(c.bytes), g, ReaderContext{});
        EXPECT_EQ(g.ChiffrePDF, c.encrypted);
        EXPECT_EQ(g.VersionPDF, c.bytes.mid(5, 3));
    }
}

} // namespace
