#include "platform/widgets/desktop_shell.h"
#include "platform/widgets/vb_units.h"

#include <QFile>
#include <QPalette>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
