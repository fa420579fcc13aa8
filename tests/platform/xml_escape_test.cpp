#include "platform/xml_escape.h"

#include <gtest/gtest.h>

TEST(EchapperXML, CleansThenEscapes)
{
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("&\"'<>"), QStringLiteral("&amp;&quot;&apos;&lt;&gt;")},
        // An entity already written gets its ampersand escaped again.
        {QStringLiteral("&amp;"), QStringLiteral("&amp;amp;")},
        // Tab, line feed and carriage return pass unchanged.
        {QStringLiteral("a\tb\nc\rd"), QStringLiteral("a\tb\nc\rd")},
        // The cleaning step's controls, and the other C0 controls XML forbids.
        {QString::fromUtf16(u"\u0000\u0001\u0002\u0003\u000C\u0015\u001B\u001Cx", 9), QStringLiteral("        x")},
        {QString::fromUtf16(u"a\u0004\u0008\u000B\u000E\u001Fb"), QStringLiteral("a     b")},
        // The en dash of Windows-1252 (byte 150).
        {QString::fromUtf16(u"1\u20132"), QStringLiteral("1-2")},
        // Non-characters and unpaired surrogates would make the document ill-formed.
        {QString::fromUtf16(u"a\uFFFE\uFFFFb"), QStringLiteral("a  b")},
        {QString::fromUtf16(u"a\xD800" u"b\xDC00"), QStringLiteral("a b ")},
        // A whole pair stays.
        {QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xF0\x9F\x98\x80")},
        {QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"), QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EchapperXML(c.in), c.out) << c.in.toStdString();
}

// Long texts are scanned several characters at a time: a character to change
// is found wherever it stands in the text, and the plain runs around it are
// copied unchanged.
TEST(EchapperXML, FindsACharacterToChangeAtEveryPosition)
{
    struct Case {
        char16_t in;
        QString out;
    };
    const Case cases[] = {
        {u'&', QStringLiteral("&amp;")},   {u'"', QStringLiteral("&quot;")}, {u'\'', QStringLiteral("&apos;")},
        {u'<', QStringLiteral("&lt;")},    {u'>', QStringLiteral("&gt;")},   {u'\x01', QStringLiteral(" ")},
        {u'\x1F', QStringLiteral(" ")},    {0x2013, QStringLiteral("-")},    {0xFFFE, QStringLiteral(" ")},
        {0xDC00, QStringLiteral(" ")},     {0xD800, QStringLiteral(" ")},
        // Characters that stay, on either side of the ASCII range and below it.
        {u'\t', QStringLiteral("\t")},     {u'\r', QStringLiteral("\r")},    {u' ', QStringLiteral(" ")},
        {u'~', QStringLiteral("~")},       {0x7F, QString(QChar(0x7F))},     {0xE9, QString(QChar(0xE9))},
        {0x2014, QString(QChar(0x2014))},  {0xFFFD, QString(QChar(0xFFFD))},
    };
    const QString plain = QStringLiteral("The quick brown fox jumps over the lazy dog");
    for (const Case& c : cases) {
        for (qsizetype at = 0; at <= plain.size(); ++at) {
            const QString in = plain.left(at) + QChar(c.in) + plain.mid(at);
            const QString expected = plain.left(at) + c.out + plain.mid(at);
            EXPECT_EQ(EchapperXML(in), expected) << int(c.in) << " at " << at;
            // Two in one text, far apart.
            EXPECT_EQ(EchapperXML(in + plain + QChar(c.in)), expected + plain + c.out) << int(c.in) << " at " << at;
        }
    }
}
