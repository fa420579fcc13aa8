/*
 * Tests LireMetaOpenOffice, which finds the <office:meta> block in the bytes. It fills the group's
 * values, four user-defined name and value slots, and two export texts: XmlOpenOffice for most
 * fields and XmlOpenOfficeDates for the dates. Helpers build the expected export text, whose
 * elements end in CR LF, and zipWith places a meta block between ZIP signatures. Most cases go
 * through check with a fresh context. The cut tests vary the text cap and the read window to show
 * that results do not depend on where a window boundary falls. The last test measures peak memory
 * in a child process.
 */
#include "readers/openoffice_reader.h"
#include "readers/reader_file.h"

#include "group_description.h"
#include "peak_memory.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <array>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One filled export element followed by CR LF; el("title", "T") gives <title>T</title>. The value
// goes in as given, so callers pass it already escaped.
QString el(const char* name, const QString& value)
{
    const QLatin1StringView n(name);
    return QLatin1Char('<') + n + QLatin1Char('>') + value + QStringLiteral("</") + n + QStringLiteral(">\r\n");
}

// The self-closing form written for a field with no value when OptXMLVides is set.
QString empty(const char* name)
{
    return QLatin1Char('<') + QLatin1StringView(name) + QStringLiteral("/>\r\n");
}

// A user-defined field in export form: nameprop and valueprop inside userprop, each tag on its own
// CR LF line.
QString userprop(const char* name, const char* value)
{
    return QStringLiteral("<userprop>\r\n<nameprop>") + QLatin1StringView(name) + QStringLiteral("</nameprop>\r\n<valueprop>")
           + QLatin1StringView(value) + QStringLiteral("</valueprop>\r\n</userprop>\r\n");
}

QByteArray fixture(const char* name)
{
    return testsupport::readFile(testsupport::fixturePath(QStringLiteral("readers/openoffice/") + QLatin1StringView(name)));
}

// dates is the expected XmlOpenOfficeDates text. An empty userNames or userValues list stands for
// four empty slots.
struct Case {
    const char* name;
    QByteArray bytes;
    bool vides;
    QString values;
    QString xml;
    QString dates;
    QStringList userNames;
    QStringList userValues;
};

void check(const Case& c)
{
    SCOPED_TRACE(c.name);
    MetadonneesFichier m;
    ReaderContext ctx;
    ctx.OptXMLVides = c.vides;
    // A stale text from an earlier file. Every case states the whole expected XmlOpenOffice, so a
    // case expecting nothing also shows that the reader replaced this text.
    m.OpenOffice.XmlOpenOffice = QStringLiteral("left by an earlier file");
    runReaderOnBytes(c.bytes, LireMetaOpenOffice, m, ctx);
    EXPECT_EQ(groupdesc::describe(m.OpenOffice.ValeursOpenOffice), c.values);
    EXPECT_EQ(m.OpenOffice.XmlOpenOffice, c.xml);
    EXPECT_EQ(m.OpenOffice.XmlOpenOfficeDates, c.dates);
    // The user slots are fixed arrays; copying them into lists compares all four at once.
    QStringList names(m.OpenOffice.NomsUtilisateurOpenOffice.begin(), m.OpenOffice.NomsUtilisateurOpenOffice.end());
    QStringList values(m.OpenOffice.ValeursUtilisateurOpenOffice.begin(), m.OpenOffice.ValeursUtilisateurOpenOffice.end());
    EXPECT_EQ(names, c.userNames.isEmpty() ? QStringList(4, QString()) : c.userNames);
    EXPECT_EQ(values, c.userValues.isEmpty() ? QStringList(4, QString()) : c.userValues);
}

// Puts the meta text between a ZIP local-header signature and a central-directory signature, with
// no other archive structure. The cases show this is enough for the block to be read.
QByteArray zipWith(const char* meta)
{
    return QByteArray("PK\x03\x04 stored entry ") + QByteArray(meta) + QByteArray(" PK\x01\x02");
}

} // namespace

TEST(OpenOfficeReader, Fixtures)
{
    // The values use the reader's names, which differ from the export names: Description becomes
    // comments, InitialCreator author, Creator lastauthor, EditingCycles revisions, and so on.
    const QString values = QString::fromUtf8(
        "Generator=OpenOffice.org 1.1.4 (Linux)\nTitle=\xC3\x89t\xC3\xA9 & hiver\nDescription=Notes on <tags>\n"
        "Subject=Weather\nKeywords=snow\nInitialCreator=Ann Martin\nCreator=Bob Stone\n"
        "CreationDate=2004-03-05T10:20:30\nDate=2004-03-06T11:00:00\nLanguage=fr-FR\nEditingCycles=7\n"
        "EditingDuration=PT1H2M3S\nPageCount=3\nTableCount=1\nDrawCount=0\nParagraphCount=42\nWordCount=512\n"
        "CharacterCount=3001");
    // The export escapes & and < as entities, while the values hold the decoded text.
    const QString head = el("application", QStringLiteral("OpenOffice.org 1.1.4 (Linux)"))
                         + el("title", QString::fromUtf8("\xC3\x89t\xC3\xA9 &amp; hiver"))
                         + el("comments", QStringLiteral("Notes on &lt;tags&gt;")) + el("subject", QStringLiteral("Weather"))
                         + el("keywords", QStringLiteral("snow")) + el("author", QStringLiteral("Ann Martin"))
                         + el("lastauthor", QStringLiteral("Bob Stone"));
    const QString users = userprop("Client", "Acme") + userprop("Empty", "") + userprop("Fourth", "4");
    // The field without a name keeps its value and gets no userprop element;
    // the one written empty has an empty value; a fifth field is not read.
    const QStringList names = {QStringLiteral("Client"), QStringLiteral("Empty"), QString(), QStringLiteral("Fourth")};
    const QStringList userValues = {QStringLiteral("Acme"), QString(), QStringLiteral("no name"), QStringLiteral("4")};

    // With empty elements on, the unset fields printed-by, template, ole-objects, rows, cells,
    // objects and lastprint appear in place. The deflated entry and the non-ZIP file give nothing
    // at all, not even empty elements. So empty elements come only with a meta block that was
    // read.
    const Case cases[] = {
        {"meta-stored.sxw", fixture("meta-stored.sxw"), false, values,
         head + el("language", QStringLiteral("fr-FR")) + el("revisions", QStringLiteral("7"))
             + el("pages", QStringLiteral("3")) + el("tables", QStringLiteral("1")) + el("draws", QStringLiteral("0"))
             + el("paragraphs", QStringLiteral("42")) + el("words", QStringLiteral("512"))
             + el("chars", QStringLiteral("3001")) + users,
         el("creation", QStringLiteral("2004-03-05T10:20:30")) + el("lastsave", QStringLiteral("2004-03-06T11:00:00"))
             + el("totaledit", QStringLiteral("PT1H2M3S")),
         names, userValues},
        {"meta-stored.sxw, empty elements", fixture("meta-stored.sxw"), true, values,
         head + empty("printed-by") + empty("template") + el("language", QStringLiteral("fr-FR"))
             + el("revisions", QStringLiteral("7")) + el("pages", QStringLiteral("3")) + el("tables", QStringLiteral("1"))
             + el("draws", QStringLiteral("0")) + empty("ole-objects") + el("paragraphs", QStringLiteral("42"))
             + el("words", QStringLiteral("512")) + el("chars", QStringLiteral("3001")) + empty("rows")
             + empty("cells") + empty("objects") + users,
         el("creation", QStringLiteral("2004-03-05T10:20:30")) + el("lastsave", QStringLiteral("2004-03-06T11:00:00"))
             + empty("lastprint") + el("totaledit", QStringLiteral("PT1H2M3S")),
         names, userValues},
        {"meta-deflated.sxw", fixture("meta-deflated.sxw"), true, QString(), QString(), QString(), {}, {}},
        {"not-zip.sxw", fixture("not-zip.sxw"), true, QString(), QString(), QString(), {}, {}},
        {"two-blocks.sxw", fixture("two-blocks.sxw"), false, QStringLiteral("Title=Document"),
         el("title", QStringLiteral("Document")), QString(), {}, {}},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(OpenOfficeReader, EdgeCases)
{
    // The four date elements of XmlOpenOfficeDates, all empty, as written for a block with no
    // dates when OptXMLVides is set.
    const QString noDates = empty("creation") + empty("lastsave") + empty("lastprint") + empty("totaledit");
    // An empty title still gets a title element, but no Title line in the values. A closing tag
    // ahead of its opening tag yields nothing. The subject's "&amp;lt;" loses both levels of
    // escaping in the value, "a < b", and is escaped once again to "a &lt; b" in the export. An
    // invalid byte in the title is dropped, leaving "ab".
    const Case cases[] = {
        {"empty title", zipWith("<office:meta><dc:title></dc:title></office:meta>"), false, QString(),
         el("title", QString()), QString(), {}, {}},
        {"closing tag before opening tag", zipWith("<office:meta></dc:title>x<dc:title></office:meta>"), false,
         QString(), QString(), QString(), {}, {}},
        {"no date, empty elements", zipWith("<office:meta><dc:title>T</dc:title></office:meta>"), true,
         QStringLiteral("Title=T"),
         empty("application") + el("title", QStringLiteral("T")) + empty("comments") + empty("subject")
             + empty("keywords") + empty("author") + empty("lastauthor") + empty("printed-by") + empty("template")
             + empty("language") + empty("revisions") + empty("pages") + empty("tables") + empty("draws")
             + empty("ole-objects") + empty("paragraphs") + empty("words") + empty("chars") + empty("rows")
             + empty("cells") + empty("objects"),
         noDates, {}, {}},
        // The statistic takes the next double-quoted value, whatever its attribute.
        {"single-quoted statistic",
         zipWith("<office:meta><meta:document-statistic meta:page-count='3' meta:word-count=\"9\"/></office:meta>"),
         false, QStringLiteral("PageCount=9\nWordCount=9"),
         el("pages", QStringLiteral("9")) + el("words", QStringLiteral("9")), QString(), {}, {}},
        {"escaped entity decoded before the search",
         zipWith("<office:meta><dc:subject>a &amp;lt; b</dc:subject></office:meta>"), false,
         QStringLiteral("Subject=a < b"), el("subject", QStringLiteral("a &lt; b")), QString(), {}, {}},
        {"meta block not closed", zipWith("<office:meta><dc:title>T</dc:title>"), true, QString(), QString(),
         QString(), {}, {}},
        // A field whose closing tag is missing takes nothing from the next field.
        {"unclosed user-defined field",
         zipWith("<office:meta><meta:user-defined meta:name=\"a\">x<meta:user-defined meta:name=\"b\">y"
                 "</meta:user-defined></office:meta>"),
         false, QString(), userprop("a", "") + userprop("b", "y"), QString(),
         {QStringLiteral("a"), QStringLiteral("b"), QString(), QString()},
         {QString(), QStringLiteral("y"), QString(), QString()}},
        {"invalid UTF-8 bytes dropped", zipWith("<office:meta><dc:title>a\xFF" "b</dc:title></office:meta>"), false,
         QStringLiteral("Title=ab"), el("title", QStringLiteral("ab")), QString(), {}, {}},
        {"empty data", QByteArray(), false, QString(), QString(), QString(), {}, {}},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(OpenOfficeReader, FieldsBeyondThoseFoundKeepTheCallersValues)
{
    MetadonneesFichier m;
    // Slot 3 is set before reading. A block with one user-defined field writes slot 0 only, so the
    // caller's value in slot 3 survives.
    m.OpenOffice.ValeursUtilisateurOpenOffice[3] = QStringLiteral("kept");
    runReaderOnBytes(zipWith("<office:meta><meta:user-defined meta:name=\"a\">1</meta:user-defined></office:meta>"),
               LireMetaOpenOffice, m, ReaderContext());
    EXPECT_EQ(m.OpenOffice.ValeursUtilisateurOpenOffice[0], QStringLiteral("1"));
    EXPECT_EQ(m.OpenOffice.ValeursUtilisateurOpenOffice[3], QStringLiteral("kept"));
}

// In a block longer than the text cap, a value longer than the cap is cut to
// it and the values after it are read; the rest of the block is kept up to
// the cap, and the whole up to twice the cap. Each cut is told, naming the
// value's element.
TEST(OpenOfficeReader, LongValuesAreCutAndTheBlockReadOn)
{
    // A cap of 150 against values of 200 bytes. Each long value is cut to exactly 150 characters,
    // and reading still goes on to the fields after it.
    const qsizetype cap = 150;
    const QByteArray x(200, 'x');
    const QByteArray author = "<meta:initial-creator>A</meta:initial-creator>";
    struct CutCase {
        const char* name;
        QByteArray block; // between <office:meta> and </office:meta>
        qsizetype title;  // length of the title read (-1: none)
        qsizetype subject;
        QString author;
        QStringList userValues;
        QStringList cuts;
    };
    // A cut report names the element, as in "<dc:title> in the <office:meta> block". When text of
    // the block itself is cut, the report is just "<office:meta> block".
    const QString inBlock = QStringLiteral("> in the <office:meta> block");
    const QString block = QStringLiteral("<office:meta> block");
    const CutCase cases[] = {
        {"a long title, then the author", "<dc:title>" + x + "</dc:title>" + author, cap, -1, QStringLiteral("A"), {},
         {"<dc:title" + inBlock}},
        {"long text between elements", "<dc:title>T</dc:title>" + x + author, 1, -1, QStringLiteral("A"), {}, {block}},
        {"a long value, then a second one cut to what is left",
         "<dc:title>" + x + "</dc:title><dc:subject>" + x + "</dc:subject>" + author, cap, 104, QStringLiteral("A"), {},
         {"<dc:title" + inBlock, "<dc:subject" + inBlock}},
        {"a third long value ends the block",
         "<dc:title>" + x + "</dc:title><dc:subject>" + x + "</dc:subject><dc:description>" + x + "</dc:description>"
             + author,
         cap, 104, QString(), {}, {"<dc:title" + inBlock, "<dc:subject" + inBlock, block}},
        {"a long user-defined value, then another field",
         "<meta:user-defined meta:name=\"a\">" + x + "</meta:user-defined><meta:user-defined meta:name=\"b\">2"
             "</meta:user-defined>",
         -1, -1, QString(), {QString(cap, u'x'), QStringLiteral("2"), QString(), QString()},
         {"<meta:user-defined" + inBlock}},
        // Without a long value the block is cut at the cap, as far as it goes.
        {"many short values", "<dc:title>T</dc:title>" + QByteArray("<dc:subject>s</dc:subject>").repeated(10) + author,
         1, 1, QString(), {}, {block}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Through every window boundary a tag may straddle, and whole.
        std::vector<qsizetype> windows{kFenetreLecture};
        for (qsizetype w = kFenetreMinimale; w < kFenetreMinimale + 48; ++w)
            windows.push_back(w);
        for (const qsizetype window : windows) {
            SCOPED_TRACE(window);
            ReaderContext ctx;
            ctx.plafondTexte = cap;
            ctx.tailleLecture = window;
            QStringList cuts;
            ctx.onTextCut = [&cuts](const QString& field) { cuts << field; };
            // Only "PK" comes before the block, with no signature after it, and the reader still
            // finds the meta block.
            const QByteArray bytes = "PK<office:meta>" + c.block + "</office:meta>";
            // Reading from memory lets LireMetaOpenOffice be called directly with the chosen cap
            // and window.
            MemoryByteSource source(bytes);
            MetadonneesFichier m;
            LireMetaOpenOffice(source, m, ctx);
            const ValeursOpenOfficeType& v = m.OpenOffice.ValeursOpenOffice;
            // -1 separates a value never set (null) from one set but empty.
            EXPECT_EQ(v.Title.isNull() ? -1 : v.Title.size(), c.title);
            EXPECT_EQ(v.Subject.isNull() ? -1 : v.Subject.size(), c.subject);
            EXPECT_EQ(v.InitialCreator, c.author);
            // userValues is compared only in the cases that list them.
            if (!c.userValues.isEmpty()) {
                const auto& u = m.OpenOffice.ValeursUtilisateurOpenOffice;
                EXPECT_EQ(QStringList(u.begin(), u.end()), c.userValues);
            }
            EXPECT_EQ(cuts, c.cuts);
        }
    }
}

// A document whose title is longer than the text the reader may hold (8 MiB)
// keeps the start of its title, cut on a character boundary, and the fields
// after it.
TEST(OpenOfficeReader, ATitleLongerThanTheCapKeepsTheFieldsAfterIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long title.sxw"));
    // "a" then two-byte characters: the cap falls inside one of them.
    const QByteArray title = "a" + QByteArray("\xC3\xA9").repeated(kPlafondTexte / 2 + 1024);
    // The initial creator and the user field after the title show that reading goes on past the
    // cut.
    ASSERT_TRUE(testsupport::writeFile(path, "PK\x03\x04<office:meta><dc:title>" + title
                                                 + "</dc:title><meta:initial-creator>Ann</meta:initial-creator>"
                                                   "<meta:user-defined meta:name=\"Client\">Acme</meta:user-defined>"
                                                   "</office:meta>"));
    ReaderContext ctx;
    QStringList cuts;
    ctx.onTextCut = [&cuts](const QString& field) { cuts << field; };
    MetadonneesFichier m;
    runReaderOnFile(path, LireMetaOpenOffice, m, ctx);
    const GroupeOpenOffice& g = m.OpenOffice;
    // With an even cap C, the kept title is "a" plus (C-2)/2 two-byte characters, C-1 bytes in
    // all. For C = 10 that is "a" and four characters, nine bytes, since a fifth character would
    // end at byte 11.
    EXPECT_EQ(g.ValeursOpenOffice.Title, QLatin1Char('a') + QString((kPlafondTexte - 2) / 2, QChar(0xE9)));
    EXPECT_EQ(g.ValeursOpenOffice.InitialCreator, QStringLiteral("Ann"));
    EXPECT_EQ(g.NomsUtilisateurOpenOffice[0], QStringLiteral("Client"));
    EXPECT_EQ(g.ValeursUtilisateurOpenOffice[0], QStringLiteral("Acme"));
    // The author read after the cut also reaches the export text.
    EXPECT_TRUE(g.XmlOpenOffice.contains(QStringLiteral("<author>Ann</author>")));
    EXPECT_EQ(cuts, QStringList{QStringLiteral("<dc:title> in the <office:meta> block")});
}

// The element a cut value is named by is read whole whatever the window, even
// when its tag straddles two windows (an input the fuzz target found).
TEST(OpenOfficeReader, ACutValueIsNamedAlikeThroughAnyWindow)
{
    const QByteArray bytes = fixture("long-value-tag-across-windows.sxw");
    // Reads the fixture with a 21-character cap and the given window, and returns only the cut
    // reports.
    const auto read = [&bytes](qsizetype window) {
        ReaderContext ctx;
        ctx.plafondTexte = 21;
        ctx.tailleLecture = window;
        QStringList cuts;
        ctx.onTextCut = [&cuts](const QString& field) { cuts << field; };
        MemoryByteSource source(bytes);
        MetadonneesFichier m;
        LireMetaOpenOffice(source, m, ctx);
        return cuts;
    };
    const QStringList whole = read(kFenetreLecture);
    // The text after <office:meta>, the text of <dator> (cut to what is left
    // of twice the cap), then the block.
    EXPECT_EQ(whole, (QStringList{QStringLiteral("<office:meta> block"), QStringLiteral("<dator> in the <office:meta> block"),
                                  QStringLiteral("<office:meta> block")}));
    // Every window from kFenetreMinimale up to just under twice that size must give the same three
    // reports as the default window.
    for (qsizetype window = kFenetreMinimale; window < 2 * kFenetreMinimale; ++window)
        EXPECT_EQ(read(window), whole) << window;
}

namespace {

// What reading the file once adds to the peak memory of a child process
// that does only that, in KiB (-1 when unknown).
long peakGrowthKiB(const QString& path)
{
    // figuresOfAChild runs the lambda in a child process and returns its one figure: the peak
    // after the read minus the peak before it.
    return figuresOfAChild<1>([&] {
        const long before = peakKiB();
        MetadonneesFichier m;
        runReaderOnFile(path, LireMetaOpenOffice, m, ReaderContext());
        // The result is -1 when the peak cannot be read or the read did not yield the author Ann,
        // so a failed read is never mistaken for a small growth.
        const long growth = before < 0 || m.OpenOffice.ValeursOpenOffice.InitialCreator != QLatin1StringView("Ann")
                                ? -1
                                : peakKiB() - before;
        return std::array<long, 1>{growth};
    })[0];
}

} // namespace

// A meta block whose values pass the text cap costs a few times the text
// kept (each value is held as its member and in its export element, two
// bytes a character), not many copies of it.
TEST(OpenOfficeReader, LongValuesCostAFewTimesTheTextKept)
{
    QTemporaryDir dir;
    // The 23-byte phrase repeated 410,312 times gives 9,437,176 bytes, eight bytes under 9 MiB and
    // longer than the cap.
    const QByteArray value = QByteArray("Words of a long value. ").repeated(9 * 1024 * 1024 / 23);
    const QByteArray tail = "<meta:initial-creator>Ann</meta:initial-creator></office:meta>";
    const struct {
        const char* name;
        QByteArray bytes;
        // The bound is 8 times the cap in bytes for one long value and 12 times for two, turned
        // into KiB by the division by 1024.
        long mostKiB;
    } cases[] = {
        {"one value of 9 MiB", "PK\x03\x04<office:meta><dc:title>" + value + "</dc:title>" + tail,
         8 * kPlafondTexte / 1024},
        {"two values of 9 MiB",
         "PK\x03\x04<office:meta><dc:title>" + value + "</dc:title><dc:description>" + value + "</dc:description>" + tail,
         12 * kPlafondTexte / 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("long.sxw"));
        ASSERT_TRUE(testsupport::writeFile(path, c.bytes));
        const long growth = peakGrowthKiB(path);
        // A growth of -1 fails here instead of passing the bound check below.
        ASSERT_GE(growth, 0) << "the child could not read the file or tell its peak memory";
        EXPECT_LE(growth, c.mostKiB);
    }
}
