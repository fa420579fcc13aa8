// A failed comparison of texts shows the texts (PrintTo in test_support.h),
// not the bytes of the objects.
#include "test_support.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(PrintedText, ATextIsShownInQuotesWithItsBreaksEscaped)
{
    // Each case pairs a text with what gtest's printer must give for it: the empty text prints as
    // two quote marks, and non-ASCII characters come through as the same UTF-8 bytes, not escaped.
    const struct {
        QString text;
        const char* shown;
    } cases[] = {
        {QString(), "\"\""},
        {QStringLiteral("plain"), "\"plain\""},
        {QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac"), "\"caf\xc3\xa9 \xe2\x82\xac\""},
        {QStringLiteral("line\r\nnext\tcell"), "\"line\\r\\nnext\\tcell\""},
        {QStringLiteral("say \"a\\b\""), "\"say \\\"a\\\\b\\\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(::testing::PrintToString(c.text), c.shown);
    // A list prints in gtest's container form, each element quoted by the same rule.
    EXPECT_EQ(::testing::PrintToString(QStringList{QStringLiteral("a"), QStringLiteral("b")}), "{ \"a\", \"b\" }");
}

TEST(PrintedText, AFailedComparisonOfTextsShowsBoth)
{
    // The failure is caught and its message must contain the quoted given text; the next check
    // looks for the expected side the same way.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("expected text"), QStringLiteral("given text")),
                            "\"given text\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("expected text"), QStringLiteral("given text")),
                            "\"expected text\"");
}
