/*
 * Checks decodeBig5 against the web's big5 decoding, first with a table of named byte strings and
 * their expected text, then by decoding every lead byte with every following byte. For that
 * exhaustive pass, the expected text is computed from the index fixture. Each pair is followed by
 * "z", so a decoder that swallowed or repeated bytes after a pair would show it.
 */
#include "readers/big5_decoder.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <map>

TEST(Big5Decoder, BytesGiveWhatTheWebReadsThemAs)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // The cases cover mapped pairs, pairs that give two code points, unmapped or broken pairs,
    // lone bytes, and the empty input, which gives an empty string.
    const Case cases[] = {
        {"ASCII", "a<b>", QStringLiteral("a<b>")},
        {"Big5 proper", "\xA4\x40\xA7\x41", QStringLiteral(u"\u4E00\u4F60")},
        {"a Hong Kong character", "\x9D\xEF", QStringLiteral(u"\u5605")},
        {"one beyond the basic plane", "\x87\x45", QString::fromUcs4(U"\U00027267", 1)},
        {"a letter and its combining mark", "\x88\x62\x88\xA5", QStringLiteral(u"\u00CA\u0304\u00EA\u030C")},
        {"strokes and later Hong Kong characters", "\x88\x40\xC8\xA1", QStringLiteral(u"\u31C0\u9FB0")},
        {"Hong Kong characters at the end of the table", "\xFB\x48\xFD\xBB\xFC\x4F\x8E\x69",
         QStringLiteral(u"\u5605\u6E2F\u5F58\u7BB8")},
        {"control pictures and the euro sign", "\xA3\xC0\xA3\xE0\xA3\xE1", QStringLiteral(u"\u2400\u2421\u20AC")},
        {"an ASCII byte after a pair the index maps is its own", "\xFB\x48" "a", QStringLiteral(u"\u5605a")},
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

// Every lead byte with every byte after it reads as the Encoding Standard's
// big5 decoder reads it through its index (the fixture, written from the
// index itself by scripts/make_big5_index.py): a pointer the index maps gives
// its code point, four pointers give two, and any other pair gives U+FFFD,
// its second byte read again when it is ASCII.
TEST(Big5Decoder, EveryPairReadsAsTheIndexSays)
{
    // Each data line holds a lead byte in hex followed by 157 fields, one per trail position, with
    // "-" where the index maps nothing.
    const QByteArray fixture = testsupport::readFile(testsupport::fixturePath("readers/big5/index-big5.txt"));
    std::map<int, char32_t> index;
    int rows = 0;
    for (const QByteArray& line : fixture.split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split(' ');
        ASSERT_EQ(fields.size(), 1 + 157) << line.left(2).constData();
        bool ok = false;
        const int lead = fields[0].toInt(&ok, 16);
        // Leads must run 0x81, 0x82 and on without gaps, so the row count also gives the lead.
        ASSERT_TRUE(ok && lead == 0x81 + rows) << line.left(2).constData();
        for (int k = 0; k < 157; ++k) {
            if (fields[k + 1] == "-")
                continue;
            const char32_t c = fields[k + 1].toUInt(&ok, 16);
            ASSERT_TRUE(ok && c != 0) << fields[k + 1].constData();
            // The pointer for row r and column k is r*157+k, the same numbering the loop below
            // computes from the bytes.
            index[(lead - 0x81) * 157 + k] = c;
        }
        ++rows;
    }
    // 0xFE - 0x81 + 1 = 126 rows, one per lead.
    ASSERT_EQ(rows, 0xFE - 0x81 + 1);
    ASSERT_EQ(index.size(), 18590u); // the pointers index-big5 maps
    // The pointers whose pairs give a letter followed by a combining mark. For lead 0x88 and trail
    // 0x62: (0x88-0x81)*157 + 0x62-0x40 = 1099 + 34 = 1133.
    const std::map<int, QString> twoCharacters = {{1133, QStringLiteral(u"\u00CA\u0304")},
                                                  {1135, QStringLiteral(u"\u00CA\u030C")},
                                                  {1164, QStringLiteral(u"\u00EA\u0304")},
                                                  {1166, QStringLiteral(u"\u00EA\u030C")}};
    int mapped = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x00; trail <= 0xFF; ++trail) {
            const QByteArray pair = QByteArray().append(char(lead)).append(char(trail));
            QString expected;
            const bool isTrail = (trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE);
            // Trails 0x40 to 0x7E give columns 0 to 62, and 0xA1 to 0xFE give 63 to 156: 0xA1 -
            // 0x62 = 63 follows on from 0x7E - 0x40 = 62.
            const int pointer = int(lead - 0x81) * 157 + int(trail) - (trail < 0x7F ? 0x40 : 0x62);
            if (isTrail && twoCharacters.count(pointer)) {
                expected = twoCharacters.at(pointer);
            } else if (isTrail && index.count(pointer)) {
                const char32_t c = index.at(pointer);
                expected = QString::fromUcs4(&c, 1);
                ++mapped;
            } else {
                // An unmapped pair or a non-trail byte gives U+FFFD, and a second byte below 0x80
                // is decoded again on its own as ASCII.
                expected = QString(QChar(0xFFFD));
                if (trail < 0x80)
                    expected += QChar(char16_t(trail));
            }
            // Followed by ASCII, which must come out whatever the pair took.
            EXPECT_EQ(decodeBig5(pair + "z"), expected + u'z') << std::hex << lead << " " << trail;
        }
    }
    // Since only index hits are counted, this equality shows that some pair reached every mapped
    // pointer.
    EXPECT_EQ(mapped, int(index.size())); // the four pairs of two characters are not in the index
}
