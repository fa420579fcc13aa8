/*
 * Tests the INI text reader and editor ini::IniText and the file functions readValue, writeValue
 * and writeValues. Table-driven cases fix the read rules (case, blanks, quotes, line ends, first
 * match wins, the 254-character cut) and the edits setValue makes to existing text. File tests run
 * against a fixture made on Windows and against temporary copies. They check that a write changes
 * only its own line, how text encodings are kept or converted, and what reason a failed write
 * reports.
 */
#include "platform/ini_file.h"

#include "platform/windows1252.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// One read case: the INI text, the section and key asked for, and the value expected, where an
// empty expected value means the key reads as missing.
struct ReadCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    const char* expected;
};

} // namespace

TEST(IniText, ReadRules)
{
    // Section and key match without regard to case; only the first matching section is searched,
    // and within it the first matching key wins, so a key present only in a later copy of the
    // section reads as missing.
    const ReadCase cases[] = {
        {"plain", "[S]\r\nK=v\r\n", "S", "K", "v"},
        {"section case", "[sEcT]\r\nK=v\r\n", "Sect", "K", "v"},
        {"key case", "[S]\r\nkEy=v\r\n", "S", "KEY", "v"},
        {"first key wins", "[S]\r\nK=one\r\nK=two\r\n", "S", "K", "one"},
        {"first section wins", "[S]\r\nK=one\r\n[s]\r\nK=two\r\n", "S", "K", "one"},
        {"key only in second copy of section", "[S]\r\nA=1\r\n[S]\r\nK=two\r\n", "S", "K", ""},
        {"blanks dropped", "[S]\r\n\t K \t= \t v w \t\r\n", "S", "K", "v w"},
        {"blanks inside brackets", "[ S ]\r\nK=v\r\n", "S", "K", "v"},
        {"quotes removed once", "[S]\r\nK=\"\"v\"\"\r\n", "S", "K", "\"v\""},
        {"quoted blanks kept", "[S]\r\nK=\"  v  \"\r\n", "S", "K", "  v  "},
        {"lone quote kept", "[S]\r\nK=\"v\r\n", "S", "K", "\"v"},
        {"single quotes removed", "[S]\r\nK='v'\r\n", "S", "K", "v"},
        {"single quotes removed once", "[S]\r\nK=''v''\r\n", "S", "K", "'v'"},
        {"lone single quote kept", "[S]\r\nK='v\r\n", "S", "K", "'v"},
        {"mixed quotes kept", "[S]\r\nK='v\"\r\n", "S", "K", "'v\""},
        {"empty is missing", "[S]\r\nK=\r\n", "S", "K", ""},
        {"empty quotes is missing", "[S]\r\nK=\"\"\r\n", "S", "K", ""},
        {"no equals sign", "[S]\r\nK\r\n", "S", "K", ""},
        {"value with equals", "[S]\r\nK=a=b\r\n", "S", "K", "a=b"},
        {"missing section", "[T]\r\nK=v\r\n", "S", "K", ""},
        {"key outside section", "K=v\r\n[S]\r\n", "S", "K", ""},
        {"LF line ends", "[S]\nA=1\nK=v\n", "S", "K", "v"},
        {"CR line ends", "[S]\rA=1\rK=v\r", "S", "K", "v"},
        {"no final line end", "[S]\r\nK=v", "S", "K", "v"},
        {"next section ends search", "[S]\r\nA=1\r\n[T]\r\nK=v\r\n", "S", "K", ""},
    };
    // Blanks and tabs are trimmed around key and value. One pair of matching quotes, double or
    // single, is removed after trimming and protects the blanks inside, while a lone or mismatched
    // quote stays. An empty value reads the same as a missing one, and a value splits from its key
    // at the first '=' only.
    for (const ReadCase& c : cases) {
        const ini::IniText text(QString::fromUtf8(c.text));
        EXPECT_EQ(text.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key)),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

TEST(IniText, ValuesAreCutAt254UnlessLifted)
{
    const QString long300 = QString(300, QLatin1Char('x'));
    const ini::IniText text(QStringLiteral("[S]\r\nK=") + long300 + QStringLiteral("\r\n"));
    // The default limit cuts at 254 characters; ini::kNoLimit returns all 300.
    EXPECT_EQ(text.value(u"S", u"K"), long300.left(254));
    EXPECT_EQ(text.value(u"S", u"K", ini::kNoLimit), long300);

    // A cut never leaves half of a surrogate pair.
    const QString emoji = QString(253, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80");
    const ini::IniText pair(QStringLiteral("[S]\r\nK=") + emoji + QStringLiteral("\r\n"));
    EXPECT_EQ(pair.value(u"S", u"K"), QString(253, QLatin1Char('a')));
}

TEST(IniText, SetValueReadsBackWhole)
{
    // Each value would change if written bare: leading or trailing blanks, quotes a reader would
    // strip, a tab, '=' and ';', and non-ASCII text. setValue must quote or keep them so that
    // value() returns them whole.
    const QStringList values = {
        QStringLiteral("plain"),
        QStringLiteral("  leading blanks"),
        QStringLiteral("trailing blanks  "),
        QStringLiteral("\"quoted\""),
        QStringLiteral("\"half"),
        QStringLiteral("'single'"),
        QStringLiteral("'half"),
        QStringLiteral("half'"),
        QStringLiteral("\t tab"),
        QStringLiteral("a=b;c"),
        QStringLiteral("é ü € 漢字"),
    };
    for (const QString& v : values) {
        ini::IniText text;
        text.setValue(QStringLiteral("S"), QStringLiteral("K"), v);
        EXPECT_EQ(text.value(u"S", u"K"), v) << v.toStdString();
    }
}

TEST(IniText, LineBreaksNeverReachTheFile)
{
    ini::IniText text(QStringLiteral("[S]\r\nA=1\r\n"));
    text.setValue(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("one\r\nInjected=1\ntwo\rthree"));
    // Each CRLF, LF and CR becomes one space, so the injected line stays inside the value of K and
    // no key named Injected appears.
    EXPECT_EQ(text.value(u"S", u"K"), QStringLiteral("one Injected=1 two three"));
    EXPECT_EQ(text.value(u"S", u"Injected"), QString());
    // Three line ends remain: the section line, A=1 and the new K line.
    EXPECT_EQ(text.toString().count(QLatin1Char('\n')), 3);
}

TEST(IniText, SetValueEdits)
{
    struct Case {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // setValue edits in place. The replaced line keeps the file's spelling of section and key but
    // loses its surrounding blanks, and only the first of two equal keys changes. A new key goes
    // after the section's last entry and before blank lines, after adding a missing line end
    // first. A new section is appended at the end, and the file's own line-end style is reused.
    const Case cases[] = {
        {"new file", "", "S", "K", "v", "[S]\r\nK=v\r\n"},
        {"replace in place keeps key spelling", "[s]\r\n  kEY = old \r\nB=2\r\n", "S", "Key", "new",
         "[s]\r\nkEY=new\r\nB=2\r\n"},
        {"first of two keys", "[S]\r\nK=1\r\nK=2\r\n", "S", "K", "3", "[S]\r\nK=3\r\nK=2\r\n"},
        {"append key before blank lines", "[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n", "S", "K", "v",
         "[S]\r\nA=1\r\nK=v\r\n\r\n[T]\r\nB=2\r\n"},
        {"append key to last section without line end", "[S]\r\nA=1", "S", "K", "v",
         "[S]\r\nA=1\r\nK=v\r\n"},
        {"new section after others", "[S]\r\nA=1\r\n", "T", "K", "v", "[S]\r\nA=1\r\n[T]\r\nK=v\r\n"},
        {"keeps LF line ends", "[S]\nA=1\n", "S", "K", "v", "[S]\nA=1\nK=v\n"},
        {"empty value written empty", "[S]\r\nK=v\r\n", "S", "K", "", "[S]\r\nK=\r\n"},
        {"blanks quoted", "[S]\r\n", "S", "K", " v", "[S]\r\nK=\" v\"\r\n"},
        {"single quotes protected", "[S]\r\n", "S", "K", "'v'", "[S]\r\nK=\"'v'\"\r\n"},
    };
    for (const Case& c : cases) {
        ini::IniText text(QString::fromUtf8(c.before));
        // Values that reading would alter get double quotes: a leading blank, and single quotes,
        // which a reader would otherwise strip as a pair.
        text.setValue(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value));
        EXPECT_EQ(text.toString(), QString::fromUtf8(c.after)) << c.name;
    }
}

TEST(IniFile, WindowsMadeFileReads)
{
    const QString file = testsupport::fixturePath(QStringLiteral("config/windows_made.ini"));
    // A 300-character value cycling from A to Z, whose first 254 characters are what TexteEnTete
    // must yield under the default limit.
    const QString long300 = [] {
        QString s;
        for (int i = 0; i < 300; ++i)
            s += QChar(u'A' + i % 26);
        return s;
    }();
    struct Case {
        const char* section;
        const char* key;
        QString expected;
        qsizetype limit;
    };
    // Section names match in any case, a quoted value keeps its outer blanks, and a 300-character
    // path needs ini::kNoLimit to come back whole; an empty value and a missing key both read as
    // an empty QString.
    const Case cases[] = {
        {"Configuration", "Langue", QStringLiteral("English"), ini::kMaxValueLength},
        {"CONFIGURATION", "repertoire", QStringLiteral("C:\\Données\\Été"), ini::kMaxValueLength},
        {"Configuration", "Sort", QStringLiteral("3"), ini::kMaxValueLength},
        {"html", "PrefixeTableau", QStringLiteral("  Rapport annuel  "), ini::kMaxValueLength},
        {"HTML", "TexteEnTete", long300.left(254), ini::kMaxValueLength},
        {"HTML", "ImageFond", QString(), ini::kMaxValueLength},
        {"HTML", "PathListeTableaux", QStringLiteral("/srv/") + QString(295, QLatin1Char('d')), ini::kNoLimit},
        {"HTML", "Missing", QString(), ini::kMaxValueLength},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini::readValue(file, QString::fromUtf8(c.section), QString::fromUtf8(c.key), c.limit),
                  c.expected)
            << c.key;
    }
}

TEST(IniFile, WritingOneKeyChangesOnlyItsLine)
{
    const QByteArray original =
        testsupport::readFile(testsupport::fixturePath(QStringLiteral("config/windows_made.ini")));
    ASSERT_FALSE(original.isEmpty());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("copy.ini"));
    ASSERT_TRUE(testsupport::writeFile(file, original));

    ASSERT_TRUE(ini::writeValue(file, QStringLiteral("Configuration"), QStringLiteral("sort"),
                                QStringLiteral("5")));
    QByteArray expected = original;
    // The key was asked for as 'sort', but the line keeps the file's 'Sort'; its padding goes, and
    // every other byte of the copy stays the same.
    expected.replace(QByteArray("  Sort  =  3  \r\n"), QByteArray("Sort=5\r\n"));
    EXPECT_EQ(testsupport::readFile(file), expected);

    // Leading blanks survive a write and a read, and the rest stays byte for byte.
    ASSERT_TRUE(ini::writeValue(file, QStringLiteral("HTML"), QStringLiteral("ImageFond"),
                                QStringLiteral("   fond.png")));
    // The empty value line gains the new value, quoted because of its leading blanks.
    expected.replace(QByteArray("ImageFond=\r\n"), QByteArray("ImageFond=\"   fond.png\"\r\n"));
    EXPECT_EQ(testsupport::readFile(file), expected);
    EXPECT_EQ(ini::readValue(file, u"HTML", u"ImageFond"), QStringLiteral("   fond.png"));
    // An untouched non-ASCII value still reads the same after two writes.
    EXPECT_EQ(ini::readValue(file, u"configuration", u"Repertoire"), QStringLiteral("C:\\Données\\Été"));
}

TEST(IniFile, NonAsciiWriteToAnsiFileConvertsTheWholeFileToUtf8)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ansi.ini"));
    // The file starts as Windows-1252 bytes, so 'é' is a single byte here.
    ASSERT_TRUE(testsupport::writeFile(file, windows1252::encode(u"[S]\r\nA=café\r\nB=x\r\n")));
    ASSERT_TRUE(ini::writeValue(file, QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("naïve ☃")));
    // After a non-ASCII write, the expected bytes are the UTF-8 form of the whole text with no
    // byte-order mark, so the old A line is re-encoded as well.
    EXPECT_EQ(testsupport::readFile(file), QStringLiteral("[S]\r\nA=café\r\nB=naïve ☃\r\n").toUtf8());
    EXPECT_EQ(ini::readValue(file, u"S", u"A"), QStringLiteral("café"));
}

TEST(IniFile, Utf8FileWithMarkKeepsIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bom.ini"));
    ASSERT_TRUE(testsupport::writeFile(file, QByteArray("\xEF\xBB\xBF[S]\r\nA=\xC3\xA9\r\n")));
    EXPECT_EQ(ini::readValue(file, u"S", u"A"), QStringLiteral("é"));
    ASSERT_TRUE(ini::writeValue(file, QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("ü")));
    // The mark stays at the start, and B is added after A in UTF-8.
    EXPECT_EQ(testsupport::readFile(file), QByteArray("\xEF\xBB\xBF[S]\r\nA=\xC3\xA9\r\nB=\xC3\xBC\r\n"));
}

TEST(IniFile, FailedWriteLeavesNothingBehind)
{
    QTemporaryDir dir;
    // The target is a folder: the write fails and the folder stays as it was.
    const QString folder = dir.filePath(QStringLiteral("a.ini"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A folder at the target path makes writeValue return false, and the folder is neither
    // replaced nor removed.
    EXPECT_FALSE(ini::writeValue(folder, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // A missing folder cannot take a file.
    EXPECT_FALSE(ini::writeValue(dir.filePath(QStringLiteral("none/b.ini")), QStringLiteral("S"),
                                 QStringLiteral("K"), QStringLiteral("v")));
    // The failed write created nothing there, so a read finds no value.
    EXPECT_EQ(ini::readValue(dir.filePath(QStringLiteral("none/b.ini")), u"S", u"K"), QString());
}

// A write that fails gives the reason, the system's own where a call failed,
// for one key and for several alike.
TEST(IniFile, FailedWriteGivesTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("folder.ini"))));
    ASSERT_TRUE(testsupport::writeFile(dir.filePath(QStringLiteral("plain")), "x"));
    // The expected reasons use the C library's text, decoded with the local 8-bit codec: ENOTDIR
    // when the parent path is a plain file, and ENOENT when it is missing.
    const QString systeme = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    const QString absent = QString::fromLocal8Bit(std::strerror(ENOENT));
    struct Case {
        const char* file;
        QString reason;
    };
    const Case cases[] = {
        {"folder.ini", QStringLiteral("A folder has this name")},
        {"plain/a.ini", QStringLiteral("Cannot create a file in the folder %1: %2")
                            .arg(dir.filePath(QStringLiteral("plain")), systeme)},
        {"none/b.ini", QStringLiteral("Cannot create a file in the folder %1: %2")
                           .arg(dir.filePath(QStringLiteral("none")), absent)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = dir.filePath(QString::fromLatin1(c.file));
        // Starting from 'stale' shows that a failure replaces the reason rather than adding to it.
        QString one = QStringLiteral("stale");
        EXPECT_FALSE(ini::writeValue(file, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"), &one));
        EXPECT_EQ(one, c.reason);
        QString several;
        // writeValues fails with the same reason as writeValue for the same path.
        EXPECT_FALSE(ini::writeValues(file, {{QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")},
                                             {QStringLiteral("S"), QStringLiteral("L"), QStringLiteral("w")}},
                                      &several));
        EXPECT_EQ(several, c.reason);
    }
    // A write that succeeds leaves the reason as it was.
    QString untouched;
    EXPECT_TRUE(ini::writeValue(dir.filePath(QStringLiteral("ok.ini")), QStringLiteral("S"), QStringLiteral("K"),
                                QStringLiteral("v"), &untouched));
    EXPECT_TRUE(untouched.isEmpty());
}

TEST(IniFile, SeveralKeysInOneWriteMatchOneAtATime)
{
    const QByteArray original =
        testsupport::readFile(testsupport::fixturePath(QStringLiteral("config/windows_made.ini")));
    QTemporaryDir dir;
    const QString one = dir.filePath(QStringLiteral("one.ini"));
    const QString many = dir.filePath(QStringLiteral("many.ini"));
    ASSERT_TRUE(testsupport::writeFile(one, original));
    ASSERT_TRUE(testsupport::writeFile(many, original));
    // Largeur0 is set twice, so the later value, 900, must win; ' b ' must be quoted for its
    // blanks, and the batch must produce the same bytes as the four single writes made in order.
    const QList<ini::Assignment> assignments = {
        {QStringLiteral("Configuration"), QStringLiteral("Largeur0"), QStringLiteral("1500")},
        {QStringLiteral("Configuration"), QStringLiteral("Sort"), QStringLiteral("2")},
        {QStringLiteral("New"), QStringLiteral("A"), QStringLiteral(" b ")},
        {QStringLiteral("Configuration"), QStringLiteral("Largeur0"), QStringLiteral("900")},
    };
    for (const ini::Assignment& a : assignments)
        ASSERT_TRUE(ini::writeValue(one, a.section, a.key, a.value));
    ASSERT_TRUE(ini::writeValues(many, assignments));
    // Byte equality with the copy written one key at a time is the whole rule for writeValues.
    EXPECT_EQ(testsupport::readFile(many), testsupport::readFile(one));
    EXPECT_EQ(ini::readValue(many, u"configuration", u"largeur0"), QStringLiteral("900"));
    EXPECT_EQ(ini::readValue(many, u"New", u"A"), QStringLiteral(" b "));
}
