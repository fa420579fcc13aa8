#include "platform/volumes.h"

#include "platform/native_path.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <sys/statfs.h>
#include <sys/xattr.h>

namespace volumes {

QString shownFileSystemName(const QString& mountedType)
{
    const QString t = mountedType.toLower();
    if (t == u"ntfs" || t == u"ntfs3" || t == u"ntfs-3g")
        return QStringLiteral("NTFS");
    return mountedType;
}

bool isRealFileSystem(const QString& mountedType)
{
    static const QSet<QString> pseudo = {
        "autofs", "binfmt_misc", "bpf", "cgroup", "cgroup2", "configfs", "debugfs", "devpts",
        "devtmpfs", "efivarfs", "fusectl", "hugetlbfs", "mqueue", "nsfs", "proc", "pstore",
        "ramfs", "rpc_pipefs", "securityfs", "selinuxfs", "squashfs", "sysfs", "tmpfs",
        "tracefs", "overlayfs-lower", "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs",
    };
    if (mountedType.isEmpty())
        return false;
    return !pseudo.contains(mountedType.toLower());
}

static Volume fromStorage(const QStorageInfo& info)
{
    Volume v;
    v.rootPath = info.rootPath();
    v.label = info.name();
    v.fileSystem = shownFileSystemName(QString::fromUtf8(info.fileSystemType()));
    v.device = QString::fromUtf8(info.device());
    return v;
}

QList<Volume> drivesAmong(const QList<MountedVolume>& mounted, const Volume& root)
{
    QList<Volume> result;
    QSet<QString> seen;
    for (const MountedVolume& m : mounted) {
        // The root file system is always a drive, whatever it is (containers
        // run on overlay file systems).
        if (m.volume.rootPath != u"/" && !isRealFileSystem(m.type))
            continue;
        if (seen.contains(m.volume.rootPath))
            continue;
        seen.insert(m.volume.rootPath);
        result.append(m.volume);
    }
    if (!seen.contains(QStringLiteral("/"))) {
        Volume racine = root;
        racine.rootPath = QStringLiteral("/");
        result.append(racine);
    }
    std::sort(result.begin(), result.end(),
              [](const Volume& a, const Volume& b) { return a.rootPath < b.rootPath; });
    return result;
}

QList<Volume> SystemVolumes::mountedVolumes() const
{
    QList<MountedVolume> mounted;
    bool racine = false;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        if (!info.isValid() || !info.isReady())
            continue;
        mounted.append({fromStorage(info), QString::fromUtf8(info.fileSystemType())});
        racine = racine || info.rootPath() == u"/";
    }
    // Only where the root is no mount point is the volume that holds it asked for.
    return drivesAmong(mounted, racine ? Volume() : volumeOf(QStringLiteral("/")));
}

namespace {

bool isOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

// A field of the mount table with its octal escapes ("\040" for a blank,
// "\134" for a backslash) undone.
QByteArray unescaped(QByteArrayView field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1]) && isOctalDigit(field[i + 2])
            && isOctalDigit(field[i + 3])) {
            out += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

// Whether the mount point `mount` holds `path` (both real bytes).
bool holds(const QByteArray& mount, const QByteArray& path)
{
    if (mount == "/")
        return path.startsWith('/');
    return path.startsWith(mount) && (path.size() == mount.size() || path[mount.size()] == '/');
}

} // namespace

QList<MountedVolume> parseMountInfo(const QByteArray& table)
{
    // "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw": the
    // mount point is the fifth field; the type and the source follow the
    // lone "-" that ends the optional fields.
    QList<MountedVolume> mounted;
    for (const QByteArray& line : table.split('\n')) {
        QList<QByteArray> fields = line.split(' ');
        fields.removeAll(QByteArray());
        qsizetype dash = 6;
        while (dash < fields.size() && fields[dash] != "-")
            ++dash;
        if (dash + 1 >= fields.size())
            continue;
        const QByteArray point = unescaped(fields[4]);
        if (!point.startsWith('/'))
            continue;
        MountedVolume m;
        m.type = QString::fromUtf8(unescaped(fields[dash + 1]));
        if (m.type.isEmpty()) // a type of nothing but a byte-order mark
            continue;
        m.volume.rootPath = nativepath::fromBytes(point);
        m.volume.fileSystem = shownFileSystemName(m.type);
        if (dash + 2 < fields.size())
            m.volume.device = nativepath::fromBytes(unescaped(fields[dash + 2]));
        mounted << m;
    }
    return mounted;
}

Volume volumeHolding(const QByteArray& realPath, const QList<MountedVolume>& mounted, const Volume& root)
{
    const MountedVolume* nearest = nullptr;
    qsizetype longest = -1;
    for (const MountedVolume& m : mounted) {
        const QByteArray point = nativepath::toBytes(m.volume.rootPath);
        if (holds(point, realPath) && point.size() >= longest) {
            nearest = &m;
            longest = point.size();
        }
    }
    if (nearest)
        return nearest->volume;
    Volume racine = root;
    racine.rootPath = QStringLiteral("/");
    return racine;
}

QString fileSystemTypeOf(const QString& folder)
{
    struct statfs st {};
    if (::statfs(nativepath::toBytes(folder).constData(), &st) != 0)
        return {};
    // The kinds a folder is kept on, by the magic numbers of the kernel's
    // file systems; ext2 and ext3 are served by the ext4 driver today.
    static const QHash<quint32, QString> kinds = {
        {0xEF53, "ext4"},        {0x58465342, "xfs"},   {0x9123683E, "btrfs"},   {0x794C7630, "overlay"},
        {0x01021994, "tmpfs"},   {0x858458F6, "ramfs"}, {0x6969, "nfs"},         {0xFF534D42, "cifs"},
        {0xFE534D42, "smb3"},    {0x65735546, "fuse"},  {0x5346544E, "ntfs"},    {0x7366746E, "ntfs3"},
        {0x4D44, "vfat"},        {0x2011BAB0, "exfat"}, {0xF2F52010, "f2fs"},    {0x2FC12FC1, "zfs"},
        {0x52654973, "reiserfs"}, {0x3153464A, "jfs"},  {0x73717368, "squashfs"}, {0x9660, "iso9660"},
        {0x15013346, "udf"},     {0x01021997, "9p"},    {0x00C36400, "ceph"},    {0xCA451A4E, "bcachefs"},
        {0x3434, "nilfs2"},      {0x482B, "hfsplus"},   {0xE0F5E1E2, "erofs"},   {0x00011954, "ufs"},
    };
    return kinds.value(quint32(st.f_type));
}

QList<MountedVolume> SystemVolumes::listedMounts()
{
    // /proc files tell no size: read to the end.
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    return parseMountInfo(table.readAll());
}

SystemVolumes::SystemVolumes()
    : table_(&SystemVolumes::listedMounts)
{
}

SystemVolumes::SystemVolumes(MountTable table)
    : table_(std::move(table))
{
}

Volume SystemVolumes::volumeOf(const QString& path) const
{
    // The path by its real bytes, links resolved: a name that is not UTF-8
    // stays itself, and a link leads to the volume of what it names.
    const QString real = nativepath::canonical(path);
    if (real.isEmpty())
        return {};
    Volume racine;
    racine.fileSystem = shownFileSystemName(fileSystemTypeOf(QStringLiteral("/")));
    Volume v = volumeHolding(nativepath::toBytes(real), table_(), racine);
    // The label, which the table does not give, from the volume's own mount.
    if (!nativepath::hasEscapedBytes(v.rootPath)) {
        const QStorageInfo info(v.rootPath);
        if (info.isValid() && info.rootPath() == v.rootPath)
            v.label = info.name();
    }
    return v;
}

bool SystemVolumes::keepsExtendedAttributes(const QString& folder) const
{
    // A read of an attribute that is not there answers ENODATA where user
    // attributes are kept and ENOTSUP where they are not; nothing is written.
    const QByteArray native = nativepath::toBytes(folder);
    char byte = 0;
    if (::getxattr(native.constData(), "user.vardolin.probe", &byte, sizeof byte) >= 0)
        return true;
    return errno == ENODATA || errno == ERANGE;
}

VolumeSource& systemVolumes()
{
    static SystemVolumes instance;
    return instance;
}

} // namespace volumes
