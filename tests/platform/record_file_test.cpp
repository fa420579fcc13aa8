#include "platform/record_file.h"

#include "platform/windows1252.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using recordfile::Field;
using recordfile::ReadField;
using recordfile::Record;

namespace {

QStringList texts(const QList<ReadField>& fields)
{
    QStringList out;
    for (const ReadField& f : fields)
        out << f.text;
    return out;
}

} // namespace

TEST(RecordFile, WritesTheRecordForm)
{
    struct Case {
        Record record;
        const char* line;
    };
    const Case cases[] = {
        {{QStringLiteral("/home/u/docs"), QStringLiteral("Docs"), true}, R"("/home/u/docs","Docs",#TRUE#)"},
        {{QStringLiteral("a"), false}, R"("a",#FALSE#)"},
        {{QStringLiteral("say \"hi\""), QString()}, R"("say ""hi""","")"},
        {{QStringLiteral("a,b")}, R"("a,b")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recordfile::formatRecord(c.record), QString::fromUtf8(c.line));
    EXPECT_EQ(recordfile::formatRecords({{QStringLiteral("x")}, {true}}), QStringLiteral("\"x\"\r\n#TRUE#\r\n"));
}

TEST(RecordFile, ReadsRecords)
{
    struct Case {
        const char* name;
        const char* text;
        QList<QStringList> records;
    };
    const Case cases[] = {
        {"two records", "\"a\",#TRUE#\r\n\"b\",#FALSE#\r\n",
         {{"a", "#TRUE#"}, {"b", "#FALSE#"}}},
        {"blanks before fields", "  \"a\" ,  #TRUE#\r\n", {{"a", "#TRUE#"}}},
        {"text after closing quote dropped", "\"a\"xyz,1\r\n", {{"a", "1"}}},
        {"unquoted field trimmed at end", "  plain text  ,2\r\n", {{"plain text", "2"}}},
        {"doubled quote", "\"say \"\"hi\"\"\",\"x\"\r\n", {{"say \"hi\"", "x"}}},
        {"legacy unescaped quote", "\"say \"hi\"\",\"x\"\r\n", {{"say ", "x"}}},
        {"line break inside quotes", "\"two\r\nlines\",#TRUE#\r\n", {{"two\r\nlines", "#TRUE#"}}},
        {"blank lines skipped", "\r\n\"a\"\r\n\r\n\"b\"\r\n", {{"a"}, {"b"}}},
        {"LF and no final line end", "\"a\",1\n\"b\",0", {{"a", "1"}, {"b", "0"}}},
        {"comma inside quotes", "\"a,b\",\"c\"\r\n", {{"a,b", "c"}}},
        {"trailing comma", "\"a\",\r\n\"b\"\r\n", {{"a", ""}, {"b"}}},
        {"unterminated quote", "\"abc", {{"abc"}}},
    };
    for (const Case& c : cases) {
        const auto records = recordfile::parseRecords(QString::fromUtf8(c.text));
        QList<QStringList> got;
        for (const auto& r : records)
            got << texts(r);
        EXPECT_EQ(got, c.records) << c.name;
    }
}

// A quote left open runs into the lines below. Where the record it makes is
// one the reader refuses, only its own line is passed over: the lines after it
// are records of their own. A valid record may still hold a quoted line break.
TEST(RecordFile, AnUnclosedQuoteTakesOnlyItsOwnLineWhenTheRecordIsRefused)
{
    const auto troisChamps = [](const QList<ReadField>& r) {
        return r.size() >= 3 && recordfile::toBoolean(r[2]).has_value();
    };
    struct Case {
        const char* name;
        const char* text;
        QList<QStringList> records;
    };
    const Case cases[] = {
        {"title left open", "\"/a\",\"Title A,#TRUE#\r\n\"/b\",\"B\",#TRUE#\r\n", {{"/b", "B", "#TRUE#"}}},
        {"folder left open", "\"/a,#TRUE#\r\n\"/b\",\"B\",#FALSE#\r\n\"/c\",\"C\",#TRUE#\r\n",
         {{"/b", "B", "#FALSE#"}, {"/c", "C", "#TRUE#"}}},
        {"legacy unescaped quote on one line", "\"say \"hi\"\",\"x\",1\r\n", {{"say ", "x", "1"}}},
        {"open quote on the last line", "\"/b\",\"B\",#TRUE#\r\n\"/a\",\"A,#TRUE#\r\n", {{"/b", "B", "#TRUE#"}}},
        {"quoted line break kept", "\"/two\r\nlines\",\"T\",#TRUE#\r\n\"/b\",\"B\",#TRUE#\r\n",
         {{"/two\r\nlines", "T", "#TRUE#"}, {"/b", "B", "#TRUE#"}}},
    };
    for (const Case& c : cases) {
        QList<QStringList> got;
        for (const auto& r : recordfile::parseRecords(QString::fromUtf8(c.text), troisChamps))
            got << texts(r);
        EXPECT_EQ(got, c.records) << c.name;
    }
}

TEST(RecordFile, Booleans)
{
    struct Case {
        ReadField field;
        std::optional<bool> value;
    };
    const Case cases[] = {
        {{QStringLiteral("#TRUE#"), false}, true}, {{QStringLiteral("#FALSE#"), false}, false},
        {{QStringLiteral("#true#"), false}, true}, {{QStringLiteral("0"), false}, false},
        {{QStringLiteral("-1"), false}, true},     {{QStringLiteral("7"), false}, true},
        {{QStringLiteral("yes"), false}, std::nullopt}, {{QString(), false}, std::nullopt},
        {{QStringLiteral("#TRUE#"), true}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recordfile::toBoolean(c.field), c.value) << c.field.text.toStdString();
}

TEST(RecordFile, RoundTripThroughAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    const QList<Record> records = {
        {QStringLiteral("/srv/été \"quoted\""), QStringLiteral("Title, with comma"), true},
        {QStringLiteral("/srv/new\nline"), QString(), false},
        {QStringLiteral("  blanks  "), QStringLiteral("\""), true},
    };
    ASSERT_TRUE(recordfile::writeRecordFile(path, records));
    const auto read = recordfile::readRecordFile(path);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        ASSERT_EQ(read->at(i).size(), 3);
        EXPECT_EQ(read->at(i).at(0).text, std::get<QString>(records[i][0]));
        EXPECT_EQ(read->at(i).at(1).text, std::get<QString>(records[i][1]));
        EXPECT_EQ(recordfile::toBoolean(read->at(i).at(2)), std::get<bool>(records[i][2]));
    }
}

TEST(RecordFile, WindowsMadeFileReads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.txt"));
    ASSERT_TRUE(testsupport::writeFile(path, windows1252::encode(u"\"C:\\Données/Rapport été\",#TRUE#\r\n")));
    const auto read = recordfile::readRecordFile(path);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 1);
    EXPECT_EQ(read->at(0).at(0).text, QStringLiteral("C:\\Données/Rapport été"));
    EXPECT_FALSE(recordfile::readRecordFile(dir.filePath(QStringLiteral("missing.txt"))).has_value());
}
