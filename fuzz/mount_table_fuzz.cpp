// Fuzzes the reading of the mount table: any bytes give mounts whose points
// are absolute paths with a type, and the volume found for a path among them
// is a mount point at or above that path (or the root).
#include "platform/native_path.h"
#include "platform/volumes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray table(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<volumes::MountedVolume> mounted = volumes::parseMountInfo(table);
    for (const volumes::MountedVolume& m : mounted) {
        if (!m.volume.rootPath.startsWith(u'/') || m.type.isEmpty())
            std::abort();
        if (m.volume.fileSystem != volumes::shownFileSystemName(m.type))
            std::abort();
    }
    for (const QByteArray path : {QByteArray("/"), QByteArray("/media/my key/a"), QByteArray("/srv/caf\xe9/x")}) {
        const volumes::Volume v = volumes::volumeHolding(path, mounted, {});
        const QByteArray point = nativepath::toBytes(v.rootPath);
        if (point != "/" && !(path.startsWith(point) && (path.size() == point.size() || path[point.size()] == '/')))
            std::abort();
    }
    return 0;
}
