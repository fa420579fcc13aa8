#include "platform/file_operations.h"

#include "platform/folder_enumeration.h"
#include "platform/native_path.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

// Whole-file writes and copies go by the path's bytes: each of the
// difficult names gets its own file, never the one its shown text names, and
// a folder whose name is not UTF-8 takes files like any other.
TEST(FileOperations, WritesAndCopiesByTheNamesBytes)
{
    testsupport::ByteTree tree;
    ASSERT_TRUE(testsupport::makeDifficultNamesTree(tree.root()));
    const QByteArray folder = tree.root() + '/' + testsupport::kNonUtf8Folder;
    for (const QByteArray& name : testsupport::difficultNames()) {
        const QString path = nativepath::fromBytes(folder + '/' + name + ".new");
        ASSERT_TRUE(fileops::replaceFile(path, "new " + name)) << name.toHex().constData();
        EXPECT_EQ(testsupport::readBytePath(folder + '/' + name + ".new"), "new " + name);
        const QString copy = nativepath::fromBytes(folder + '/' + name + ".copy");
        ASSERT_TRUE(fileops::copyFileReplacing(path, copy));
        EXPECT_EQ(testsupport::readBytePath(folder + '/' + name + ".copy"), "new " + name);
    }
    // The original files are untouched, and nothing went to the folder whose
    // name is the shown text.
    for (const QByteArray& name : testsupport::difficultNames())
        EXPECT_EQ(testsupport::readBytePath(folder + '/' + name), name);
    EXPECT_FALSE(nativepath::exists(nativepath::shown(nativepath::fromBytes(folder))));
}

// A file replaced keeps its permissions, a failed write leaves the old file
// whole, and a copy onto itself leaves it alone.
TEST(FileOperations, ReplacingKeepsTheOldFileUntilTheNewOneIsWhole)
{
    testsupport::ByteTree tree;
    const QString path = tree.path("caf\xe9.html");
    ASSERT_TRUE(fileops::replaceFile(path, "first"));
    ASSERT_EQ(::chmod((tree.root() + "/caf\xe9.html").constData(), 0640), 0);
    ASSERT_TRUE(fileops::replaceFile(path, "second"));
    EXPECT_EQ(testsupport::readBytePath(tree.root() + "/caf\xe9.html"), QByteArray("second"));
    struct stat st {};
    ASSERT_EQ(::stat((tree.root() + "/caf\xe9.html").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(fileops::copyFileReplacing(path, path));
    EXPECT_EQ(testsupport::readBytePath(tree.root() + "/caf\xe9.html"), QByteArray("second"));

    QString error;
    EXPECT_FALSE(fileops::replaceFile(tree.path("gone/caf\xe9.html"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(fileops::replaceFile(tree.path(), "x"));
    EXPECT_FALSE(fileops::copyFileReplacing(tree.path("missing"), tree.path("copy")));
    // No temporary file is left behind.
    const auto listing = folderenum::listFolder(tree.path());
    ASSERT_EQ(listing.entries.size(), 1);
    EXPECT_EQ(listing.entries[0].nameBytes, QByteArray("caf\xe9.html"));
}
