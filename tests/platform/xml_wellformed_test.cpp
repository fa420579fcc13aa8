#include "platform/xml_wellformed.h"

#include <QString>
#include <gtest/gtest.h>

// The quick recognition of plain fragments never calls well-formed what the
// parser refuses, and the answer is the parser's for every fragment.
TEST(XmlWellFormed, QuickAnswerIsAlwaysTheParsersOne)
{
    struct Case {
        QString fragment;
        bool wellFormed;
        bool plain; // recognised without the parser
    };
    const Case cases[] = {
        {"", true, true},
        {"text only", true, true},
        {"<title>Page</title><creator>Ann</creator>", true, true},
        {"<a><b/>x &amp; &lt; &gt; &quot; &apos;</a>\r\n\t", true, true},
        {"<a-b.c_1>x</a-b.c_1>", true, true},
        {"a > b", true, true},
        {QString::fromUtf8("<t>Très</t>"), true, true},
        {"<a>", false, false},
        {"</a>", false, false},
        {"<a></b>", false, false},
        {"<a><b></a></b>", false, false},
        {"<1a/>", false, false},
        {"a & b", false, false},
        {"&foo;", false, false},
        {"&amp", false, false},
        {"a]]>b", false, false},
        {"<", false, false},
        {"<a", false, false},
        {"<a/", false, false},
        {QString("x") + QChar(0x01), false, false},
        {QString("x") + QChar(0xFFFE), false, false},
        {QString("x") + QChar(0xD800), true, false}, // a lone half becomes "?" in UTF-8
        {"<x:a/>", false, false},
        // Well-formed, but not plain: the parser decides.
        {"<x:a xmlns:x=\"urn:x\"/>", true, false},
        {"<a b=\"1\">x</a>", true, false},
        {"<a>x</a >", true, false},
        {"&#13;&#x41;", true, false},
        {"<!-- note -->", true, false},
        {"<![CDATA[<x>]]>", true, false},
        {"<xml-data/>", true, false},
        {QString::fromUtf8("<titre>é</titre>") + QChar(0xD83D) + QChar(0xDE00), true, false},
        {"&#0;", false, false},
        {"<a b=1/>", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment.toStdString());
        EXPECT_EQ(isParsedWellFormedFragment(c.fragment), c.wellFormed);
        EXPECT_EQ(isPlainWellFormedFragment(c.fragment), c.plain);
        EXPECT_EQ(isWellFormedFragment(c.fragment), c.wellFormed);
    }
}
