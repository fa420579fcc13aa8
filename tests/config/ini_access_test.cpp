#include "config/ini_access.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace {

struct SwitchCase {
    const char* stored; // nullptr: key missing
    bool off;           // off-switch
    bool on;            // on-switch
    bool all;           // all-switch
};

} // namespace

TEST(IniForms, Switches)
{
    const SwitchCase cases[] = {
        {nullptr, false, true, true}, {"1", true, true, true},    {"0", false, false, false},
        {"2", false, true, false},    {"yes", false, true, false}, {"", false, true, true},
        {" 1 ", true, true, true},    {"01", false, true, false},
    };
    testsupport::ScopedProgramFolder home;
    const QString file = home.file(QStringLiteral("switches.ini"));
    for (const SwitchCase& c : cases) {
        QByteArray text = "[S]\r\n";
        if (c.stored)
            text += QByteArray("K=") + c.stored + "\r\n";
        ASSERT_TRUE(testsupport::writeFile(file, text));
        const QString k = QStringLiteral("K");
        const QString s = QStringLiteral("S");
        const char* label = c.stored ? c.stored : "(missing)";
        EXPECT_EQ(iniform::readOffSwitch(s, k, file), c.off) << label;
        EXPECT_EQ(iniform::readOnSwitch(s, k, file), c.on) << label;
        EXPECT_EQ(iniform::readAllSwitch(s, k, file), c.all) << label;
    }
}

TEST(IniForms, NumbersAndColours)
{
    struct Case {
        const char* stored;
        qint32 number; // default 1
        qint32 colour; // default 65535
    };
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
        EXPECT_EQ(iniform::readNumber(QStringLiteral("S"), QStringLiteral("K"), file, 1), c.number) << label;
        EXPECT_EQ(iniform::readColour(QStringLiteral("S"), QStringLiteral("K"), file, 65535), c.colour) << label;
    }
}

TEST(IniForms, PathAndExtensionListKeysComeBackWhole)
{
    testsupport::ScopedProgramFolder home;
    const QString file = home.file(QStringLiteral("paths.ini"));
    const QString longPath = QStringLiteral("/data/") + QString(400, QLatin1Char('p'));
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
    ASSERT_TRUE(EcrireINI(QStringLiteral("S"), QStringLiteral("PrefixeTableau"), longPath, file));
    EXPECT_EQ(LireINI(QStringLiteral("S"), QStringLiteral("PrefixeTableau"), file), longPath.left(254));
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
    EXPECT_EQ(iniform::readNumber(QStringLiteral("Configuration"), QStringLiteral("Sort"), file, 0), 3);
    EXPECT_EQ(iniform::readText(QStringLiteral("HTML"), QStringLiteral("ImageFond"), file, QStringLiteral("none")),
              QStringLiteral("none"));
}
