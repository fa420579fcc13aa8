#include "platform/volumes.h"

#include "platform/native_path.h"

#include <QSet>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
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

Volume SystemVolumes::volumeOf(const QString& path) const
{
    // QStorageInfo takes a path as text and would lose bytes that are not
    // UTF-8: such a path is asked about through the folder above its first
    // such name (a mount point is very seldom named so).
    QString asked = path;
    if (nativepath::hasEscapedBytes(path)) {
        if (!nativepath::exists(path))
            return {};
        while (nativepath::hasEscapedBytes(asked)) {
            const qsizetype slash = asked.lastIndexOf(u'/');
            asked = slash <= 0 ? QStringLiteral("/") : asked.left(slash);
        }
    }
    QStorageInfo info(asked);
    if (!info.isValid())
        return {};
    return fromStorage(info);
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
