#include "platform/folder_enumeration.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "platform/working_files.h"

#include <QFile>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>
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


bool canList(const QString& folder)
{
    const int dirFd = ::open(nativepath::toBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return false;
    ::close(dirFd);
    return true;
}

// Whether the link `name` of the folder leads to one of the program's working
// files: the file it reaches at last, or, when it reaches nothing, the name
// it holds.
static bool leadsToWorkingFile(const QByteArray& folder, int dirFd, const char* name)
{
    const QByteArray link = folder.endsWith('/') ? folder + name : folder + '/' + name;
    if (char* real = ::realpath(link.constData(), nullptr)) {
        const bool working = workingfiles::isWorkingFilePath(QByteArrayView(real));
        std::free(real);
        return working;
    }
    QByteArray target(4096, '\0');
    const ssize_t n = ::readlinkat(dirFd, name, target.data(), std::size_t(target.size()));
    return n > 0 && n < target.size() && workingfiles::isWorkingFilePath(QByteArrayView(target.constData(), n));
}

static FolderListing listEntries(const QString& folder, bool foldersOnly)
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
        // The kind readdir gives is enough to pass over what cannot be a folder.
        if (foldersOnly && d->d_type != DT_DIR && d->d_type != DT_LNK && d->d_type != DT_UNKNOWN)
            continue;
        // The program's own working files, which a killed run may have left,
        // are no documents: never listed, so never read, exported or saved.
        if (d->d_type != DT_DIR && workingfiles::isWorkingFileName(nameBytes))
            continue;
        FolderEntry e;
        e.nameBytes = nameBytes;
        // Every byte that is not part of valid UTF-8 (in the middle, at the
        // end, or a sequence cut short) is kept in the path name and shown as
        // U+FFFD: the name is never cut, nor taken for another one.
        e.pathName = nativepath::fromBytes(nameBytes);
        e.nameIsExact = !nativepath::hasEscapedBytes(e.pathName);
        e.name = e.nameIsExact ? e.pathName : nativepath::shown(e.pathName);
        e.isHidden = nameBytes.startsWith('.');

        constexpr unsigned kFacts = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_BTIME | STATX_ATIME;
        // The entry's own facts; links are stat-ed through for the kind of
        // what they point at, and a dangling link keeps the link's own facts.
        struct statx st {};
        const bool haveLink = ::statx(dirFd, d->d_name, AT_SYMLINK_NOFOLLOW, kFacts, &st) == 0;
        e.isSymlink = haveLink && S_ISLNK(st.stx_mode);
        bool have = haveLink;
        if (e.isSymlink || !haveLink) {
            struct statx target {};
            if (::statx(dirFd, d->d_name, 0, kFacts, &target) == 0) {
                st = target;
                have = true;
            }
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
        if (foldersOnly && !e.isDirectory)
            continue;
        // A link to a working file is that file under another name.
        if (e.isSymlink && !e.isDirectory && leadsToWorkingFile(native, dirFd, d->d_name))
            continue;
        listing.entries.append(std::move(e));
    }
    ::closedir(dir); // closes dirFd too
    std::sort(listing.entries.begin(), listing.entries.end(), entryLess);
    return listing;
}

FolderListing listFolder(const QString& folder)
{
    return listEntries(folder, false);
}

FolderListing listSubfolders(const QString& folder)
{
    return listEntries(folder, true);
}

QStringList foldersShownAs(const QString& shown)
{
    if (!shown.startsWith(u'/'))
        return {};
    QStringList found{QStringLiteral("/")};
    for (const QString& part : shown.split(u'/', Qt::SkipEmptyParts)) {
        QStringList next;
        for (const QString& folder : found) {
            if (!part.contains(QChar(QChar::ReplacementCharacter))) {
                const QString path = folderenum::joinPath(folder, part);
                if (nativepath::isDirectory(path))
                    next << path;
                continue;
            }
            for (const FolderEntry& e : listSubfolders(folder).entries)
                if (e.isDirectory && e.name == part)
                    next << folderenum::joinPath(folder, e.pathName);
        }
        found = next;
        if (found.isEmpty())
            break;
    }
    return found;
}

FolderSource& systemFolders()
{
    static SystemFolders instance;
    return instance;
}

} // namespace folderenum
