#include "readers/big5_decoder.h"

#include "system_iconv.h"

#include <gtest/gtest.h>

#include <set>

TEST(Big5Decoder, BytesGiveWhatTheWebReadsThemAs)
{
    ASSERT_TRUE(big5Available());
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"ASCII", "a<b>", QStringLiteral("a<b>")},
        {"Big5 proper", "\xA4\x40\xA7\x41", QStringLiteral(u"\u4E00\u4F60")},
        {"a Hong Kong character", "\x9D\xEF", QStringLiteral(u"\u5605")},
        {"one beyond the basic plane", "\x87\x45", QString::fromUcs4(U"\U00027267", 1)},
        {"a letter and its combining mark", "\x88\x62\x88\xA5", QStringLiteral(u"\u00CA\u0304\u00EA\u030C")},
        {"a character the converter keeps in private use", "\x88\x40\xC8\xA1", QStringLiteral(u"\u31C0\u9FB0")},
        {"the web's signs", "\xA1\x45\xA3\xE1\xF9\xF9", QStringLiteral(u"\u2027\u20AC\u2550")},
        {"leads below 0x87 stand for nothing", "\x81\xA1\x86\x40", QStringLiteral(u"\uFFFD\uFFFD@")},
        {"an ASCII trail byte is read again", "\xA1\x31", QStringLiteral(u"\uFFFD" "1")},
        {"an ASCII trail byte that is markup", "\xA4<", QStringLiteral(u"\uFFFD<")},
        {"another trail byte goes with the lead", "\xA1\xFF" "a", QStringLiteral(u"\uFFFD" "a")},
        {"0x80 and 0xFF alone", "\x80\xFF", QStringLiteral(u"\uFFFD\uFFFD")},
        {"a lead byte at the end", "a\xA4", QStringLiteral(u"a\uFFFD")},
        {"nothing", "", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeBig5(c.bytes), c.text) << c.name;
}

// Every pair reads as the C library's Big5-HKSCS converter reads it, but for
// the signs where the web follows the Big5 of Windows, and the leads below
// 0x87 (user-defined there, nothing on the web).
TEST(Big5Decoder, EveryPairReadsAsTheSystemConverterSaveWhereTheWebDiffers)
{
    if (!systemiconv::has("BIG5-HKSCS"))
        GTEST_SKIP() << "the C library has no Big5-HKSCS converter";
    const std::set<unsigned> webSigns = {0xA145, 0xA14E, 0xA15A, 0xA1C2, 0xA1C3, 0xA1C5, 0xA1E3,
                                         0xA1F2, 0xA1F3, 0xA1FE, 0xA240, 0xA241, 0xA242, 0xA244,
                                         0xA246, 0xA247, 0xA2CC, 0xA2CE, 0xA3E1};
    int differences = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail > 0x7E && trail < 0xA1)
                continue;
            const QByteArray pair = QByteArray().append(char(lead)).append(char(trail));
            const QString ours = decodeBig5(pair);
            // A pair that stands for nothing: an ASCII trail byte is read again.
            const QString nothing = QString(QChar(0xFFFD)) + (trail < 0x80 ? QString(QChar(char16_t(trail))) : QString());
            const QString theirs = systemiconv::decode("BIG5-HKSCS", pair).value_or(nothing);
            if (lead < 0x87) {
                EXPECT_EQ(ours, nothing) << std::hex << lead << " " << trail;
            } else if (webSigns.count((lead << 8) | trail)) {
                ++differences;
                EXPECT_NE(ours, theirs) << std::hex << lead << trail;
                EXPECT_NE(ours, QString(QChar(0xFFFD))) << std::hex << lead << trail;
            } else {
                EXPECT_EQ(ours, theirs) << std::hex << lead << " " << trail;
            }
        }
    }
    EXPECT_EQ(differences, int(webSigns.size()));
}
