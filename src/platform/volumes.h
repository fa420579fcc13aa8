// Mounted volumes shown as the program's drives: their label, the name of
// their file system and whether they keep extended attributes (where the
// folder row cache and the Macintosh comments live).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace volumes {

struct Volume {
    QString rootPath;   // mount point, "/" for the root file system
    QString label;      // volume label; empty when the file system has none
    QString fileSystem; // shown name: "NTFS" for ntfs, ntfs3 and ntfs-3g, else the type as mounted
    QString device;     // the block device or source the volume was mounted from
};

// The name shown for a mounted file-system type ("ntfs3" -> "NTFS").
QString shownFileSystemName(const QString& mountedType);

// Whether a mounted file-system type stands for files a user keeps (disks,
// removable media, network shares), as opposed to a kernel pseudo file system.
bool isRealFileSystem(const QString& mountedType);

// A mounted volume with its file-system type as mounted.
struct MountedVolume {
    Volume volume;
    QString type;
};

// The drives among the mounted volumes, ordered by mount point: the real file
// systems once each, and the root file system whatever its type. The root is
// a drive even where it is no mount point (a chroot): `root` then stands for
// it, at "/".
QList<Volume> drivesAmong(const QList<MountedVolume>& mounted, const Volume& root);

// The mounts listed in a mount-information table (the bytes of
// /proc/self/mountinfo), in its order: each line's mount point, file-system
// type and source, with their octal escapes ("\040" for a blank) undone. A
// line that has not that shape is passed over.
QList<MountedVolume> parseMountInfo(const QByteArray& table);

// The volume that holds a path given by its real bytes (links resolved): the
// listed mount nearest above it, at a whole name ("/x/data" holds
// "/x/data/a", not "/x/database"), the last listed where several share a
// mount point (the later one covers the earlier). Where none is listed above
// it (a root that is no mount point: a chroot, some containers), the root
// holds it: `root`, at "/".
Volume volumeHolding(const QByteArray& realPath, const QList<MountedVolume>& mounted, const Volume& root);

// The type of the file system that holds a folder, as the mount table would
// name it ("ext4", "xfs", "overlay"), from what statfs says; empty when the
// folder cannot be asked or the kind is not known.
QString fileSystemTypeOf(const QString& folder);

// What the drive list and the scan ask of the system; tests give a fake.
class VolumeSource {
public:
    virtual ~VolumeSource() = default;
    // The drives, ordered by mount point.
    virtual QList<Volume> mountedVolumes() const = 0;
    // The volume that holds a path: the nearest mount above it, else the
    // root (see volumeHolding); an empty rootPath when the path does not
    // exist.
    virtual Volume volumeOf(const QString& path) const = 0;
    // Whether user extended attributes can be kept on this folder's volume.
    virtual bool keepsExtendedAttributes(const QString& folder) const = 0;
};

// The real system: the mount table, QStorageInfo and the extended-attribute
// calls.
class SystemVolumes final : public VolumeSource {
public:
    // The mounts that volumeOf looks among, asked for at each call.
    using MountTable = std::function<QList<MountedVolume>()>;
    // The mounts the system lists for this process (/proc/self/mountinfo).
    static QList<MountedVolume> listedMounts();

    SystemVolumes();
    // Looks among the mounts `table` gives in place of the system's.
    explicit SystemVolumes(MountTable table);

    QList<Volume> mountedVolumes() const override;
    Volume volumeOf(const QString& path) const override;
    bool keepsExtendedAttributes(const QString& folder) const override;

private:
    MountTable table_;
};

// The process-wide real source.
VolumeSource& systemVolumes();

} // namespace volumes
