#include "platform/widgets/desktop_shell.h"
#include "platform/native_path.h"
#include "platform/widgets/vb_units.h"

#include <QFile>
#include <QPalette>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

TEST(DesktopShell, ExecCommandOfADesktopEntry)
{
    const QString path = QStringLiteral("/home/u/a file;rm -rf ~.txt");
    struct Case {
        const char* exec;
        QStringList command;
    };
    const Case cases[] = {
        {"gedit %U", {"gedit", "file:///home/u/a%20file;rm%20-rf%20~.txt"}},
        {"kate -b %f", {"kate", "-b", path}},
        {"mousepad", {"mousepad", path}},
        {"\"/opt/my editor/bin/ed\" --new %F", {"/opt/my editor/bin/ed", "--new", path}},
        {"ed %i %c --x=%%", {"ed", "--x=%", path}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktopshell::execCommand(QString::fromUtf8(c.exec), path), c.command) << c.exec;
}

TEST(DesktopShell, DesktopEntryExec)
{
    const QString entry = QStringLiteral(
        "[Desktop Entry]\nName=Editor\nExec=editor %F\n[Desktop Action new]\nExec=editor --new\n");
    EXPECT_EQ(desktopshell::desktopEntryExec(entry), QStringLiteral("editor %F"));
    EXPECT_EQ(desktopshell::desktopEntryExec(QStringLiteral("[Other]\nExec=x\n")), QString());
}

TEST(DesktopShell, FileFactsNameTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("<b>bold&amp;.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello");
    f.close();
    const auto facts = desktopshell::fileFacts(path);
    ASSERT_FALSE(facts.isEmpty());
    EXPECT_EQ(facts.first().second, QStringLiteral("<b>bold&amp;.txt"));
    bool sawSize = false;
    for (const auto& fact : facts)
        sawSize |= fact.first == QLatin1String("Size") && fact.second.contains(QLatin1String("5"));
    EXPECT_TRUE(sawSize);
}

// A name whose bytes are not UTF-8 reaches the desktop by those bytes: in
// file URLs as escapes, in the properties from the file itself (not from the
// file named with U+FFFD beside it).
TEST(DesktopShell, NamesThatAreNotUtf8KeepTheirBytes)
{
    const QString latin = nativepath::fromBytes("/home/u/caf\xe9 1.txt");
    EXPECT_EQ(nativepath::fileUrl(latin), QStringLiteral("file:///home/u/caf%E9%201.txt"));
    EXPECT_EQ(nativepath::fileUrl(QStringLiteral("/home/u/caf\u00e9 1.txt")),
              QStringLiteral("file:///home/u/caf%C3%A9%201.txt"));
    EXPECT_EQ(desktopshell::execCommand(QStringLiteral("gedit %U"), latin),
              (QStringList{"gedit", "file:///home/u/caf%E9%201.txt"}));
    EXPECT_EQ(desktopshell::execCommand(QStringLiteral("kate %f"), latin), (QStringList{"kate", latin}));

    QTemporaryDir dir;
    const QString path = dir.path() + u'/' + nativepath::fromBytes("caf\xe9.txt");
    std::FILE* f = std::fopen(nativepath::toBytes(path).constData(), "wb");
    ASSERT_TRUE(f);
    std::fputs("hello", f);
    std::fclose(f);
    QFile autre(dir.filePath(QStringLiteral("caf\uFFFD.txt")));
    ASSERT_TRUE(autre.open(QIODevice::WriteOnly));
    autre.write("abc");
    autre.close();
    const auto facts = desktopshell::fileFacts(path);
    ASSERT_GE(facts.size(), 3);
    EXPECT_EQ(facts[0].second, QStringLiteral("caf\uFFFD.txt"));
    EXPECT_EQ(facts[1].second, dir.path());
    bool sawSize = false;
    for (const auto& fact : facts)
        if (fact.first == QLatin1String("Size"))
            sawSize = fact.second.contains(QLatin1String("(5 bytes)"));
    EXPECT_TRUE(sawSize);
}

TEST(DesktopShell, DetachedStartTellsWhetherTheProgramRan)
{
    EXPECT_TRUE(desktopshell::startDetachedBytes({QStringLiteral("true")}));
    EXPECT_FALSE(desktopshell::startDetachedBytes({QStringLiteral("/nonexistent/vardolin-no-program")}));
    EXPECT_FALSE(desktopshell::startDetachedBytes({}));
}

TEST(VbUnits, TwipsAndColours)
{
    EXPECT_DOUBLE_EQ(vbunits::twipsPerPixel(96), 15.0);
    EXPECT_EQ(vbunits::twipsToPixels(1500, 96), 100);
    EXPECT_EQ(vbunits::pixelsToTwips(100, 96), 1500);
    EXPECT_EQ(vbunits::twipsToPixels(1440, 144), 144);

    const QColor yellow = vbunits::toQColor(65535);
    EXPECT_EQ(yellow, QColor(255, 255, 0));
    EXPECT_EQ(vbunits::fromQColor(QColor(0x12, 0x34, 0x56)), 0x563412);
    EXPECT_EQ(vbunits::toQColor(0x563412), QColor(0x12, 0x34, 0x56));

    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(1, 2, 3));
    EXPECT_EQ(vbunits::toQColor(qint32(0x8000000D), palette), QColor(1, 2, 3));
    EXPECT_TRUE(vbunits::isSystemColour(-2147483635));
    EXPECT_FALSE(vbunits::isSystemColour(65535));
}
