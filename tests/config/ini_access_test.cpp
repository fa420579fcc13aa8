/*
 * Checks the INI layer through real files in a temporary program folder: the typed readers of
 * iniform, which turn a stored text into a switch, a number or a colour, and LireINI, EcrireINI
 * and writeIniKeys for whole values. Each case writes a small file, or opens a fixture made on
 * Windows, and reads it back through the calls under test. The expected values pin down how the
 * code takes missing keys, blanks, partial numbers, overflow, long paths, names that are not
 * UTF-8, and letter case in section and key names.
 */
#include "config/ini_access.h"

#include "platform/native_path.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// One stored value and what each of the three switch readers must make of it; a null stored value
// writes the section with no K line at all.
struct SwitchCase {
    const char* stored; // nullptr: key missing
    bool off;           // off-switch
    bool on;            // on-switch
    bool all;           // all-switch
};

} // namespace

TEST(IniForms, Switches)
{
    // Read together, the cases show that the off-switch is true only for a value that trims to "1"
    // and the on-switch is false only for "0". The all-switch is true for "1", for an empty value
    // and for a missing key. "01" and "2" do not count as "1", so the trimmed text is compared,
    // not its number.
    const SwitchCase cases[] = {
        {nullptr, false, true, true}, {"1", true, true, true},    {"0", false, false, false},
        {"2", false, true, false},    {"yes", false, true, false}, {"", false, true, true},
        {" 1 ", true, true, true},    {"01", false, true, false},
    };
    // The same file is rewritten whole for every case, so no K line from an earlier case lingers.
    testsupport::ScopedProgramFolder home;
    const QString file = home.file(QStringLiteral("switches.ini"));
    for (const SwitchCase& c : cases) {
        QByteArray text = "[S]\r\n";
        // Leaving out this line makes the key absent, which is the case where each reader falls
        // back to its default.
        if (c.stored)
            text += QByteArray("K=") + c.stored + "\r\n";
        ASSERT_TRUE(testsupport::writeFile(file, text));
        const reglages::CleFixe k{u"S", u"K"};
        const char* label = c.stored ? c.stored : "(missing)";
        EXPECT_EQ(iniform::readOffSwitch(k, file), c.off) << label;
        EXPECT_EQ(iniform::readOnSwitch(k, file), c.on) << label;
        EXPECT_EQ(iniform::readAllSwitch(k, file), c.all) << label;
    }
}

TEST(IniForms, NumbersAndColours)
{
    // The defaults differ, 1 for numbers and 65535 for colours, so a case can tell a default from
    // a value that was really read.
    struct Case {
        const char* stored;
        qint32 number; // default 1
        qint32 colour; // default 65535
    };
    // "word" gives 0 as a number but the default as a colour, and " 12abc" gives 12 against the
    // colour default, so the number reader keeps a leading run of digits while the colour reader
    // drops a value with trailing letters. "2.5" becomes 2 in both, and "99999999999" overflows 32
    // bits and gives each default. The &H form is read as hexadecimal 0x8000000D and taken as
    // signed 32 bits: 2147483661 − 4294967296 = −2147483635.
    const Case cases[] = {
        {nullptr, 1, 65535},      {"3", 3, 3},           {"7", 7, 7},
        {"word", 0, 65535},       {" 12abc", 12, 65535}, {"&H8000000D", -2147483635, -2147483635},
        {"-2147483635", -2147483635, -2147483635},       {"2.5", 2, 2},
        {"99999999999", 1, 65535},
    };
    testsupport::ScopedProgramFolder home;
    const QString file = home.file(QStringLiteral("numbers.ini"));
    for (const Case& c : cases) {
        QByteArray text = "[S]\r\n";
        if (c.stored)
            text += QByteArray("K=") + c.stored + "\r\n";
        ASSERT_TRUE(testsupport::writeFile(file, text));
        const char* label = c.stored ? c.stored : "(missing)";
        EXPECT_EQ(iniform::readNumber({u"S", u"K"}, file, 1), c.number) << label;
        EXPECT_EQ(iniform::readColour({u"S", u"K"}, file, 65535), c.colour) << label;
    }
}

TEST(IniForms, PathAndExtensionListKeysComeBackWhole)
{
    testsupport::ScopedProgramFolder home;
    const QString file = home.file(QStringLiteral("paths.ini"));
    // 400 characters after "/data/", well past the 254 that a plain text key keeps.
    const QString longPath = QStringLiteral("/data/") + QString(400, QLatin1Char('p'));
    // These keys hold paths or extension lists, so their values must come back whole at any
    // length, whatever their letter case.
    const QStringList pathKeys = {
        QStringLiteral("Repertoire"), QStringLiteral("PathListeTableaux"), QStringLiteral("ImageEnTete"),
        QStringLiteral("ImageFond"), QStringLiteral("ImageDebutTableau"), QStringLiteral("ImagePied"),
        QStringLiteral("DirectoryXML"), QStringLiteral("DirectoryFileXML"), QStringLiteral("FileXSL"),
        QStringLiteral("ExtensionsSelected"), QStringLiteral("extensionsexcluded"),
        QStringLiteral("ExtensionsSelectedForModification"),
    };
    for (const QString& key : pathKeys) {
        ASSERT_TRUE(EcrireINI(QStringLiteral("S"), key, longPath, file));
        EXPECT_EQ(LireINI(QStringLiteral("S"), key, file), longPath) << key.toStdString();
    }
    // PrefixeTableau is not in that list and keeps only its first 254 characters.
    ASSERT_TRUE(EcrireINI(QStringLiteral("S"), QStringLiteral("PrefixeTableau"), longPath, file));
    EXPECT_EQ(LireINI(QStringLiteral("S"), QStringLiteral("PrefixeTableau"), file), longPath.left(254));
}

// A path key holding a name that is not UTF-8 is stored so that the file stays
// UTF-8 text and the path reads back as the same bytes; other keys are kept as
// they are.
TEST(IniForms, PathKeysKeepTheBytesOfEveryName)
{
    testsupport::ScopedProgramFolder home;
    const QString file = home.file(QStringLiteral("paths.ini"));
    // The names are byte strings that may not be valid UTF-8; nativepath turns them into a QString
    // and back, so every comparison is made on bytes.
    for (const QByteArray& name : testsupport::difficultNames()) {
        const QString path = nativepath::fromBytes("/data/" + testsupport::kNonUtf8Folder + '/' + name);
        ASSERT_TRUE(EcrireINI(QStringLiteral("S"), QStringLiteral("Repertoire"), path, file));
        EXPECT_EQ(nativepath::toBytes(LireINI(QStringLiteral("S"), QStringLiteral("Repertoire"), file)),
                  nativepath::toBytes(path)) << name.toHex().constData();
        // One writeIniKeys call writes a path key and a plain key, and each must keep its own
        // form.
        ASSERT_TRUE(writeIniKeys({{QStringLiteral("HTML"), QStringLiteral("ImageFond"), path},
                                  {QStringLiteral("HTML"), QStringLiteral("PrefixeTableau"), QStringLiteral("file://x")}},
                                 file));
        EXPECT_EQ(nativepath::toBytes(LireINI(QStringLiteral("HTML"), QStringLiteral("ImageFond"), file)),
                  nativepath::toBytes(path));
        EXPECT_EQ(LireINI(QStringLiteral("HTML"), QStringLiteral("PrefixeTableau"), file), QStringLiteral("file://x"));
        const QByteArray text = testsupport::readFile(file);
        // Decoding as UTF-8 and encoding again gives back the same bytes only if the whole file is
        // valid UTF-8.
        EXPECT_EQ(QString::fromUtf8(text).toUtf8(), text);
    }
    // The byte of the folder that is not UTF-8 is stored percent-encoded inside a file URL, which
    // keeps the file UTF-8 text.
    EXPECT_TRUE(testsupport::readFile(file).contains("Repertoire=file:///data/Ann%E9e/"));
}

// The named entries of the table keep what their entry says, whoever writes
// them: a path by its bytes (through a key or a write of several), a list whole.
TEST(IniForms, NamedKeysAreKeptAsTheirEntrySays)
{
    testsupport::ScopedProgramFolder home;
    const QString file = home.file(QStringLiteral("named.ini"));
    const QString path = nativepath::fromBytes("/data/" + testsupport::kNonUtf8Folder + "/x");
    const QString list = QString(300, QLatin1Char('d')) + QStringLiteral(",pdf");
    namespace cfg = reglages::configuration;
    // The named entry's path kind makes both forms of LireINI, by entry and by section and key
    // text, give back the same bytes.
    ASSERT_TRUE(EcrireINI(cfg::Repertoire, path, file));
    EXPECT_EQ(nativepath::toBytes(LireINI(cfg::Repertoire, file)), nativepath::toBytes(path));
    EXPECT_EQ(nativepath::toBytes(LireINI(QStringLiteral("Configuration"), QStringLiteral("Repertoire"), file)),
              nativepath::toBytes(path));
    // assignation builds each write from its entry. The path keeps its bytes and the 304-character
    // extension list stays whole, while Langue is cut to 254 like any plain key.
    ASSERT_TRUE(writeIniKeys({assignation(cfg::Repertoire, path),
                              assignation(cfg::ExtensionsSelectedForModification, list), assignation(cfg::Langue, list)},
                             file));
    EXPECT_EQ(nativepath::toBytes(LireINI(cfg::Repertoire, file)), nativepath::toBytes(path));
    EXPECT_EQ(LireINI(cfg::ExtensionsSelectedForModification, file), list);
    EXPECT_EQ(LireINI(cfg::Langue, file), list.left(254));
    EXPECT_TRUE(testsupport::readFile(file).contains("Repertoire=file:///data/Ann%E9e/x"));
}

TEST(IniForms, WindowsMadeFileThroughLireINI)
{
    const QString file = testsupport::fixturePath(QStringLiteral("config/windows_made.ini"));
    struct Case {
        const char* section;
        const char* key;
        qsizetype size;
        const char* start;
    };
    // TexteEnTete is cut to 254 characters while PathListeTableaux keeps all 300. PrefixeTableau
    // keeps its leading and trailing spaces, 18 characters in all. The last case is found under a
    // section and a key in other letter case, so names match without regard to case.
    const Case cases[] = {
        {"HTML", "TexteEnTete", 254, "ABCDEFGHIJ"},
        {"HTML", "PathListeTableaux", 300, "/srv/dddd"},
        {"HTML", "PrefixeTableau", 18, "  Rapport annuel  "},
        {"HTML", "ImageFond", 0, ""},
        {"Configuration", "Langue", 7, "English"},
        {"configuration", "REPERTOIRE", 14, "C:\\Donn\xC3\xA9" "es"},
    };
    for (const Case& c : cases) {
        const QString v = LireINI(QString::fromUtf8(c.section), QString::fromUtf8(c.key), file);
        EXPECT_EQ(v.size(), c.size) << c.key;
        EXPECT_TRUE(v.startsWith(QString::fromUtf8(c.start))) << c.key;
    }
    EXPECT_EQ(iniform::readNumber(reglages::configuration::Sort, file, 0), 3);
    // An empty value read as a path gives the default "none", where LireINI gives it as empty
    // text.
    EXPECT_EQ(iniform::readText({u"HTML", u"ImageFond", reglages::Valeur::Chemin}, file, QStringLiteral("none")),
              QStringLiteral("none"));
    // The named entry finds the same 14-character Repertoire that the lower-case section and
    // upper-case key found above.
    EXPECT_EQ(LireINI(reglages::configuration::Repertoire, file).size(), 14);
}
