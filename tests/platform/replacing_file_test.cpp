#include "platform/replacing_file.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(ReplacingFile, EarlierFileStaysWholeUntilTheNewOneIsCommitted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    ASSERT_TRUE(writeFile(path, "earlier"));
    {
        ReplacingFile f(path);
        ASSERT_TRUE(f.open());
        f.device().write("new content");
        EXPECT_EQ(readFile(path), QByteArray("earlier")) << "nothing replaced before the commit";
        ASSERT_TRUE(f.commit());
    }
    EXPECT_EQ(readFile(path), QByteArray("new content"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("out.xml")}) << "no temporary file left";
}

TEST(ReplacingFile, CancelOrDestructionLeavesTheEarlierFileAndNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    ASSERT_TRUE(writeFile(path, "earlier"));
    {
        ReplacingFile f(path);
        ASSERT_TRUE(f.open());
        f.device().write("half");
        f.cancel();
    }
    {
        ReplacingFile f(path);
        ASSERT_TRUE(f.open());
        f.device().write("half"); // a crash of the writer: never committed
    }
    EXPECT_EQ(readFile(path), QByteArray("earlier"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("out.xml")});
}

TEST(ReplacingFile, SymlinkAtTheNameIsReplacedItselfNeverWrittenThrough)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("elsewhere.txt"));
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    ASSERT_TRUE(writeFile(target, "precious"));
    ASSERT_TRUE(QFile::link(target, path));
    ReplacingFile f(path);
    ASSERT_TRUE(f.open());
    f.device().write("export");
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(readFile(target), QByteArray("precious"));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readFile(path), QByteArray("export"));
}

TEST(ReplacingFile, MissingFolderOrFolderAtTheNameFailsWithAReason)
{
    QTemporaryDir dir;
    ReplacingFile gone(dir.filePath(QStringLiteral("gone/out.xml")));
    EXPECT_FALSE(gone.open());
    EXPECT_FALSE(gone.errorString().isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.xml")));
    ReplacingFile folder(dir.filePath(QStringLiteral("taken.xml")));
    EXPECT_FALSE(folder.open() && folder.commit());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("taken.xml"))).isDir());
    EXPECT_FALSE(folder.errorString().isEmpty());
}

} // namespace
