// Mounted volumes shown as the program's drives: their label, the name of
// their file system and whether they keep extended attributes (where the
// folder row cache and the Macintosh comments live).
#pragma once

#include <QList>
#include <QString>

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

// What the drive list and the scan ask of the system; tests give a fake.
class VolumeSource {
public:
    virtual ~VolumeSource() = default;
    // The drives, ordered by mount point.
    virtual QList<Volume> mountedVolumes() const = 0;
    // The volume that holds a path; an empty rootPath when the path does not exist.
    virtual Volume volumeOf(const QString& path) const = 0;
    // Whether user extended attributes can be kept on this folder's volume.
    virtual bool keepsExtendedAttributes(const QString& folder) const = 0;
};

// The real system, through QStorageInfo and the extended-attribute calls.
class SystemVolumes final : public VolumeSource {
public:
    QList<Volume> mountedVolumes() const override;
    Volume volumeOf(const QString& path) const override;
    bool keepsExtendedAttributes(const QString& folder) const override;
};

// The process-wide real source.
VolumeSource& systemVolumes();

} // namespace volumes
