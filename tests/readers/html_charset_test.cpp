#include "readers/encoding_labels.h"
#include "readers/html_charset.h"
#include "readers/html_reader.h"
#include "readers/reader_file.h"

#include "html_pages.h"
#include "test_support.h"

#include <QStringList>

#include <optional>
#include <utility>

#include <gtest/gtest.h>

// The charset a page declares is found as browsers find it, and each label
// means what it means to them. Each title below is the one a browser shows
// for the same page (with VARDOLIN_HTML_PAGES naming a folder, the pages are
// written there, as <row>.html, with the title expected in <row>.txt, to be
// opened in one).
TEST(HtmlCharset, DeclaredCharsetsAreFoundAndNamedAsBrowsersDo)
{
    const QByteArray privet1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";
    const QByteArray privetUtf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    const QString privet = QString::fromUtf8(privetUtf8);
    const QByteArray meta1251 = "<meta charset=\"windows-1251\">";
    struct CharsetCase {
        const char* name;
        QByteArray page;
        QString title;
    };
    const CharsetCase cases[] = {
        // Where the declaration is looked for.
        {"a META in a comment does not count", titledPage("<!-- <meta charset=\"koi8-r\"> -->", privetUtf8), privet},
        {"a comment that ends where it starts", titledPage("<!-->" + meta1251, privet1251), privet},
        {"charset= in the content of another META does not count",
         titledPage("<meta name=\"description\" content=\"Set charset=koi8-r now\">" + meta1251, privet1251), privet},
        {"a Content-Type META without http-equiv does not count",
         titledPage("<meta content=\"text/html; charset=koi8-r\">" + meta1251, privet1251), privet},
        {"a META written in another tag's attribute does not count",
         titledPage("<link title=\"<meta charset=koi8-r>\">" + meta1251, privet1251), privet},
        {"a tag whose name only starts with meta does not count",
         titledPage("<metax charset=\"koi8-r\">" + meta1251, privet1251), privet},
        {"http-equiv Content-Type", titledPage("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">",
                                               privet1251), privet},
        {"a quoted label in the content",
         titledPage("<meta http-equiv=content-type content='text/html; charset=\"windows-1251\"'>", privet1251), privet},
        {"charset without = in the content is passed over",
         titledPage("<meta http-equiv=\"content-type\" content=\"charset; charset=windows-1251\">", privet1251), privet},
        {"a slash before the attribute", titledPage("<meta/charset=\"windows-1251\">", privet1251), privet},
        {"past a long comment in the head", titledPage("<!--" + QByteArray(2000, 'x') + "-->" + meta1251, privet1251),
         privet},
        {"past many lines of the head",
         titledPage("\n" + QByteArray("<meta name=\"x\" content=\"y\">\n").repeated(60) + meta1251, privet1251), privet},
        // A label no encoding has gives way to the next declaration.
        {"an unknown label, then a known one", titledPage("<meta charset=\"x-bogus\">" + meta1251, privet1251), privet},
        {"an unknown label in a Content-Type META, then a known one",
         titledPage("<meta http-equiv=\"content-type\" content=\"text/html; charset=x-bogus\">" + meta1251, privet1251),
         privet},
        {"an unknown label alone, UTF-8 bytes", titledPage("<meta charset=\"x-bogus\">", privetUtf8), privet},
        {"utf-7 is unknown, UTF-8 bytes", titledPage("<meta charset=\"utf-7\">", privetUtf8), privet},
        {"utf-7 is unknown, other bytes", titledPage("<meta charset=\"utf-7\">", "\xE9"), QString::fromUtf8("\xC3\xA9")},
        // A byte-order mark wins; without a declaration the bytes decide.
        {"a byte-order mark wins", "\xEF\xBB\xBF" + titledPage(meta1251, privetUtf8), privet},
        {"nothing declared, UTF-8 bytes", titledPage("", privetUtf8), privet},
        {"nothing declared, other bytes", titledPage("", "\xE9\x96"), QString::fromUtf8("\xC3\xA9\xE2\x80\x93")},
        // What labels mean.
        {"utf-16 in an ASCII META reads as UTF-8", titledPage("<meta charset=\"utf-16\">", privetUtf8), privet},
        {"x-user-defined reads as Windows-1252", titledPage("<meta charset=\"x-user-defined\">", "\xE9\x96"),
         QString::fromUtf8("\xC3\xA9\xE2\x80\x93")},
        {"iso-8859-1 is Windows-1252", titledPage("<meta charset=\"iso-8859-1\">", "\x80\x96\xE9"),
         QString::fromUtf8("\xE2\x82\xAC\xE2\x80\x93\xC3\xA9")},
        {"us-ascii is Windows-1252", titledPage("<meta charset=\"us-ascii\">", "\x80\x96\xE9"),
         QString::fromUtf8("\xE2\x82\xAC\xE2\x80\x93\xC3\xA9")},
        // GBK characters that GB2312 lacks (0x8140, U+4E02) beside one it has.
        {"gb2312 is GBK", titledPage("<meta charset=\"gb2312\">", "\x81\x40\xC4\xE3"), QStringLiteral(u"\u4E02\u4F60")},
        {"x-gbk is GBK", titledPage("<meta charset=\"x-gbk\">", "\x81\x40\xC4\xE3"), QStringLiteral(u"\u4E02\u4F60")},
        {"GBK reads four-byte forms, and 0x80 alone as the euro sign",
         titledPage("<meta charset=\"gbk\">", "\x81\x30\x81\x30\x80"), QStringLiteral(u"\u0080\u20AC")},
        {"GBK signs", titledPage("<meta charset=\"GBK\">", "\xA1\xA4\xA1\xAA\xA8\xBF\xFE\x51\xFE\x52\xA9\x8A\x80"),
         QStringLiteral(u"\u00B7\u2014\u01F9\uE816\uE817\u2FF0\u20AC")},
        // Hangul syllables that EUC-KR lacks (0x8141, U+AC02) beside one it has.
        {"euc-kr is windows-949", titledPage("<meta charset=\"euc-kr\">", "\x81\x41\xB0\xA1"),
         QStringLiteral(u"\uAC02\uAC00")},
        {"ks_c_5601-1987 is windows-949", titledPage("<meta charset=\"ks_c_5601-1987\">", "\x81\x41\xB0\xA1"),
         QStringLiteral(u"\uAC02\uAC00")},
        {"windows-949 signs", titledPage("<meta charset=\"euc-kr\">", "\xC6\x52\x40\x41\xA1\xA4\xA2\xE6\xA2\xE7\xA2\xE8"),
         QStringLiteral(u"\uD7A3@A\u00B7\u20AC\u00AE\uFFFD")},
    };
    const QString pagesFolder = qEnvironmentVariable("VARDOLIN_HTML_PAGES");
    int row = 0;
    for (const CharsetCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!pagesFolder.isEmpty()) {
            testsupport::writeFile(pagesFolder + QStringLiteral("/%1.html").arg(row), c.page);
            testsupport::writeFile(pagesFolder + QStringLiteral("/%1.txt").arg(row++), c.title.toUtf8());
        }
        MetadonneesFichier m;
        runReaderOnBytes(c.page, LireMetaHTML, m, ReaderContext());
        const QString& title = m.Html.TitrePage;
        EXPECT_EQ(title, c.title);
    }
}

// Where the program does not read as browsers do.
TEST(HtmlCharset, DeclaredCharsetsWhereBrowsersDiffer)
{
    const QByteArray privet1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";
    const QString privet = QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    // Browsers show nothing of a page in an encoding they refuse (such as
    // ISO-2022-KR); here its label gives way to the next declaration.
    MetadonneesFichier m;
    runReaderOnBytes(titledPage("<meta charset=\"iso-2022-kr\"><meta charset=\"windows-1251\">", privet1251),
               LireMetaHTML, m, ReaderContext());
    const QString& title = m.Html.TitrePage;
    EXPECT_EQ(title, privet);
    // Only the head is searched (browsers also take a declaration in the
    // first 1024 bytes of the body): see "a charset declared in the body
    // does not count" in EdgeCases.
}

// Every encoding of the table reads a page that declares it as a browser
// does; the title of each row is the one a browser shows (the same folder as
// above, VARDOLIN_HTML_PAGES, gets these pages too).
TEST(HtmlCharset, EveryEncodingOfTheTableReadsAsBrowsersDo)
{
    struct Row {
        const char* label;
        QByteArray bytes;
        QString title;
    };
    const Row rows[] = {
        {"utf-8", "\xC3\xA9", QStringLiteral(u"\u00E9")},
        {"ibm866", "\x8F\xE0", QStringLiteral(u"\u041F\u0440")},
        {"iso-8859-2", "\xA1\xE8", QStringLiteral(u"\u0104\u010D")},
        {"iso-8859-3", "\xA1\xFD", QStringLiteral(u"\u0126\u016D")},
        {"iso-8859-4", "\xA1\xA2", QStringLiteral(u"\u0104\u0138")},
        {"iso-8859-5", "\xBF\xE0", QStringLiteral(u"\u041F\u0440")},
        {"iso-8859-6", "\xC7\xE4", QStringLiteral(u"\u0627\u0644")},
        {"iso-8859-7", "\xC1\xE1", QStringLiteral(u"\u0391\u03B1")},
        {"iso-8859-8", "\xE0", QStringLiteral(u"\u05D0")},
        {"iso-8859-8-i", "\xE0", QStringLiteral(u"\u05D0")},
        {"iso-8859-10", "\xA1\xBF", QStringLiteral(u"\u0104\u014B")},
        {"iso-8859-13", "\xA1\xE0", QStringLiteral(u"\u201D\u0105")},
        {"iso-8859-14", "\xA1\xD0", QStringLiteral(u"\u1E02\u0174")},
        {"iso-8859-15", "\xA4\xBC", QStringLiteral(u"\u20AC\u0152")},
        {"iso-8859-16", "A\xA1\xA4\xA6\xD0\xDE", QStringLiteral(u"A\u0104\u20AC\u0160\u0110\u021A")},
        {"koi8-r", "\xF0\xD2", QStringLiteral(u"\u041F\u0440")},
        {"koi8-u", "\xA4\xF0", QStringLiteral(u"\u0454\u041F")},
        {"macintosh", "\x8E\xA5", QStringLiteral(u"\u00E9\u2022")},
        {"windows-874", "\xA1", QStringLiteral(u"\u0E01")},
        {"windows-1250", "\x8A\xE8", QStringLiteral(u"\u0160\u010D")},
        {"windows-1251", "\xCF\xF0", QStringLiteral(u"\u041F\u0440")},
        {"windows-1252", "\x80\xE9", QStringLiteral(u"\u20AC\u00E9")},
        {"windows-1253", "\xA2\xE1", QStringLiteral(u"\u0386\u03B1")},
        {"windows-1254", "\xDD\xF0", QStringLiteral(u"\u0130\u011F")},
        {"windows-1255", "\xA4\xE0", QStringLiteral(u"\u20AA\u05D0")},
        {"windows-1256", "\x81\xC7", QStringLiteral(u"\u067E\u0627")},
        {"windows-1257", "\xD0\xE0", QStringLiteral(u"\u0160\u0105")},
        {"windows-1258", "\xC3\xF5", QStringLiteral(u"\u0102\u01A1")},
        {"x-mac-cyrillic", "\x8F\xF0", QStringLiteral(u"\u041F\u0440")},
        {"gbk", "\xC4\xE3", QStringLiteral(u"\u4F60")},
        {"gb18030", "\x81\x30\x81\x30", QStringLiteral(u"\u0080")},
        // Hong Kong characters beside Big5 proper, under either label.
        {"big5", "\x9D\xEF\xCA\x5C \xF9\xD5", QStringLiteral(u"\u5605\u4F62 \u9F98")},
        {"big5-hkscs", "\xA4\x40\x9D\xEF\x88\x40", QStringLiteral(u"\u4E00\u5605\u31C0")},
        {"euc-jp", "\xA4\xA2", QStringLiteral(u"\u3042")},
        {"iso-2022-jp", "\x1B$B$\"\x1B(B", QStringLiteral(u"\u3042")},
        {"shift_jis", "\x82\xA0", QStringLiteral(u"\u3042")},
        {"euc-kr", "\xB0\xA1", QStringLiteral(u"\uAC00")},
        // Labels of UTF-16 in a META readable as ASCII mean UTF-8; the
        // x-user-defined label means Windows-1252.
        {"utf-16be", "\xC3\xA9", QStringLiteral(u"\u00E9")},
        {"utf-16le", "\xC3\xA9", QStringLiteral(u"\u00E9")},
        {"x-user-defined", "\xE9\x96", QStringLiteral(u"\u00E9\u2013")},
    };
    const QString pagesFolder = qEnvironmentVariable("VARDOLIN_HTML_PAGES");
    QStringList covered;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        const WebEncoding* e = encodingOfLabel(r.label);
        ASSERT_NE(e, nullptr);
        covered << QLatin1StringView(e->name);
        const QByteArray page = titledPage("<meta charset=\"" + QByteArray(r.label) + "\">", r.bytes);
        if (!pagesFolder.isEmpty()) {
            testsupport::writeFile(pagesFolder + QStringLiteral("/encoding-%1.html").arg(QLatin1StringView(r.label)), page);
            testsupport::writeFile(pagesFolder + QStringLiteral("/encoding-%1.txt").arg(QLatin1StringView(r.label)),
                                   r.title.toUtf8());
        }
        MetadonneesFichier m;
        runReaderOnBytes(page, LireMetaHTML, m, ReaderContext());
        EXPECT_EQ(m.Html.TitrePage, r.title);
        // Every other label of the encoding reads the same.
        for (const QByteArray& label : QByteArray(e->labels).split(' ')) {
            MetadonneesFichier other;
            runReaderOnBytes(titledPage("<meta charset=\"" + label + "\">", r.bytes), LireMetaHTML, other, ReaderContext());
            EXPECT_EQ(other.Html.TitrePage, r.title) << label.constData();
        }
    }
    // Every encoding of the table has its row here, but the one whose labels
    // name encodings browsers refuse (see the next test).
    for (const WebEncoding& e : webEncodings()) {
        if (QByteArrayView(e.name) != "replacement") {
            EXPECT_TRUE(covered.contains(QLatin1StringView(e.name))) << e.name;
        }
    }
}


// The search of the head gives the charset that decides and the labels
// declared before it that no decoder here reads, each once, shown as printable
// ASCII of at most 64 characters, with the encoding each names.
TEST(HtmlCharset, TheLabelsPassedOverAreGivenWithTheCharset)
{
    struct PassedCase {
        const char* name;
        QByteArray head;
        std::optional<PageCharset::Kind> kind;
        QStringList passed; // label, then the encoding it names ("" for none)
    };
    const PassedCase cases[] = {
        {"nothing declared", "<head><title>x</title></head>", std::nullopt, {}},
        {"a label read here", "<meta charset=\"utf-8\">", PageCharset::Utf8, {}},
        {"labels before the one that decides",
         "<meta charset=\"x-bogus\"><meta charset=\"X-BOGUS\"><meta charset=\"iso-2022-kr\"><meta charset=\"iso-8859-16\">",
         PageCharset::SingleByte, {"x-bogus", "", "iso-2022-kr", "replacement"}},
        {"labels after it are not looked at", "<meta charset=\"gbk\"><meta charset=\"x-bogus\">", PageCharset::Other, {}},
        {"none usable", "<meta charset=\"utf-7\"></head><meta charset=\"x-late\">", std::nullopt, {"utf-7", ""}},
        {"control and non-ASCII bytes", "<meta charset=\"a\x01\xE9z\">", std::nullopt, {"a??z", ""}},
        {"a long label is cut", "<meta charset=\"" + QByteArray(100, 'x') + "\">", std::nullopt,
         {QString(64, QLatin1Char('x')), ""}},
    };
    for (const PassedCase& c : cases) {
        SCOPED_TRACE(c.name);
        LabelsPassedOver passed;
        const std::optional<PageCharset> charset = declaredCharset(c.head, passed);
        ASSERT_EQ(charset.has_value(), c.kind.has_value());
        if (charset) {
            EXPECT_EQ(charset->kind, *c.kind);
        }
        QStringList got;
        for (const LabelPassedOver& l : passed)
            got << QString::fromLatin1(l.shown) << (l.encoding ? QString::fromLatin1(l.encoding->name) : QString());
        EXPECT_EQ(got, c.passed);
    }
}

// A byte-order mark decides before any declaration, which is then not read:
// none of its labels is passed over.
TEST(HtmlCharset, AByteOrderMarkDecidesBeforeTheHead)
{
    const QByteArray head = "<meta charset=\"x-bogus\"><title>\xC3\xA9</title>";
    struct MarkCase {
        const char* name;
        QByteArray page;
        std::optional<PageCharset::Kind> kind;
        qsizetype passed;
        QString text; // the page as it reads after the charset is found
    };
    const MarkCase cases[] = {
        {"UTF-8", "\xEF\xBB\xBF" + head, PageCharset::Utf8, 0, QString::fromUtf8(head)},
        {"UTF-16LE", QByteArray("\xFF\xFE<\0m\0>\0\xE9\0", 10), PageCharset::Utf8, 0, QStringLiteral(u"<m>\u00E9")},
        {"UTF-16BE", QByteArray("\xFE\xFF\0<\0m\0>\0\xE9", 10), PageCharset::Utf8, 0, QStringLiteral(u"<m>\u00E9")},
        {"no mark", head, std::nullopt, 1, QString::fromLatin1(head)},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArrayView bytes = c.page;
        QByteArray transcoded;
        LabelsPassedOver passed;
        const std::optional<PageCharset> charset = startingCharset(bytes, transcoded, passed);
        ASSERT_EQ(charset.has_value(), c.kind.has_value());
        if (charset) {
            EXPECT_EQ(charset->kind, *c.kind);
        }
        EXPECT_EQ(qsizetype(passed.size()), c.passed);
        EXPECT_EQ(decodePage(bytes, charset.value_or(PageCharset{})), c.text);
    }
}

// Joined lines lose their CR and CR LF ends and keep a lone LF, whether the
// charset is read byte by byte or through a decoder.
TEST(HtmlCharset, JoinedLinesKeepOnlyTheLoneLineFeeds)
{
    const QByteArray bytes = "a\r\nb\nc\rd\xC3\xA9\r\n";
    EXPECT_EQ(decodeJoinedLines(bytes, PageCharset{PageCharset::Windows1252, {}}),
              QString::fromUtf8("ab\ncd\xC3\x83\xC2\xA9"));
    EXPECT_EQ(decodeJoinedLines(bytes, PageCharset{PageCharset::Utf8, {}}), QString::fromUtf8("ab\ncd\xC3\xA9"));
    LabelsPassedOver none;
    const std::optional<PageCharset> gbk = declaredCharset("<meta charset=\"gbk\">", none);
    ASSERT_TRUE(gbk);
    EXPECT_EQ(decodeJoinedLines("\xC4\r\n\xE3", *gbk), QStringLiteral(u"\u4F60"));
}

// Headers in UTF-8 holding a non-ASCII character, and those that are not.
TEST(HtmlCharset, NonAsciiUtf8)
{
    const std::pair<QByteArray, bool> cases[] = {
        {"plain ASCII", false},
        {"caf\xC3\xA9", true},
        {"cut at the end \xE4\xBD", true},
        {"\xC0\xAF overlong", false},
        {"\xED\xA0\x80 surrogate", false},
        {"\xF4\x90\x80\x80 past U+10FFFF", false},
        {"\xE9 Latin-1", false},
        {"\xF0\x9F\x98\x80", true},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(isNonAsciiUtf8(bytes), expected) << bytes.toHex().constData();
}
