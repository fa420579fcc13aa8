#include "platform/volumes.h"

#include "platform/native_path.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <sys/xattr.h>
#include <gtest/gtest.h>

TEST(Volumes, NtfsDriversAllShowAsNtfs)
{
    const struct {
        const char* mounted;
        const char* shown;
    } cases[] = {
        {"ntfs", "NTFS"}, {"ntfs3", "NTFS"}, {"ntfs-3g", "NTFS"}, {"NTFS3", "NTFS"},
        {"ext4", "ext4"}, {"vfat", "vfat"}, {"fuseblk", "fuseblk"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(volumes::shownFileSystemName(c.mounted), QString(c.shown)) << c.mounted;
}

TEST(Volumes, PseudoFileSystemsAreNoDrives)
{
    for (const char* real : {"ext4", "xfs", "btrfs", "vfat", "exfat", "ntfs3", "fuseblk", "nfs4", "cifs"})
        EXPECT_TRUE(volumes::isRealFileSystem(real)) << real;
    for (const char* pseudo : {"proc", "sysfs", "tmpfs", "devpts", "cgroup2", "mqueue", "squashfs", ""})
        EXPECT_FALSE(volumes::isRealFileSystem(pseudo)) << pseudo;
}

TEST(Volumes, TheRootIsADriveAndEveryFolderHasAVolume)
{
    volumes::SystemVolumes system;
    bool rootListed = false;
    for (const auto& v : system.mountedVolumes())
        rootListed = rootListed || v.rootPath == u"/";
    EXPECT_TRUE(rootListed);

    QTemporaryDir dir;
    const auto v = system.volumeOf(dir.path());
    ASSERT_FALSE(v.rootPath.isEmpty());
    EXPECT_TRUE(dir.path().startsWith(v.rootPath));
}

TEST(Volumes, AttributeProbeAgreesWithAWriteAndLeavesNothing)
{
    volumes::SystemVolumes system;
    QTemporaryDir dir;
    const QByteArray native = QFile::encodeName(dir.path());
    const bool probed = system.keepsExtendedAttributes(dir.path());
    EXPECT_EQ(::listxattr(native.constData(), nullptr, 0), 0);
    const bool writable = ::setxattr(native.constData(), "user.t", "x", 1, 0) == 0;
    EXPECT_EQ(probed, writable);
    EXPECT_FALSE(system.keepsExtendedAttributes(dir.filePath("missing")));
}

// A folder whose name is not UTF-8 is on the volume of the folder that holds
// it, and its attributes are probed by its bytes; a path that only looks like
// it (its shown text) is on no volume.
TEST(Volumes, AFolderNamedWithBytesThatAreNotUtf8HasItsVolume)
{
    testsupport::ByteTree tree;
    ASSERT_TRUE(testsupport::makeDifficultNamesTree(tree.root()));
    volumes::SystemVolumes system;
    const QString folder = tree.path(testsupport::kNonUtf8Folder);
    const auto v = system.volumeOf(folder);
    EXPECT_EQ(v.rootPath, system.volumeOf(tree.path()).rootPath);
    EXPECT_FALSE(v.rootPath.isEmpty());
    EXPECT_EQ(system.keepsExtendedAttributes(folder), system.keepsExtendedAttributes(tree.path()));
    EXPECT_TRUE(system.volumeOf(nativepath::shown(folder)).rootPath.isEmpty());
}
