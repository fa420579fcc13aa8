/*
 * Tests of LireMetaHTML, the web-page reader, which fills the Html part of a MetadonneesFichier
 * with the page title, the META values and their XML export. It is fed bytes, a file or a byte
 * source. Most cases are rows of a Case table run through check, which compares the title, the
 * groupdesc::describe text of ValeursHTML and XmlHTML. WebPageWarnings catches the reader's log
 * warnings while it lives. The later tests bound how much of a file or source is read, and keep
 * pathological pages linear in time.
 */
#include "platform/native_path.h"
#include "readers/html_reader.h"
#include "readers/reader_file.h"

#include "fakes/test_byte_sources.h"
#include "group_description.h"
#include "html_pages.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Reads the whole fixture file of this name from the readers/html folder of the test fixtures; the
// bytes go to the reader as they are, with no decoding here.
QByteArray fixture(const char* name)
{
    return testsupport::readFile(testsupport::fixturePath(QStringLiteral("readers/html/") + QLatin1StringView(name)));
}

// The empty elements the export writes after the title when ReaderContext's OptXMLVides is set and
// the page gives no values. Their order is the one the reader writes, so a change of that order
// breaks both rows that use this string.
const char* kEmptyMeta = "<dc.title/><creator/><subject.keywords/><subject/><description/><publisher/><contributor/>"
                         "<date/><type/><format/><identifier/><source/><language/><relation/><coverage/><rights/>"
                         "<generator/><category/>";

// One page and what the reader must give for it. A row whose title or values are QString() expects
// nothing at all, not a blank.
struct Case {
    const char* name;
    QByteArray bytes;
    // Copied into ctx.OptXMLVides by check; when set, the export also lists the META elements the
    // page lacks (see kEmptyMeta).
    bool vides;
    QString title;
    // The describe text of ValeursHTML, one "Name=value" per line joined by LF, for example
    // "Creator=Ann\nDate=2004-02-02"; empty when no value was kept.
    QString values;
    // XmlHTML as the reader exports it; values are escaped there, so "&" reads "&amp;" and a quote
    // reads "&quot;".
    QString xml;
};

// Runs the reader once on c.bytes with a copy of base that differs only in OptXMLVides, then
// checks all three results.
void check(const Case& c, const ReaderContext& base = ReaderContext())
{
    SCOPED_TRACE(c.name);
    MetadonneesFichier m;
    ReaderContext ctx = base;
    ctx.OptXMLVides = c.vides;
    // A title is set before the run so that a reader which keeps what an earlier file left fails
    // here. This holds even for the rows that expect an empty title, such as "empty title" and
    // "empty file".
    m.Html.TitrePage = QStringLiteral("left by an earlier file");
    runReaderOnBytes(c.bytes, LireMetaHTML, m, ctx);
    const QString& title = m.Html.TitrePage;
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(groupdesc::describe(m.Html.ValeursHTML), c.values);
    EXPECT_EQ(m.Html.XmlHTML, c.xml);
}

// Wraps `inside` in a head with CR LF line ends and a short body after it. CR LF lines join with
// nothing between them, so a value split over two lines here reads as one word (see "value over CR
// LF lines").
QByteArray head(const char* inside)
{
    return QByteArray("<html>\r\n<head>\r\n") + inside + "\r\n</head>\r\n<body>x</body></html>\r\n";
}

} // namespace

// The pages of the fixture folder, each read as bytes with the default context and no empty
// elements.
TEST(HtmlReader, Fixtures)
{
    // In the windows-1252 and references rows the title keeps the en dash U+2013, while the export
    // writes it as a plain "-". The rows of this table expect that of the reader.
    const Case cases[] = {
        {"lower-case.html", fixture("lower-case.html"), false,
         QString::fromUtf8("Caf\xC3\xA9 \xC3\xA9t\xC3\xA9 & co"),
         QStringLiteral("Creator=Ann\nDate=2004-02-02"),
         QString::fromUtf8("<title>Caf\xC3\xA9 \xC3\xA9t\xC3\xA9 &amp; co</title><creator>Ann</creator>"
                           "<date>2004-01-01</date><date>2004-02-02</date><subject.keywords>a, b</subject.keywords>")},
        // LF line ends: the META in the body is not read, the title keeps one blank.
        {"lf-lines.html", fixture("lf-lines.html"), false, QStringLiteral("One line"),
         QStringLiteral("Generator=ed"), QStringLiteral("<title>One line</title><generator>ed</generator>")},
        {"multiline-title.html", fixture("multiline-title.html"), false, QStringLiteral("First second third"),
         QStringLiteral("Rights=(c) 2004"), QStringLiteral("<title>First second third</title><rights>(c) 2004</rights>")},
        {"utf8-bom.html", fixture("utf8-bom.html"), false, QString::fromUtf8("\xC3\x89t\xC3\xA9"),
         QString::fromUtf8("Creator=Zo\xC3\xAB"),
         QString::fromUtf8("<title>\xC3\x89t\xC3\xA9</title><creator>Zo\xC3\xAB</creator>")},
        {"utf8-meta-charset.html", fixture("utf8-meta-charset.html"), false, QString::fromUtf8("\xC3\x89t\xC3\xA9"),
         QString(), QString::fromUtf8("<title>\xC3\x89t\xC3\xA9</title>")},
        {"utf8-content-type.html", fixture("utf8-content-type.html"), false, QString::fromUtf8("\xC3\x87" "a va"),
         QString(), QString::fromUtf8("<title>\xC3\x87" "a va</title>")},
        {"windows-1252.html", fixture("windows-1252.html"), false, QString::fromUtf8("Caf\xC3\xA9 \xE2\x80\x93 bar"),
         QString(), QString::fromUtf8("<title>Caf\xC3\xA9 - bar</title>")},
        // Pages in their own charsets.
        {"utf8-undeclared.html", fixture("utf8-undeclared.html"), false, QString::fromUtf8("na\xC3\xAFve caf\xC3\xA9"),
         QString::fromUtf8("Description=\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"),
         QString::fromUtf8("<title>na\xC3\xAFve caf\xC3\xA9</title>"
                           "<description>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</description>")},
        {"windows-1251.html", fixture("windows-1251.html"), false,
         QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"),
         QString::fromUtf8("Creator=\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"),
         QString::fromUtf8("<title>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</title>"
                           "<creator>\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD</creator>")},
        {"iso-8859-7.html", fixture("iso-8859-7.html"), false,
         QString::fromUtf8("\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1"), QString(),
         QString::fromUtf8("<title>\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1</title>")},
        {"koi8-r.html", fixture("koi8-r.html"), false, QString::fromUtf8("\xD0\x9C\xD0\xB8\xD1\x80"), QString(),
         QString::fromUtf8("<title>\xD0\x9C\xD0\xB8\xD1\x80</title>")},
        {"shift-jis.html", fixture("shift-jis.html"), false, QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"),
         QString(), QString::fromUtf8("<title>\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E</title>")},
        {"utf16-bom.html", fixture("utf16-bom.html"), false,
         QString::fromUtf8("\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1"), QString(),
         QString::fromUtf8("<title>\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1</title>")},
        // References are decoded once; the export escapes the decoded text.
        {"references.html", fixture("references.html"), false,
         QString::fromUtf8("Tom & Jerry \xE2\x80\x93 Ren\xC3\xA9" "e \xC3\xA9t\xC3\xA9 &lt;"),
         QString::fromUtf8("Creator=Ren\xC3\xA9" "e \"R\" \xC2\xA9 2004 \xE2\x80\x93 &bogus;"),
         QString::fromUtf8("<title>Tom &amp; Jerry - Ren\xC3\xA9" "e \xC3\xA9t\xC3\xA9 &amp;lt;</title>"
                           "<creator>Ren\xC3\xA9" "e &quot;R&quot; \xC2\xA9 2004 - &amp;bogus;</creator>")},
    };
    for (const Case& c : cases)
        check(c);
}

// Single rules of the reader, each shown on a small page. Most rows are built with head(), so
// their line ends are CR LF.
TEST(HtmlReader, EdgeCases)
{
    // Several rows mark limits of the META parsing. Up to two blanks on each side of "=" are read
    // and three are not; only double-quoted values count; a ">" inside a value ends the tag there,
    // so "a > b" gives nothing. In "three blanks in a title become two", "a   b\tc" reads "a  b
    // c": the tab becomes one blank and a run of three blanks becomes two. In "keywords then empty
    // subject" the later empty subject leaves no value in the group, while the export still holds
    // the keywords element.
    const Case cases[] = {
        {"empty title", head("<title></title>"), false, QString(), QString(), QString()},
        {"empty file, empty elements", QByteArray(), true, QString(), QString(),
         QStringLiteral("<title/>") + QLatin1StringView(kEmptyMeta)},
        {"title only, empty elements", head("<TITLE>T</TITLE>"), true, QStringLiteral("T"), QString(),
         QStringLiteral("<title>T</title>") + QLatin1StringView(kEmptyMeta)},
        {"second title replaces the first", head("<title>One</title>\r\n<title>Two</title>"), false,
         QStringLiteral("Two"), QString(), QStringLiteral("<title>Two</title>")},
        {"three blanks in a title become two", head("<title>a   b\tc</title>"), false, QStringLiteral("a  b c"),
         QString(), QStringLiteral("<title>a  b c</title>")},
        {"entities of the title", head("<title>&Eacute;t&eacute; &amp; &copy;</title>"), false,
         QString::fromUtf8("\xC3\x89t\xC3\xA9 & \xC2\xA9"), QString(),
         QString::fromUtf8("<title>\xC3\x89t\xC3\xA9 &amp; \xC2\xA9</title>")},
        {"one blank around the equals sign", head("<meta name = \"author\" content=\"A\">"), false, QString(),
         QStringLiteral("Creator=A"), QStringLiteral("<creator>A</creator>")},
        {"two blanks around the equals sign", head("<meta name  =  \"author\" content=\"A\">"), false, QString(),
         QStringLiteral("Creator=A"), QStringLiteral("<creator>A</creator>")},
        {"three blanks around the equals sign", head("<meta name   =   \"author\" content=\"A\">"), false, QString(),
         QString(), QString()},
        {"single quotes", head("<meta name='author' content='A'>"), false, QString(), QString(), QString()},
        {"content without quotes", head("<meta name=\"author\" content=A>"), false, QString(), QString(), QString()},
        {"content cut by >", head("<meta name=\"description\" content=\"a > b\">"), false, QString(), QString(),
         QString()},
        {"keywords then empty subject", head("<meta name=\"keywords\" content=\"k\"><meta name=\"subject\" content=\"\">"),
         false, QString(), QString(), QStringLiteral("<subject.keywords>k</subject.keywords>")},
        {"DC.SUBJECT.KEYWORDS is row 3", head("<meta name=\"DC.Subject.Keywords\" content=\"k\">"), false, QString(),
         QStringLiteral("Keywords=k"), QStringLiteral("<subject.keywords>k</subject.keywords>")},
        {"DC.Title.Alternative is a title", head("<meta name=\"DC.Title.Alternative\" content=\"t\">"), false,
         QString(), QStringLiteral("Title=t"), QStringLiteral("<dc.title>t</dc.title>")},
        {"value cleaned", head("<meta name=\"dc.rights\" content=\"  a\t &eacute;  b  \">"), false, QString(),
         QString::fromUtf8("Rights=a \xC3\xA9 b"), QString::fromUtf8("<rights>a \xC3\xA9 b</rights>")},
        {"meta after the head", QByteArray("<head></head>\r\n<meta name=\"author\" content=\"A\">"), false, QString(),
         QString(), QString()},
        {"<BODY with attributes does not end the head",
         QByteArray("<body class=\"x\">\r\n<meta name=\"author\" content=\"A\">"), false, QString(),
         QStringLiteral("Creator=A"), QStringLiteral("<creator>A</creator>")},
        {"meta without >", QByteArray("<meta name=\"title\" content=\"T\"><meta name=\"author\" content=\"A\""), false,
         QString(), QStringLiteral("Title=T"), QStringLiteral("<dc.title>T</dc.title>")},
        // A "<META" inside another tag shares its CONTENT: one element.
        {"nested meta", head("<meta name=\"x\" <meta name=\"title\" content=\"T\">"), false, QString(),
         QStringLiteral("Title=T"), QStringLiteral("<dc.title>T</dc.title>")},
        {"tag across lines", head("<meta name=\"author\"\r\ncontent=\"A\">"), false, QString(),
         QStringLiteral("Creator=A"), QStringLiteral("<creator>A</creator>")},
        // A lone LF ends a line but stays between the joined lines as a blank.
        {"value over LF lines", QByteArray("<head>\n<meta name=\"description\" content=\"long\ndescription\">\n</head>\n"),
         false, QString(), QStringLiteral("Description=long description"),
         QStringLiteral("<description>long description</description>")},
        {"tag over LF lines", QByteArray("<head>\n<meta name=\"author\"\ncontent=\"A\">\n</head>\n"), false, QString(),
         QStringLiteral("Creator=A"), QStringLiteral("<creator>A</creator>")},
        // CR LF and CR join lines with nothing between them.
        {"value over CR LF lines", head("<meta name=\"description\" content=\"long\r\ndescription\">"), false, QString(),
         QStringLiteral("Description=longdescription"), QStringLiteral("<description>longdescription</description>")},
        {"CR line ends", QByteArray("<head>\r<title>T</title>\r</head>\r<meta name=\"author\" content=\"A\">"), false,
         QStringLiteral("T"), QString(), QStringLiteral("<title>T</title>")},
        // Without a declaration: UTF-8 when the header is UTF-8 holding
        // non-ASCII bytes, otherwise Windows-1252.
        {"UTF-8 without a declaration", QByteArray("<title>\xC3\xA9</title>"), false, QString::fromUtf8("\xC3\xA9"),
         QString(), QString::fromUtf8("<title>\xC3\xA9</title>")},
        {"not UTF-8 without a declaration", QByteArray("<title>\xC3\xA9 \xE9</title>"), false,
         QString::fromUtf8("\xC3\x83\xC2\xA9 \xC3\xA9"), QString(),
         QString::fromUtf8("<title>\xC3\x83\xC2\xA9 \xC3\xA9</title>")},
        {"overlong UTF-8 form is not UTF-8", QByteArray("<title>\xC0\xAF</title>"), false,
         QString::fromUtf8("\xC3\x80\xC2\xAF"), QString(), QString::fromUtf8("<title>\xC3\x80\xC2\xAF</title>")},
        // Only the header decides: a body that is not UTF-8 is not read.
        {"a body in another charset does not count",
         QByteArray("<head><title>caf\xC3\xA9</title></head>\r\n<body>\xE9\xE9</body>"), false,
         QString::fromUtf8("caf\xC3\xA9"), QString(), QString::fromUtf8("<title>caf\xC3\xA9</title>")},
        {"a charset declared in the body does not count",
         QByteArray("<head><title>\xE9</title></head><body><meta charset=\"koi8-r\">"), false,
         QString::fromUtf8("\xC3\xA9"), QString(), QString::fromUtf8("<title>\xC3\xA9</title>")},
        // A declaration decides, even against bytes that would read otherwise.
        {"declared UTF-8 with a stray byte", head("<meta charset=\"utf-8\"><title>a\xE9</title>"), false,
         QString::fromUtf8("a\xEF\xBF\xBD"), QString(), QString::fromUtf8("<title>a\xEF\xBF\xBD</title>")},
        {"declared Latin-1 reads as Windows-1252",
         head("<meta charset=\"ISO-8859-1\"><title>\xC3\xA9 \x96</title>"), false,
         QString::fromUtf8("\xC3\x83\xC2\xA9 \xE2\x80\x93"), QString(),
         QString::fromUtf8("<title>\xC3\x83\xC2\xA9 -</title>")},
        {"declared koi8-r in a Content-Type META",
         head("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=koi8-r\">"
              "<meta name=\"keywords\" content=\"\xED\xC9\xD2\">"), false, QString(),
         QString::fromUtf8("Keywords=\xD0\x9C\xD0\xB8\xD1\x80"),
         QString::fromUtf8("<subject.keywords>\xD0\x9C\xD0\xB8\xD1\x80</subject.keywords>")},
        // A label the converter does not know, or one that cannot be the
        // charset of a META readable as ASCII, counts as no declaration.
        {"unknown charset, UTF-8 bytes", head("<meta charset=\"x-no-such\"><title>\xC3\xA9</title>"), false,
         QString::fromUtf8("\xC3\xA9"), QString(), QString::fromUtf8("<title>\xC3\xA9</title>")},
        {"unknown charset, other bytes", head("<meta charset=\"x-no-such\"><title>\xE9</title>"), false,
         QString::fromUtf8("\xC3\xA9"), QString(), QString::fromUtf8("<title>\xC3\xA9</title>")},
        {"declared UTF-16 in an ASCII META", head("<meta charset=\"utf-16\"><title>\xC3\xA9</title>"), false,
         QString::fromUtf8("\xC3\xA9"), QString(), QString::fromUtf8("<title>\xC3\xA9</title>")},
        {"references decoded once", head("<title>&amp;amp; &#38;#233; &#x26;eacute;</title>"), false,
         QStringLiteral("&amp; &#233; &eacute;"), QString(),
         QStringLiteral("<title>&amp;amp; &amp;#233; &amp;eacute;</title>")},
        {"references in a META", head("<meta name=\"author\" content=\"Tom &amp; Jerry &#x4E2D;\">"), false, QString(),
         QString::fromUtf8("Creator=Tom & Jerry \xE4\xB8\xAD"),
         QString::fromUtf8("<creator>Tom &amp; Jerry \xE4\xB8\xAD</creator>")},
    };
    // Each row runs with a fresh default context apart from its own OptXMLVides.
    for (const Case& c : cases)
        check(c);
}

namespace {

// The warnings the web-page reader writes to the log while it lives.
class WebPageWarnings {
public:
    // The object is made current before the handler is installed, so no message is handled while
    // current is still unset. Only one instance should live at a time, since current holds a
    // single pointer.
    WebPageWarnings()
    {
        current = this;
        previous_ = qInstallMessageHandler(&WebPageWarnings::handle);
    }
    // Puts back the handler that was there before, then clears current, so later messages never
    // reach a destroyed object.
    ~WebPageWarnings()
    {
        qInstallMessageHandler(previous_);
        current = nullptr;
    }
    // The texts of the caught warnings, in the order they were logged.
    QStringList said;

private:
    // Keeps only warnings of the "vardolin.readers.html" category, and only while an instance
    // lives. Other messages are dropped here and are not handed to the previous handler.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (current && type == QtWarningMsg && context.category && QByteArrayView(context.category) == "vardolin.readers.html")
            current->said << message;
    }
    // Shared by the static handler, which has no object of its own; set by the constructor and
    // cleared by the destructor.
    static inline WebPageWarnings* current = nullptr;
    // The handler that was installed before this object; the destructor reinstalls it.
    QtMessageHandler previous_ = nullptr;
};

} // namespace

// The labels a page declares that no decoder here reads are said in the
// log in one warning for the page, whatever they are and however often they
// are declared, and the page is read as though they were not declared; what
// is not a declaration is not said.
TEST(HtmlReader, ADeclaredLabelNoDecoderReadsIsSaidInTheLog)
{
    // The title bytes in Windows-1251 and, below, the text they must read as once that charset
    // decides.
    const QByteArray privet1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";
    const QString privet = QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    const QByteArray meta1251 = "<meta charset=\"windows-1251\">";
    struct LogCase {
        const char* name;
        QByteArray page;
        QString title;
        QStringList said; // the texts the page's one warning holds, in order; none: no warning
    };
    // Each expected text must appear in the single warning, in this order. A row that lists only
    // part of the warning, such as "in a Content-Type META", checks just that part. Rows with an
    // empty list expect no warning at all.
    const LogCase cases[] = {
        {"an encoding browsers refuse", titledPage("<meta charset=\"iso-2022-kr\">" + meta1251, privet1251), privet,
         {QStringLiteral("A web page declares the charset \"iso-2022-kr\" (replacement), which cannot be read here: "
                         "the declaration is passed over")}},
        {"a label no encoding has", titledPage("<meta charset=\"x-bogus\">", "\xE9"), QStringLiteral(u"\u00E9"),
         {QStringLiteral("A web page declares the charset \"x-bogus\", which names no encoding: "
                         "the declaration is passed over")}},
        {"the same label twice is said once",
         titledPage("<meta charset=\"x-bogus\"><meta charset=\"X-Bogus\">" + meta1251, privet1251), privet,
         {QStringLiteral("the charset \"x-bogus\", which names no encoding: the declaration is passed over")}},
        {"two labels are said in one warning",
         titledPage("<meta charset=\"x-bogus\"><meta charset=\"iso-2022-kr\"><meta charset=\"x-bogus\">" + meta1251,
                    privet1251),
         privet,
         {QStringLiteral("A web page declares the charsets \"x-bogus\", which names no encoding; \"iso-2022-kr\" "
                         "(replacement), which cannot be read here: the declarations are passed over")}},
        {"three labels, none usable, in one warning",
         titledPage("<meta charset=\"utf-7\"><meta http-equiv=\"content-type\" content=\"text/html; charset=hz-gb-2312\">"
                    "<meta charset=\"x-\x01\">",
                    "\xE9"),
         QStringLiteral(u"\u00E9"),
         {QStringLiteral("\"utf-7\", which names no encoding; \"hz-gb-2312\" (replacement), which cannot be read here; "
                         "\"x-?\", which names no encoding: the declarations are passed over")}},
        {"in a Content-Type META",
         titledPage("<meta http-equiv=\"content-type\" content=\"text/html; charset=hz-gb-2312\">" + meta1251, privet1251),
         privet, {QStringLiteral("\"hz-gb-2312\" (replacement)")}},
        {"charset= in another META's content is no declaration",
         titledPage("<meta name=\"description\" content=\"charset=x-bogus\">" + meta1251, privet1251), privet, {}},
        {"a label after the one that decides is not looked at",
         titledPage(meta1251 + "<meta charset=\"x-bogus\">", privet1251), privet, {}},
        {"a label read here", titledPage(meta1251, privet1251), privet, {}},
        {"a label read through a table", titledPage("<meta charset=\"iso-8859-16\">", "\xA1"), QStringLiteral(u"\u0104"),
         {}},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.name);
        WebPageWarnings warnings;
        MetadonneesFichier m;
        runReaderOnBytes(c.page, LireMetaHTML, m, ReaderContext());
        EXPECT_EQ(m.Html.TitrePage, c.title);
        // More than one warning for a page fails here, before the texts are looked for; the
        // message shows all the warnings that were caught.
        ASSERT_EQ(warnings.said.size(), c.said.isEmpty() ? 0 : 1) << warnings.said.join(QLatin1Char('\n')).toStdString();
        qsizetype from = 0;
        for (const QString& text : c.said) {
            // Each text is searched for from where the previous one was found, so the order of the
            // texts in the row is checked as well as their presence.
            const qsizetype at = warnings.said.first().indexOf(text, from);
            EXPECT_GE(at, 0) << text.toStdString() << " in " << warnings.said.first().toStdString();
            // A text that is missing gives -1, and the max keeps `from` where it was, so one
            // missing text does not stop the checks of the texts after it.
            from = std::max<qsizetype>(from, at);
        }
    }
}

// Read from a file, the page the warning is about is named: its name as it
// is shown (a byte that is not UTF-8 as U+FFFD), with each control character
// written out so that the name stays on the warning's line.
TEST(HtmlReader, TheCharsetWarningNamesThePage)
{
    // The folder name holds the byte 0xE9, which is not UTF-8, and the file name holds an LF. The
    // folder is made with mkdir on the raw bytes, and the file is written through
    // testsupport::writeBytePath.
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/Ann\xe9" "e";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QByteArray name = folder + "/two\nlines.html";
    const QByteArray page = titledPage("<meta charset=\"x-bogus\"><meta charset=\"iso-2022-kr\">", "T");
    ASSERT_TRUE(testsupport::writeBytePath(name, page));
    WebPageWarnings warnings;
    MetadonneesFichier m;
    // nativepath::fromBytes turns the byte path into the path the reader opens, so the reader gets
    // the very file written above.
    runReaderOnFile(nativepath::fromBytes(name), LireMetaHTML, m, ReaderContext());
    EXPECT_EQ(m.Html.TitrePage, QStringLiteral("T"));
    ASSERT_EQ(warnings.said.size(), 1) << warnings.said.join(QLatin1Char('\n')).toStdString();
    // The expected name shows the 0xE9 byte as U+FFFD and the LF as the four characters "\x0a",
    // for example "two\x0alines.html".
    const QString expected = QStringLiteral("The web page ") + QFile::decodeName(dir.path().toUtf8())
                             + QString::fromUtf8("/Ann\xEF\xBF\xBD" "e/two\\x0alines.html declares the charsets \"x-bogus\"");
    EXPECT_TRUE(warnings.said.first().startsWith(expected)) << warnings.said.first().toStdString();
    // With the LF written out, the whole warning stays on one line of the log.
    EXPECT_FALSE(warnings.said.first().contains(QLatin1Char('\n')));
}

// From a file only the header lines are read: a page far larger than the
// amount the readers may hold still gives its title and META values.
TEST(HtmlReader, FromAFileOnlyTheHeaderIsRead)
{
    // plafondTexte is set to 80 KiB and each page carries a body of 200 KiB. A reader that held
    // the whole file would go past that bound, yet these rows still give their title and values.
    QTemporaryDir dir;
    ReaderContext ctx;
    ctx.plafondTexte = 80 * 1024;
    const QByteArray body = "<p>" + QByteArray(200 * 1024, 'x') + "</p>\r\n";
    struct FileCase {
        const char* name;
        QByteArray bytes;
        QString title;
        QString values;
    };
    // In "header then a long body" a META after the body would set a title value; the expected
    // values hold only Creator, so nothing past the header may be read. In "header end across
    // pieces" the padding comment of 64 KiB less 30 bytes puts the META and "</HEAD>" past the
    // first 64 KiB. "</HE" "AD>" is joined into one literal by the compiler.
    const FileCase cases[] = {
        {"header then a long body",
         "<html><head><title>Big page</title>\r\n<meta name=\"author\" content=\"Ann\">\r\n</head>\r\n<body>\r\n" + body
             + "<meta name=\"title\" content=\"late\">\r\n",
         QStringLiteral("Big page"), QStringLiteral("Creator=Ann")},
        // The end of the header falls across two pieces of the read.
        {"header end across pieces",
         "<head><title>T</title>\n<!--" + QByteArray(64 * 1024 - 30, ' ') + "-->\n<meta name=\"author\" content=\"B\"></HE"
             "AD>\n" + body,
         QStringLiteral("T"), QStringLiteral("Creator=B")},
        // Without a header end the page is read as far as the readers may hold.
        {"no header end", "<title>Open</title>\n" + body, QStringLiteral("Open"), QString()},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path is written again for each row, so each run reads only that row's bytes.
        const QString path = dir.filePath(QStringLiteral("page.html"));
        ASSERT_TRUE(testsupport::writeFile(path, c.bytes));
        MetadonneesFichier m;
        runReaderOnFile(path, LireMetaHTML, m, ctx);
        const QString& title = m.Html.TitrePage;
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(groupdesc::describe(m.Html.ValeursHTML), c.values);
    }
}

// From any byte source only the pieces up to the header's end are asked
// for: a page of 900 MB gives its title from its first piece.
TEST(HtmlReader, FromAByteSourceOnlyThePiecesUpToTheHeaderEndAreRead)
{
    // mostGiven is the largest count of bytes the source may hand out for the row.
    struct SourceCase {
        const char* name;
        QByteArray head;
        QString title;
        std::int64_t mostGiven;
    };
    // The 100 KiB of blanks put "</head>" past the first 64 KiB piece, so two pieces, 128 KiB at
    // most, are needed to reach it.
    const QByteArray late = QByteArray(100 * 1024, ' ') + "</head>\n";
    const SourceCase cases[] = {
        {"header in the first piece", "<html><head><title>Far</title></head>\n<body>", QStringLiteral("Far"), 64 * 1024},
        {"header ending in the second piece", "<title>Later</title>" + late, QStringLiteral("Later"), 128 * 1024},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is built from the row's head bytes, an empty second argument and a size of
        // 900 MiB (900 << 20 = 943,718,400 bytes). The test checks only its given count, which
        // must stay far below that size.
        SparseSource source(c.head, QByteArray(), std::int64_t(900) << 20);
        MetadonneesFichier m;
        // The reader is called on the source directly rather than through runReaderOnBytes, so
        // `given` counts exactly what the reader asked for.
        LireMetaHTML(source, m, ReaderContext());
        EXPECT_EQ(m.Html.TitrePage, c.title);
        EXPECT_LE(source.given, c.mostGiven);
    }
}

TEST(HtmlReader, UserDefinedNames)
{
    // Four user-defined names: slot 1 is "author", which a fixed name already takes; slot 2 has
    // AffichePerso off; slot 3 holds a non-ASCII letter.
    ReaderContext ctx;
    ctx.NomPerso[0] = QStringLiteral("Client");
    ctx.AffichePerso[0] = true;
    ctx.NomPerso[1] = QStringLiteral("author"); // a fixed name decides first
    ctx.AffichePerso[1] = true;
    ctx.NomPerso[2] = QStringLiteral("Hidden");
    ctx.AffichePerso[2] = false;
    ctx.NomPerso[3] = QString::fromUtf8("Cat\xC3\xA9gorie");
    ctx.AffichePerso[3] = true;
    MetadonneesFichier m;
    // The names in the page differ in case from those in ctx, down to the non-ASCII letter, and
    // still match. The utf-8 declaration comes last, but the head is searched for a charset before
    // the names are read.
    runReaderOnBytes(head("<meta name=\"CLIENT\" content=\"Acme\"><meta name=\"author\" content=\"Ann\">"
                    "<meta name=\"hidden\" content=\"h\"><meta name=\"CAT\xC3\xA9GORIE\" content=\"c\">"
                    "<meta charset=\"utf-8\">"),
               LireMetaHTML, m, ctx);
    EXPECT_EQ(m.Html.ValeurPerso[0], QStringLiteral("Acme"));
    // "author" goes to the fixed Creator value, not to the user-defined slot 1.
    EXPECT_EQ(m.Html.ValeurPerso[1], QString());
    // With AffichePerso off for slot 2, its META gives no value.
    EXPECT_EQ(m.Html.ValeurPerso[2], QString());
    EXPECT_EQ(m.Html.ValeurPerso[3], QStringLiteral("c"));
    EXPECT_EQ(m.Html.ValeursHTML.Creator, QStringLiteral("Ann"));
    // The user-defined values are not in the export; only the fixed Creator element is.
    EXPECT_EQ(m.Html.XmlHTML, QStringLiteral("<creator>Ann</creator>"));
}

// ExtraireContenuMeta is given the tag and its upper-case copy, as the reader would pass them. An
// unclosed quote gives an empty value, no CONTENT gives an empty value, and blanks are trimmed and
// runs of them collapsed: " a  b " gives "a b".
TEST(HtmlReader, ExtraireContenuMeta)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<meta name=\"a\" content=\"Value\">", "Value"},
        {"<meta content=\"\">", ""},
        {"<meta content=\"open>", ""},
        {"<meta content=\" a  b \">", "a b"},
        {"<meta name=\"a\">", ""},
    };
    for (const auto& [tag, value] : cases) {
        const QString t = QString::fromUtf8(tag);
        // The tag text is printed on failure, so a failing row can be told apart.
        EXPECT_EQ(ExtraireContenuMeta(t, t.toUpper()), QString::fromUtf8(value)) << tag;
    }
}

// The 200,000 "<META" openings have a single ">" at the end of the page. By the "nested meta" rule
// they form one element, whose CONTENT gives the title.
TEST(HtmlReader, ManyUnclosedMetaTagsStayLinear)
{
    // Each "<META" would span to the one ">" at the end; searched anew for
    // each tag, this page would take minutes.
    QByteArray page("<head>");
    for (int i = 0; i < 200000; ++i)
        page += "<META NAME=\"TITLE\" ";
    page += "CONTENT=\"v\">";
    MetadonneesFichier m;
    runReaderOnBytes(page, LireMetaHTML, m, ReaderContext());
    EXPECT_EQ(m.Html.ValeursHTML.Title, QStringLiteral("v"));
    EXPECT_EQ(m.Html.XmlHTML, QStringLiteral("<dc.title>v</dc.title>"));
}

TEST(HtmlReader, LongPagesWithOneKindOfLineEndStayLinear)
{
    // Searching each line's end anew from the line's start to the page's end
    // would make these pages take minutes.
    for (const char* end : {"\n", "\r"}) {
        QByteArray page;
        for (int i = 0; i < 300000; ++i)
            page += QByteArray("<p>line</p>") + end;
        // The title comes after 300,000 lines with no head end, so the reader has to go through
        // every line to reach it.
        page += "<title>Late</title>";
        MetadonneesFichier m;
        runReaderOnBytes(page, LireMetaHTML, m, ReaderContext());
        EXPECT_EQ(m.Html.TitrePage, QStringLiteral("Late"));
    }
}
