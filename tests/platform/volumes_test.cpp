#include "platform/volumes.h"

#include "platform/native_path.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <sys/xattr.h>
#include <gtest/gtest.h>

#include <algorithm>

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

// The drives among what is mounted: the real file systems once each and the
// root whatever its type; where the root is no mount point (a chroot), the
// volume that holds it stands at "/".
TEST(Volumes, TheRootIsADriveEvenWhereItIsNoMountPoint)
{
    using volumes::MountedVolume;
    using volumes::Volume;
    const Volume tient{QStringLiteral("/srv"), QStringLiteral("data"), QStringLiteral("ext4"), QStringLiteral("/dev/sdb1")};
    const MountedVolume racine{{QStringLiteral("/"), {}, QStringLiteral("overlay"), QStringLiteral("overlay")},
                               QStringLiteral("overlay")};
    const MountedVolume cle{{QStringLiteral("/media/cle"), QStringLiteral("CLE"), QStringLiteral("vfat"), {}},
                            QStringLiteral("vfat")};
    const MountedVolume proc{{QStringLiteral("/proc"), {}, QStringLiteral("proc"), {}}, QStringLiteral("proc")};
    const MountedVolume cleEncore{{QStringLiteral("/media/cle"), QStringLiteral("AUTRE"), QStringLiteral("vfat"), {}},
                                  QStringLiteral("vfat")};
    const struct {
        const char* quoi;
        QList<MountedVolume> montes;
        QStringList racines;
    } cas[] = {
        {"the root mounted", {cle, proc, racine, cleEncore}, {"/", "/media/cle"}},
        {"a chroot: the root no mount point", {cle, proc}, {"/", "/media/cle"}},
        {"nothing mounted in sight", {}, {"/"}},
    };
    for (const auto& c : cas) {
        const QList<Volume> lecteurs = volumes::drivesAmong(c.montes, tient);
        QStringList racines;
        for (const Volume& v : lecteurs)
            racines << v.rootPath;
        EXPECT_EQ(racines, c.racines) << c.quoi;
        ASSERT_FALSE(lecteurs.isEmpty()) << c.quoi;
        // The root: its own facts when mounted, else those of the volume that holds it.
        const bool monte = std::any_of(c.montes.begin(), c.montes.end(),
                                       [](const MountedVolume& m) { return m.volume.rootPath == u"/"; });
        EXPECT_EQ(lecteurs.first().fileSystem, monte ? QStringLiteral("overlay") : QStringLiteral("ext4")) << c.quoi;
        EXPECT_EQ(lecteurs.first().label, monte ? QString() : QStringLiteral("data")) << c.quoi;
        if (racines.contains(QStringLiteral("/media/cle"))) {
            EXPECT_EQ(lecteurs[1].label, QStringLiteral("CLE")) << c.quoi;
        }
    }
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
