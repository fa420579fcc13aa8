#include "readers/text_decoders.h"

#include "platform/windows1252.h"

#include <gtest/gtest.h>

namespace {

// Text whose characters are the Windows-1252 characters of the given codes.
QString ansi(std::initializer_list<int> codes)
{
    QByteArray b;
    for (int c : codes)
        b.append(static_cast<char>(c));
    return windows1252::decode(b);
}

} // namespace

TEST(DecoderUTF8, Table)
{
    struct Case {
        QByteArray bytes;
        QString replacement;
        QString expected;
    };
    const Case cases[] = {
        {QByteArray(), QStringLiteral("?"), QString()},
        {QByteArray("C\xC3\xA9"), QString(), QString::fromUtf8("C\xC3\xA9")},
        {QByteArray("A\xE9" "B"), QString(), QStringLiteral("AB")},
        {QByteArray("A\xE9" "B"), QStringLiteral("?"), QStringLiteral("A?B")},
        // A lead byte cut by the end of the array.
        {QByteArray("x\xC3"), QStringLiteral("?"), QStringLiteral("x?")},
        {QByteArray("\xE2\x82"), QStringLiteral("?"), QStringLiteral("??")},
        // Four-byte sequences are not decoded: one replacement per byte.
        {QByteArray("\xF0\x9F\x98\x80"), QStringLiteral("?"), QStringLiteral("????")},
        // Overlong two-byte lead bytes C0 and C1 are invalid.
        {QByteArray("\xC0\x80"), QStringLiteral("?"), QStringLiteral("??")},
        {QByteArray("\xE2\x82\xAC"), QString(), QString::fromUtf8("\xE2\x82\xAC")},
        // A surrogate encoded on its own never comes out as a lone surrogate.
        {QByteArray("a\xED\xA0\x80z"), QStringLiteral("?"), QStringLiteral("a???z")},
        {QByteArray("a\xED\xB0\x80"), QString(), QStringLiteral("a")},
        // A high and a low half in a row are one character.
        {QByteArray("\xED\xA0\xBD\xED\xB8\x80"), QString(), QString::fromUtf8("\xF0\x9F\x98\x80")},
        // A high half followed by a plain character is invalid.
        {QByteArray("\xED\xA0\xBD\xE2\x82\xAC"), QStringLiteral("?"), QString::fromUtf8("???\xE2\x82\xAC")},
    };
    for (const Case& c : cases) {
        const QString got = DecoderUTF8(c.bytes, c.replacement);
        EXPECT_EQ(got, c.expected) << c.bytes.toHex().toStdString();
        for (qsizetype i = 0; i < got.size(); ++i) {
            if (got[i].isHighSurrogate()) {
                EXPECT_TRUE(i + 1 < got.size() && got[i + 1].isLowSurrogate());
            } else if (got[i].isLowSurrogate()) {
                EXPECT_TRUE(i > 0 && got[i - 1].isHighSurrogate());
            }
        }
    }
}

TEST(DecoderEntitesXML, Table)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("&amp;lt;"), QStringLiteral("<")},
        {QStringLiteral("&amp;amp;"), QStringLiteral("&amp;")},
        {QStringLiteral("&#233;"), QStringLiteral("&#233;")},
        {QStringLiteral("&quot;&apos;&lt;&gt;"), QStringLiteral("\"'<>")},
        {QStringLiteral("&AMP;"), QStringLiteral("&AMP;")},
        {QStringLiteral("a & b"), QStringLiteral("a & b")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DecoderEntitesXML(in), out) << in.toStdString();
}

TEST(DecoderEntitesHTML, Table)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("&EACUTE;"), QStringLiteral("&EACUTE;")},
        {QStringLiteral("a&nbsp;&nbsp;b"), QStringLiteral("a  b")},
        {QStringLiteral("&eacute;t&eacute;"), QString::fromUtf8("\xC3\xA9t\xC3\xA9")},
        {QStringLiteral("&Eacute;&Egrave;&szlig;&uuml;"), QString::fromUtf8("\xC3\x89\xC3\x88\xC3\x9F\xC3\xBC")},
        {QStringLiteral("&amp;&lt;&copy;&hearts;&apos;"), QString::fromUtf8("&<\xC2\xA9\xE2\x99\xA5'")},
        // Decoded once: a reference that decoding makes stays as written.
        {QStringLiteral("&amp;eacute; &amp;amp;"), QStringLiteral("&eacute; &amp;")},
        // Numeric references, with or without ";"; 128 to 159 are Windows-1252
        // bytes; 0, surrogates and values past U+10FFFF give U+FFFD.
        {QStringLiteral("&#233;&#xE9;&#XE9;&#233x"), QString::fromUtf8("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x")},
        {QStringLiteral("&#150;&#x80;&#x81;"), QString::fromUtf8("\xE2\x80\x93\xE2\x82\xAC\xC2\x81")},
        {QStringLiteral("&#0;&#xD800;&#x110000;&#99999999999999999999;"),
         QString::fromUtf8("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")},
        {QStringLiteral("&#x1F600;"), QString::fromUtf8("\xF0\x9F\x98\x80")},
        // References to controls give a blank.
        {QStringLiteral("a&#9;b&#10;c&#x7F;d"), QStringLiteral("a b c d")},
        // Not references: left as written.
        {QStringLiteral("AT&T & &; &# &#x; &#xG; &bogus; &amp &Amp; &"),
         QStringLiteral("AT&T & &; &# &#x; &#xG; &bogus; &amp &Amp; &")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DecoderEntitesHTML(in), out) << in.toStdString();
}

TEST(ConvertirAccentsMac, Table)
{
    struct Case {
        QString in;
        bool on;
        QString out;
    };
    const Case cases[] = {
        // 142 is é; 233 is È: a letter made by the conversion is not converted again.
        {ansi({142, 233}), true, QString::fromUtf8("\xC3\xA9\xC3\x88")},
        {ansi({142, 233}), false, ansi({142, 233})},
        {QStringLiteral("&eacute;"), true, QString::fromUtf8("\xC3\xA9")},
        {QStringLiteral("&eacute;"), false, QStringLiteral("&eacute;")},
        // 141 142 143 145 149 153 give letters whose own codes are in the table.
        {ansi({141, 142, 143, 145, 149, 153}), true, QString::fromUtf8("\xC3\xA7\xC3\xA9\xC3\xA8\xC3\xAB\xC3\xAF\xC3\xB4")},
        // 189 and 213 are the plain quote and apostrophe; 135 keeps its Windows meaning.
        {ansi({189, 213, 135}), true, QStringLiteral("\"'") + ansi({135})},
        {ansi({128, 150, 161, 199, 200, 244}), true, QString::fromUtf8("\xC3\x84\xC3\xB1\xC2\xB0\xC2\xAB\xC2\xBB\xC3\x99")},
        {QStringLiteral("&ccedil;a&iuml;&nbsp;"), true, QString::fromUtf8("\xC3\xA7" "a\xC3\xAF&nbsp;")},
        {QString(), true, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertirAccentsMac(c.in, c.on), c.out) << c.in.toStdString();
}

TEST(CorrigerUTF8, Table)
{
    const std::pair<QString, QString> cases[] = {
        {ansi({195}), QString()},
        {ansi({195, 169, 116, 195, 169}), QString::fromUtf8("\xC3\xA9t\xC3\xA9")},
        {ansi({97, 98, 99, 195}), QStringLiteral("abc")},
        {ansi({195, 233}), ansi({195, 233})},
        // The give-up returns the text before the "Â" were removed.
        {ansi({194, 176, 195, 233}), ansi({194, 176, 195, 233})},
        {ansi({195, 160}), ansi({224})},
        {ansi({194, 176}), ansi({176})},
        // 131 + 64 = 195: the "Ã" made joins the next character; 130 + 64 = 194 stays.
        {ansi({195, 131, 169}), ansi({233})},
        {ansi({195, 130}), ansi({194})},
        {QStringLiteral("plain"), QStringLiteral("plain")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CorrigerUTF8(in), out) << in.toStdString();
}

TEST(CorrigerUTF8, LongTextTakesLinearTime)
{
    // Thousands of repairs in one text: each must not rescan from the start.
    QString text;
    for (int i = 0; i < 200000; ++i)
        text += ansi({195, 169});
    const QString fixed = CorrigerUTF8(text);
    EXPECT_EQ(fixed, QString(200000, QChar(u'\u00E9')));
}
