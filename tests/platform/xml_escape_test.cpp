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
