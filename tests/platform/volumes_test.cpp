#include "platform/volumes.h"

#include "platform/native_path.h"
#include "test_support.h"

#include <QDir>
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

// The mount table as the system writes it: escapes undone, any number of
// optional fields, lines of another shape passed over.
TEST(Volumes, TheMountTableGivesEachMountPointTypeAndSource)
{
    const QByteArray table = "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                             "36 27 98:0 /mnt1 /media/my\\040key rw,noatime master:1 shared:3 - vfat /dev/sdb1 rw\n"
                             "40 27 0:38 / /srv/caf\\351 rw - nfs4 host:/x\\134y rw\n"
                             "41 27 0:39 / /proc rw - proc\n"
                             "garbage line\n"
                             "42 27 0:40 / relative rw - tmpfs tmpfs rw\n"
                             "43 27 0:41 / /no/dash rw shared:1 tmpfs tmpfs rw\n"
                             "45 27 0:43 / /bom rw - \xef\xbb\xbf src rw\n" // no type left once decoded
                             "\n"
                             "44 27 0:42 / /x/data rw - ntfs3 /dev/sdc1 rw";
    const QList<volumes::MountedVolume> m = volumes::parseMountInfo(table);
    ASSERT_EQ(m.size(), 5);
    const struct {
        const char* point; // bytes
        const char* type;
        const char* shown;
        const char* device;
    } attendus[] = {
        {"/", "ext4", "ext4", "/dev/vda"},
        {"/media/my key", "vfat", "vfat", "/dev/sdb1"},
        {"/srv/caf\xe9", "nfs4", "nfs4", "host:/x\\y"},
        {"/proc", "proc", "proc", ""},
        {"/x/data", "ntfs3", "NTFS", "/dev/sdc1"},
    };
    for (qsizetype i = 0; i < m.size(); ++i) {
        SCOPED_TRACE(attendus[i].point);
        EXPECT_EQ(nativepath::toBytes(m[i].volume.rootPath), QByteArray(attendus[i].point));
        EXPECT_EQ(m[i].type, QString::fromUtf8(attendus[i].type));
        EXPECT_EQ(m[i].volume.fileSystem, QString::fromUtf8(attendus[i].shown));
        EXPECT_EQ(m[i].volume.device, QString::fromUtf8(attendus[i].device));
    }
}

namespace {

volumes::MountedVolume monte(const QString& point, const char* type)
{
    volumes::MountedVolume m;
    m.type = QString::fromUtf8(type);
    m.volume.rootPath = point;
    m.volume.fileSystem = volumes::shownFileSystemName(m.type);
    return m;
}

} // namespace

// A folder's volume is the nearest mount above it, at a whole name, links
// followed; where the system lists none above it, the root holds it, with the
// file system statfs names for "/".
TEST(Volumes, AFolderIsOnTheNearestMountAboveItElseOnTheRoot)
{
    QTemporaryDir dir;
    for (const char* d : {"data/sub", "database", "DATA", "stacked"})
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QString::fromLatin1(d))));
    ASSERT_TRUE(QFile::link(dir.filePath("data/sub"), dir.filePath("link")));
    const QString racine = volumes::shownFileSystemName(volumes::fileSystemTypeOf(QStringLiteral("/")));
    ASSERT_FALSE(racine.isEmpty());

    const QList<volumes::MountedVolume> table = {
        monte(dir.filePath("data"), "ntfs3"), monte(dir.filePath("stacked"), "vfat"),
        monte(dir.filePath("stacked"), "xfs"), monte(QStringLiteral("/proc"), "proc")};
    const volumes::SystemVolumes systeme([&table] { return table; });
    const struct {
        const char* dossier;
        const char* monte; // below the test folder; "" for the root
        const char* systeme;
    } cas[] = {
        {"data", "data", "NTFS"},
        {"data/sub", "data", "NTFS"},
        {"link", "data", "NTFS"},
        {"database", "", ""},
        {"DATA", "", ""},
        {"stacked", "stacked", "xfs"}, // the later mount covers the earlier one
        {"", "", ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.dossier);
        const volumes::Volume v = systeme.volumeOf(dir.filePath(QString::fromLatin1(c.dossier)));
        if (*c.monte) {
            EXPECT_EQ(v.rootPath, dir.filePath(QString::fromLatin1(c.monte)));
            EXPECT_EQ(v.fileSystem, QString::fromLatin1(c.systeme));
        } else {
            EXPECT_EQ(v.rootPath, QStringLiteral("/"));
            EXPECT_EQ(v.fileSystem, racine);
        }
    }
    EXPECT_TRUE(systeme.volumeOf(dir.filePath("missing")).rootPath.isEmpty());

    // The drive list keeps its root, named alike.
    const QList<volumes::Volume> lecteurs = systeme.mountedVolumes();
    ASSERT_FALSE(lecteurs.isEmpty());
    EXPECT_EQ(lecteurs.first().rootPath, QStringLiteral("/"));
    EXPECT_FALSE(lecteurs.first().fileSystem.isEmpty());
}

// What statfs names for the root is what the system's table says of it,
// where it lists the root.
TEST(Volumes, TheRootsFileSystemByStatfsIsTheListedOne)
{
    QString liste; // the last listed at "/" covers the others
    for (const volumes::MountedVolume& m : volumes::SystemVolumes::listedMounts())
        if (m.volume.rootPath == u"/")
            liste = m.type;
    const QStringList connus = {"ext4", "xfs", "btrfs", "overlay", "tmpfs", "vfat", "f2fs"};
    if (!connus.contains(liste))
        GTEST_SKIP() << "the root is " << (liste.isEmpty() ? "not listed" : liste.toStdString());
    EXPECT_EQ(volumes::fileSystemTypeOf(QStringLiteral("/")), liste);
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
