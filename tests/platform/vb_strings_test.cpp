/*
 * Tests the vb string and number helpers: trimming, case changes, substrings and searches with
 * 1-based positions, reading numbers out of text, and rounding to 16- and 32-bit integers. Most
 * tests run a table of inputs against expected results and print the input on a failure.
 */
#include "platform/vb_strings.h"

#include <gtest/gtest.h>

TEST(VbStrings, TrimRemovesSpacesOnly)
{
    EXPECT_EQ(vb::trim(u"  a b  "), QStringLiteral("a b"));
    // Only the plain space is trimmed; a tab stays, and so does the non-ASCII character before the
    // x in the next case. Text made only of spaces trims to an empty string.
    EXPECT_EQ(vb::trim(u"\ta\t"), QStringLiteral("\ta\t"));
    EXPECT_EQ(vb::trim(QString::fromUtf8(" \xC2\xA0x ")), QString::fromUtf8("\xC2\xA0x"));
    EXPECT_EQ(vb::ltrim(u"  a  "), QStringLiteral("a  "));
    EXPECT_EQ(vb::rtrim(u"  a  "), QStringLiteral("  a"));
    EXPECT_EQ(vb::trim(u"   "), QString());
}

TEST(VbStrings, UCaseKeepsLength)
{
    // The upper-case forms of ß and of the ligature are longer than one character, so they are
    // left as they are and the length stays the same.
    const QString s = QString::fromUtf8("straße ﬁx éa");
    const QString u = vb::ucase(s);
    EXPECT_EQ(u.size(), s.size());
    EXPECT_EQ(u, QString::fromUtf8("STRAßE ﬁX ÉA"));
    EXPECT_EQ(vb::lcase(u"ÀB"), QString::fromUtf8("àb"));
}

TEST(VbStrings, LeftRightMidInstr)
{
    EXPECT_EQ(vb::left(u"abc", 2), QStringLiteral("ab"));
    EXPECT_EQ(vb::left(u"abc", 9), QStringLiteral("abc"));
    EXPECT_EQ(vb::left(u"abc", 0), QString());
    EXPECT_EQ(vb::right(u"abc", 2), QStringLiteral("bc"));
    // Positions count from 1: mid("abcdef", 2, 3) starts at b and takes three characters. A start
    // past the end gives an empty string.
    EXPECT_EQ(vb::mid(u"abcdef", 2, 3), QStringLiteral("bcd"));
    EXPECT_EQ(vb::mid(u"abcdef", 5), QStringLiteral("ef"));
    EXPECT_EQ(vb::mid(u"abc", 4), QString());
    // instr returns the 1-based position of the match, or 0 when there is none. An empty needle
    // matches at the start, giving 1.
    EXPECT_EQ(vb::instr(u"abcabc", u"c"), 3);
    EXPECT_EQ(vb::instr(u"abcabc", u"c", 4), 6);
    EXPECT_EQ(vb::instr(u"abc", u"x"), 0);
    EXPECT_EQ(vb::instr(u"abc", u""), 1);
    EXPECT_EQ(vb::instr(u"aBc", u"b", 1, Qt::CaseInsensitive), 2);
    EXPECT_EQ(vb::instrRev(u"a/b/c", u"/"), 4);
    EXPECT_EQ(vb::instrRev(u"abc", u"/"), 0);
}

TEST(VbStrings, Val)
{
    struct Case {
        const char16_t* text;
        double expected;
    };
    // val reads the longest number at the start of the text and ignores the rest. Leading blanks
    // are skipped, and so are spaces inside the number ("1 2 3" gives 123). D works as an exponent
    // mark, and a dangling "e" is dropped. A comma ends the number. &H and &O read hex and octal,
    // and short hex is signed: &HFFFF is -1.
    const Case cases[] = {
        {u"12", 12},       {u"  12abc", 12},   {u"1 2 3", 123},   {u"-3.5", -3.5},
        {u"abc", 0},       {u"", 0},           {u".5", 0.5},      {u"1e3", 1000},
        {u"2D2", 200},     {u"1e", 1},         {u"&H10", 16},     {u"&HFFFF", -1},
        {u"&H8000000D", -2147483635.0},        {u"&O17", 15},     {u"+7", 7},
        {u"3,5", 3},       {u"\t\n4", 4},      {u"--1", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(vb::val(c.text), c.expected) << QString::fromUtf16(c.text).toStdString();
}

TEST(VbStrings, NumericValue)
{
    struct Case {
        const char16_t* text;
        bool numeric;
        double value;
    };
    // numericValue accepts only text that is a number as a whole, with surrounding spaces allowed.
    // Hex with more than eight digits does not fit and is refused.
    const Case cases[] = {
        {u"12", true, 12},         {u" -12 ", true, -12},  {u"1.5e2", true, 150},
        {u"&H8000000D", true, -2147483635.0},              {u"65535", true, 65535},
        {u"12abc", false, 0},      {u"", false, 0},        {u" ", false, 0},
        {u"abc", false, 0},        {u"&H", false, 0},      {u"&HFFFFFFFFF", false, 0},
    };
    for (const Case& c : cases) {
        const auto v = vb::numericValue(c.text);
        EXPECT_EQ(v.has_value(), c.numeric) << QString::fromUtf16(c.text).toStdString();
        if (v && c.numeric) {
            EXPECT_DOUBLE_EQ(*v, c.value);
        }
    }
}

TEST(VbStrings, RoundingHalfToEven)
{
    struct Case {
        double in;
        qint32 out;
    };
    // A tie rounds to the even neighbour (2.5 gives 2, 1.5 gives 2), so 32767.5 rounds to 32768.
    // That is outside the 16-bit range, and cint gives no value.
    const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.6, 3}, {-2.4, -2}};
    for (const Case& c : cases) {
        EXPECT_EQ(vb::clng(c.in), c.out) << c.in;
        EXPECT_EQ(vb::cint(c.in), qint16(c.out)) << c.in;
    }
    EXPECT_FALSE(vb::cint(32767.5).has_value());
    EXPECT_EQ(vb::cint(-32768.0), qint16(-32768));
    EXPECT_FALSE(vb::clng(3e9).has_value());
    EXPECT_EQ(vb::clng(2147483647.0), 2147483647);
}
