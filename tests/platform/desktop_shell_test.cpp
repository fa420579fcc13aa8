/*
 * Tests the desktop layer under a real file system. Application lookup is checked with the XDG
 * variables pointed at a temporary folder. The property list is checked for the file name shown
 * first, then its folder, Size, Owner and Modified. Paths whose bytes are not UTF-8 are carried
 * through nativepath and checked in URLs, commands and properties. The file also covers detached
 * program start and the conversions between twips, pixels and colour numbers.
 */
#include "platform/widgets/desktop_shell.h"
#include "platform/native_path.h"
#include "platform/widgets/vb_units.h"
#include "test_support.h"

#include <QFile>
#include <QPalette>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

// The applications for a type: the user's added ones first, then the
// installed ones, each once, without those the user removed.
TEST(DesktopShell, ApplicationsForATypeFollowTheUsersListsAndTheCache)
{
    QTemporaryDir dir;
    // The variables are saved here and put back at the end, so the redirection to the temporary
    // folder does not leak into later tests.
    const QByteArray home = qgetenv("XDG_DATA_HOME"), dirs = qgetenv("XDG_DATA_DIRS"),
                     config = qgetenv("XDG_CONFIG_HOME"), configDirs = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dir.filePath("system")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    // This folder is never written, so the user's mimeapps.list is the only list that counts.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath("none")));
    const auto write = [&](const QString& name, const QByteArray& text) {
        ASSERT_TRUE(testsupport::writeFile(dir.filePath(name), text));
    };
    // The Default Applications entry and the text/html addition must not show up in the result.
    // unwanted.desktop is removed, so it is dropped even where a cache lists it.
    write("config/mimeapps.list", "[Default Applications]\ntext/plain=def.desktop\n"
                                  "[Added Associations]\ntext/plain=mine.desktop;\ntext/html=web.desktop;\n"
                                  "[Removed Associations]\ntext/plain=unwanted.desktop;\n");
    write("data/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=local.desktop;mine.desktop;\n");
    // Trace: the added mine.desktop comes first. The user's cache then gives local.desktop, and
    // its mine.desktop is already present. The system cache loses unwanted.desktop and gives
    // sys.desktop. text/plainer does not match the type text/plain.
    write("system/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=unwanted.desktop;sys.desktop;\n"
                                                "text/plainer=other.desktop;\n");
    EXPECT_EQ(desktopshell::applicationsFor(QStringLiteral("text/plain")),
              (QStringList{"mine.desktop", "local.desktop", "sys.desktop"}));
    qputenv("XDG_DATA_HOME", home);
    qputenv("XDG_DATA_DIRS", dirs);
    qputenv("XDG_CONFIG_HOME", config);
    qputenv("XDG_CONFIG_DIRS", configDirs);
}

TEST(DesktopShell, FileFactsNameTheFile)
{
    QTemporaryDir dir;
    // A name with markup characters must come back exactly as written, with no HTML read into it.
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
    // fromBytes keeps the single byte 0xE9, and the URL escapes that byte as %E9. The same letter
    // typed as U+00E9 is UTF-8 and gives %C3%A9. A space becomes %20 either way.
    EXPECT_EQ(nativepath::fileUrl(latin), QStringLiteral("file:///home/u/caf%E9%201.txt"));
    EXPECT_EQ(nativepath::fileUrl(QStringLiteral("/home/u/caf\u00e9 1.txt")),
              QStringLiteral("file:///home/u/caf%C3%A9%201.txt"));
    EXPECT_EQ(desktopentries::execCommand(QStringLiteral("gedit %U"), latin),
              (QStringList{"gedit", "file:///home/u/caf%E9%201.txt"}));
    // %f hands the program the path string unchanged, so the raw bytes survive.
    EXPECT_EQ(desktopentries::execCommand(QStringLiteral("kate %f"), latin), (QStringList{"kate", latin}));

    QTemporaryDir dir;
    const QString path = dir.path() + u'/' + nativepath::fromBytes("caf\xe9.txt");
    std::FILE* f = std::fopen(nativepath::toBytes(path).constData(), "wb");
    ASSERT_TRUE(f);
    std::fputs("hello", f);
    std::fclose(f);
    // This decoy, named with U+FFFD, holds 3 bytes. Facts read through the displayed name would
    // therefore report 3 bytes instead of 5.
    QFile autre(dir.filePath(QStringLiteral("caf\uFFFD.txt")));
    ASSERT_TRUE(autre.open(QIODevice::WriteOnly));
    autre.write("abc");
    autre.close();
    const auto facts = desktopshell::fileFacts(path);
    ASSERT_GE(facts.size(), 3);
    // The shown name carries U+FFFD in place of the byte, and the second fact is the containing
    // folder.
    EXPECT_EQ(facts[0].second, QStringLiteral("caf\uFFFD.txt"));
    EXPECT_EQ(facts[1].second, dir.path());
    bool sawSize = false;
    for (const auto& fact : facts)
        if (fact.first == QLatin1String("Size"))
            sawSize = fact.second.contains(QLatin1String("(5 bytes)"));
    EXPECT_TRUE(sawSize);
    // A name that is not UTF-8 is beyond the temporary folder's own clean-up.
    std::remove(nativepath::toBytes(path).constData());
}

// A file whose name is not UTF-8 has every fact a UTF-8 name has: the same
// facts, the same values but for its name, for a file, a folder and a link.
TEST(DesktopShell, FileFactsAreCompleteWhateverTheNamesBytes)
{
    testsupport::ByteTree tree;
    const QByteArray root = tree.root();
    struct Case {
        const char* kind;
        std::function<bool(const QByteArray& path)> make;
    };
    const Case cases[] = {
        {"file", [](const QByteArray& p) { return testsupport::writeBytePath(p, "<html><body>hello</body></html>"); }},
        {"folder", [](const QByteArray& p) { return ::mkdir(p.constData(), 0750) == 0; }},
        {"link", [](const QByteArray& p) {
             // The target is p plus ".t", and the link points at it by a relative base name, so
             // both sit in the same folder.
             return testsupport::writeBytePath(p + ".t", "x")
                    && ::symlink((p.mid(p.lastIndexOf('/') + 1) + ".t").constData(), p.constData()) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QByteArray plain = root + "/cafe";
        const QByteArray latin = root + "/caf\xe9";
        ASSERT_TRUE(c.make(plain));
        ASSERT_TRUE(c.make(latin));
        // The same times on both (to the second the facts show).
        const struct timespec times[2] = {{1000000000, 0}, {1100000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, plain.constData(), times, 0), 0);
        ASSERT_EQ(::utimensat(AT_FDCWD, latin.constData(), times, 0), 0);
        const auto a = desktopshell::fileFacts(nativepath::fromBytes(plain));
        const auto b = desktopshell::fileFacts(nativepath::fromBytes(latin));
        QStringList namesA, namesB;
        for (const auto& f : a)
            namesA << f.first;
        for (const auto& f : b)
            namesB << f.first;
        EXPECT_EQ(namesA.join(u',').toStdString(), namesB.join(u',').toStdString());
        EXPECT_TRUE(namesB.contains(QStringLiteral("Owner"))) << namesB.join(u',').toStdString();
        EXPECT_TRUE(namesB.contains(QStringLiteral("Modified"))) << namesB.join(u',').toStdString();
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(b[0].second, QStringLiteral("caf\uFFFD"));
        for (qsizetype i = 1; i < a.size(); ++i) {
            // Created is skipped, because each path was made at its own moment.
            if (a[i].first != QLatin1String("Created")) { // the moment each was made
                EXPECT_EQ(a[i].second.toStdString(), b[i].second.toStdString()) << a[i].first.toStdString();
            }
        }
        // The ".t" removals matter only for the link case.
        testsupport::removeBytePath(plain);
        testsupport::removeBytePath(latin);
        testsupport::removeBytePath(plain + ".t");
        testsupport::removeBytePath(latin + ".t");
    }
}

TEST(DesktopShell, DetachedStartTellsWhetherTheProgramRan)
{
    // "true" is found on the search path and runs. A program that does not exist, or an empty
    // argument list, must report failure.
    EXPECT_TRUE(desktopshell::startDetachedBytes({QStringLiteral("true")}));
    EXPECT_FALSE(desktopshell::startDetachedBytes({QStringLiteral("/nonexistent/vardolin-no-program")}));
    EXPECT_FALSE(desktopshell::startDetachedBytes({}));
}

TEST(VbUnits, TwipsAndColours)
{
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, so 1500 twips is 100 pixels. At 144 dpi it is 10
    // twips, so 1440 twips gives 144 pixels.
    EXPECT_DOUBLE_EQ(vbunits::twipsPerPixel(96), 15.0);
    EXPECT_EQ(vbunits::twipsToPixels(1500, 96), 100);
    EXPECT_EQ(vbunits::pixelsToTwips(100, 96), 1500);
    EXPECT_EQ(vbunits::twipsToPixels(1440, 144), 144);

    // The low byte is red, then green, then blue. 65535 is 0x00FFFF, so red and green are 255 and
    // blue is 0. Likewise 0x563412 is red 0x12, green 0x34 and blue 0x56.
    const QColor yellow = vbunits::toQColor(65535);
    EXPECT_EQ(yellow, QColor(255, 255, 0));
    EXPECT_EQ(vbunits::fromQColor(QColor(0x12, 0x34, 0x56)), 0x563412);
    EXPECT_EQ(vbunits::toQColor(0x563412), QColor(0x12, 0x34, 0x56));

    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(1, 2, 3));
    // A value with the top bit set names a palette colour. 0x8000000D, which as a signed 32-bit
    // number is -2147483648 + 13 = -2147483635, resolves to the palette's Highlight.
    EXPECT_EQ(vbunits::toQColor(qint32(0x8000000D), palette), QColor(1, 2, 3));
    EXPECT_TRUE(vbunits::isSystemColour(-2147483635));
    EXPECT_FALSE(vbunits::isSystemColour(65535));
}
