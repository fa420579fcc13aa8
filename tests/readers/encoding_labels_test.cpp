/*
 * Tests the label table that maps encoding labels to the names browsers use, and checks that each
 * converter it names, handed to QStringDecoder, decodes sample bytes as the label means.
 */
#include "readers/encoding_labels.h"

#include <QString>
#include <QStringDecoder>

#include <gtest/gtest.h>

TEST(EncodingLabels, LabelsNameTheEncodingsBrowsersReadThemAs)
{
    // A null name stands for encodingOfLabel returning nullptr; both sides are then compared as
    // empty strings.
    const std::pair<const char*, const char*> cases[] = {
        {"utf-8", "UTF-8"},
        {"unicode-1-1-utf-8", "UTF-8"},
        {"gb2312", "GBK"},
        {"gbk", "GBK"},
        {"x-gbk", "GBK"},
        {"chinese", "GBK"},
        {"gb18030", "gb18030"},
        {"euc-kr", "EUC-KR"},
        {"ks_c_5601-1987", "EUC-KR"},
        {"windows-949", "EUC-KR"},
        {"iso-8859-1", "windows-1252"},
        {"us-ascii", "windows-1252"},
        {"latin1", "windows-1252"},
        {"ansi_x3.4-1968", "windows-1252"},
        {"iso-8859-9", "windows-1254"},
        {"tis-620", "windows-874"},
        {"koi", "KOI8-R"},
        {"sjis", "Shift_JIS"},
        {"big5-hkscs", "Big5"},
        {"logical", "ISO-8859-8-I"},
        {"utf-16", "UTF-16LE"},
        {"iso-2022-kr", "replacement"},
        {"hz-gb-2312", "replacement"},
        {"x-user-defined", "x-user-defined"},
        // Blanks at either end go, case does not count.
        {" \t Windows-1251\r\n\f", "windows-1251"},
        {"EUC-KR", "EUC-KR"},
        // Labels browsers do not know.
        {"utf-7", nullptr},
        {"x-bogus", nullptr},
        {"", nullptr},
        {"windows-1251 x", nullptr},
        {"cp949", nullptr},
        {"utf8 ", "UTF-8"},
    };
    for (const auto& [label, name] : cases) {
        const WebEncoding* e = encodingOfLabel(label);
        EXPECT_EQ(e ? QString::fromLatin1(e->name) : QString(), QString::fromLatin1(name)) << label;
    }
}

// The converters the table names are the system's: those that read GBK and
// EUC-KR pages must hold the characters GB2312 and EUC-KR proper lack.
TEST(EncodingLabels, ConvertersReadWhatTheLabelsMean)
{
    // The replacement encoding has no converter, so no decoder is built for it.
    EXPECT_EQ(encodingOfLabel("replacement")->converter, nullptr);
    const struct {
        const char* label;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"gb2312", "\x81\x40\xC4\xE3", QStringLiteral(u"\u4E02\u4F60")},
        {"gbk", "\x81\x30\x81\x30", QStringLiteral(u"\u0080")},
        {"euc-kr", "\x81\x41\xB0\xA1", QStringLiteral(u"\uAC02\uAC00")},
        {"windows-1251", "\xCF\xF0", QStringLiteral(u"\u041F\u0440")},
    };
    for (const auto& c : cases) {
        const WebEncoding* e = encodingOfLabel(c.label);
        // ASSERT stops the case before a null entry is dereferenced on the next line.
        ASSERT_NE(e, nullptr) << c.label;
        QStringDecoder decoder(e->converter);
        // Fails when the system offers no converter under the name in the table.
        ASSERT_TRUE(decoder.isValid()) << c.label;
        EXPECT_EQ(QString(decoder.decode(c.bytes)), c.text) << c.label;
    }
}
