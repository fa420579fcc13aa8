#include "readers/single_byte_indexes.h"

#include "readers/encoding_labels.h"
#include "system_iconv.h"

#include <gtest/gtest.h>

// Each table stands for what the C library's converter of the same encoding
// reads, byte for byte, where the C library has one.
TEST(SingleByteIndexes, EachTableReadsAsTheSystemConverterWhereThereIsOne)
{
    int tables = 0;
    for (const WebEncoding& e : webEncodings()) {
        const char16_t* upper = upperHalfOf(e.name);
        if (!upper)
            continue;
        ++tables;
        SCOPED_TRACE(e.name);
        // A table is for an encoding no converter reads here.
        EXPECT_EQ(e.converter, nullptr);
        if (!systemiconv::has(e.name))
            continue;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const std::optional<QString> expected = systemiconv::decode(e.name, QByteArray(1, char(b)));
            EXPECT_EQ(QString(QChar(upper[b - 0x80])), expected.value_or(QString(QChar(0xFFFD)))) << b;
        }
    }
    EXPECT_GE(tables, 1);
    EXPECT_EQ(upperHalfOf("windows-1252"), nullptr);
    EXPECT_EQ(upperHalfOf("iso-8859-16"), nullptr); // names, not labels
}
