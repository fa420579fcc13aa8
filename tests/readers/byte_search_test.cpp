/*
 * Table test of findBytes, which gives the offset of the first match of needle at or after from,
 * or -1 when there is none.
 */
#include "readers/byte_search.h"

#include <QByteArray>

#include <gtest/gtest.h>

TEST(FindBytes, Table)
{
    struct Case {
        QByteArray data;
        QByteArray needle;
        qsizetype from;
        qsizetype expected;
    };
    // A negative start counts as 0. A start past the end, a needle longer than the data, or empty
    // data gives -1.
    const Case cases[] = {
        {QByteArray("\xFF\xD8\xFF\xED", 4), QByteArray("\xFF\xED", 2), 0, 2},
        {QByteArray("\xFF\xD8\xFF\xED", 4), QByteArray("\xFF\xED", 2), 3, -1},
        // A first byte at the very end is not a match.
        {QByteArray("ab\xFF", 3), QByteArray("\xFF\xED", 2), 0, -1},
        {QByteArray("\xFF\xFF\xED", 3), QByteArray("\xFF\xED", 2), 0, 1},
        {QByteArray("abc"), QByteArray("c"), 0, 2},
        {QByteArray("abc"), QByteArray("c"), 3, -1},
        {QByteArray("xx8BIM\x04\x04", 8), QByteArray("8BIM\x04\x04", 6), 0, 2},
        {QByteArray("xx8BIM\x04\x04", 8), QByteArray("8BIM\x04\x04", 6), 3, -1},
        {QByteArray("short"), QByteArray("longer needle"), 0, -1},
        {QByteArray("abc"), QByteArray("a"), -5, 0},
        {QByteArray("abc"), QByteArray("a"), 9, -1},
        {QByteArray(), QByteArray("a"), 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findBytes(c.data, c.needle, c.from), c.expected) << c.data.toHex().toStdString();
}
