/*
 * Tests the Windows-1252 conversions: each byte maps to one character and back, unmappable
 * characters are replaced, and stored files are read as UTF-8 when they decode cleanly.
 */
#include "platform/windows1252.h"

#include <gtest/gtest.h>

TEST(Windows1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = windows1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    bool exact = false;
    EXPECT_EQ(windows1252::encode(text, &exact), all);
    EXPECT_TRUE(exact);
}

TEST(Windows1252, HighCodesAreNotLatin1)
{
    struct Case { unsigned char byte; char16_t code; };
    // Most bytes from 0x80 to 0x9F become typographic characters. The five bytes listed with equal
    // codes pass through as the same-numbered control characters.
    const Case cases[] = {
        {0x80, 0x20AC}, {0x96, 0x2013}, {0x97, 0x2014}, {0x9F, 0x0178},
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
        {0xE9, 0x00E9}, {0x41, 0x0041},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windows1252::toChar(c.byte).unicode(), c.code) << int(c.byte);
}

TEST(Windows1252, UnmappableCharactersBecomeQuestionMarks)
{
    bool exact = true;
    // A character with no byte becomes "?" and clears the exact flag.
    EXPECT_EQ(windows1252::encode(QString::fromUtf8("a\u4e2db"), &exact), QByteArray("a?b"));
    EXPECT_FALSE(exact);
}

TEST(Windows1252, StoredFilesAreUtf8WhenValidElseAnsi)
{
    EXPECT_EQ(windows1252::decodeUtf8OrWindows1252("caf\xC3\xA9"), QString::fromUtf8("caf\u00e9"));
    // A leading UTF-8 byte-order mark is dropped. Bytes that are not valid UTF-8 are read as
    // Windows-1252.
    EXPECT_EQ(windows1252::decodeUtf8OrWindows1252("\xEF\xBB\xBFok"), QStringLiteral("ok"));
    EXPECT_EQ(windows1252::decodeUtf8OrWindows1252("caf\xE9"), QString::fromUtf8("caf\u00e9"));
}
