#include "platform/folder_enumeration.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"

#include <QFile>
#include <QStringDecoder>
#include <QTimeZone>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folderenum {

bool entryLess(const FolderEntry& a, const FolderEntry& b)
{
    const int c = a.name.compare(b.name, Qt::CaseInsensitive);
    if (c != 0)
        return c < 0;
    return a.nameBytes < b.nameBytes;
}

QString joinPath(const QString& folder, const QString& name)
{
    return ::joinPath(folder, name);
}

static QDateTime fromTimestamp(std::int64_t seconds, std::uint32_t nanoseconds)
{
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + nanoseconds / 1000000, Qt::UTC);
}

static QString decodeName(const QByteArray& bytes, bool* exact)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    *exact = !decoder.hasError();
    return text;
}

FolderListing listFolder(const QString& folder)
{
    FolderListing listing;
    const QByteArray native = nativepath::toBytes(folder);
    const int dirFd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return listing;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return listing;
    }
    listing.ok = true;
    while (struct dirent* d = ::readdir(dir)) {
        const QByteArray nameBytes(d->d_name);
        if (nameBytes == "." || nameBytes == "..")
            continue;
        FolderEntry e;
        e.nameBytes = nameBytes;
        e.name = decodeName(nameBytes, &e.nameIsExact);
        e.pathName = e.nameIsExact ? e.name : nativepath::fromBytes(nameBytes);
        e.isHidden = nameBytes.startsWith('.');

        struct statx link {};
        const bool haveLink = ::statx(dirFd, d->d_name, AT_SYMLINK_NOFOLLOW,
                                      STATX_TYPE | STATX_MODE, &link) == 0;
        e.isSymlink = haveLink && S_ISLNK(link.stx_mode);
        struct statx st {};
        // Links are stat-ed through for the kind of what they point at; a
        // dangling link keeps the link's own facts.
        bool have = ::statx(dirFd, d->d_name, 0,
                            STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_BTIME | STATX_ATIME, &st) == 0;
        if (!have && haveLink) {
            have = ::statx(dirFd, d->d_name, AT_SYMLINK_NOFOLLOW,
                           STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_BTIME | STATX_ATIME, &st) == 0;
        }
        if (have) {
            e.isDirectory = S_ISDIR(st.stx_mode);
            e.isRegularFile = S_ISREG(st.stx_mode);
            e.isReadOnly = (st.stx_mode & S_IWUSR) == 0;
            e.isCompressed = (st.stx_attributes_mask & STATX_ATTR_COMPRESSED) && (st.stx_attributes & STATX_ATTR_COMPRESSED);
            e.isEncrypted = (st.stx_attributes_mask & STATX_ATTR_ENCRYPTED) && (st.stx_attributes & STATX_ATTR_ENCRYPTED);
            e.size = e.isRegularFile ? static_cast<std::int64_t>(st.stx_size) : 0;
            e.modified = fromTimestamp(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
            e.accessed = (st.stx_mask & STATX_ATIME) ? fromTimestamp(st.stx_atime.tv_sec, st.stx_atime.tv_nsec)
                                                     : QDateTime();
            e.created = (st.stx_mask & STATX_BTIME)
                            ? fromTimestamp(st.stx_btime.tv_sec, st.stx_btime.tv_nsec)
                            : e.modified;
        } else if (d->d_type == DT_DIR) {
            e.isDirectory = true;
        }
        listing.entries.append(std::move(e));
    }
    ::closedir(dir); // closes dirFd too
    std::sort(listing.entries.begin(), listing.entries.end(), entryLess);
    return listing;
}

FolderSource& systemFolders()
{
    static SystemFolders instance;
    return instance;
}

} // namespace folderenum
