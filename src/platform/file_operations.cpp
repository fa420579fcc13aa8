#include "platform/file_operations.h"

#include "platform/descriptor_io.h"
#include "platform/native_path.h"
#include "platform/replacing_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fileops {

namespace {

QString errnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Renames in one step without replacing anything; errno set on failure.
bool renameBytesNoReplace(const QByteArray& a, const QByteArray& b)
{
#ifdef SYS_renameat2
    constexpr unsigned kNoReplace = 1; // RENAME_NOREPLACE
    if (::syscall(SYS_renameat2, AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), kNoReplace) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // File systems without the flag: a hard link fails when the target exists.
    if (::link(a.constData(), b.constData()) == 0) {
        ::unlink(a.constData());
        return true;
    }
    return false;
}

// The freedesktop.org trash (Trash 1.0), by the path's bytes.
// A trash is a folder holding files/ (the trashed files) and info/ (one
// "<name>.trashinfo" record per file, giving its original path and the
// deletion date). A file in the user's home volume goes to the home trash;
// a file on another volume goes to that volume's own trash, so that it is
// never copied.
struct TrashFolders {
    QByteArray files;   // ends with "/"
    QByteArray info;    // ends with "/"
    QByteArray topdir;  // the volume's top folder; empty for the home trash
};

// Makes each missing folder of `path` (owner only), then checks the last one
// is a folder of ours, not a link.
bool makeOwnFolder(const QByteArray& path)
{
    for (qsizetype slash = path.indexOf('/', 1); ; slash = path.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? path : path.left(slash);
        struct stat there {};
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST
            && !(::stat(part.constData(), &there) == 0 && S_ISDIR(there.st_mode)))
            return false;
        if (slash < 0)
            break;
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        errno = EACCES;
        return false;
    }
    return true;
}

QByteArray homeTrash()
{
    QByteArray data = qgetenv("XDG_DATA_HOME");
    if (!data.startsWith('/'))
        data = qgetenv("HOME") + "/.local/share";
    while (data.size() > 1 && data.endsWith('/'))
        data.chop(1);
    return data + "/Trash";
}

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The top folder of the volume that holds `folder`: the highest folder above
// it on the same device.
QByteArray volumeTop(const QByteArray& folder, dev_t device)
{
    QByteArray top = folder;
    while (top != "/") {
        const QByteArray up = parentOf(top);
        struct stat st {};
        if (::stat(up.constData(), &st) != 0 || st.st_dev != device)
            break;
        top = up;
    }
    return top;
}

// The trash for a file on `device` whose folder is `folder`: the home trash
// when it lies on the same volume, else the volume's ".Trash/<uid>" (when an
// administrator made ".Trash" a sticky folder) or ".Trash-<uid>".
std::optional<TrashFolders> trashFor(const QByteArray& folder, dev_t device)
{
    const QByteArray home = homeTrash();
    if (!home.startsWith('/'))
        return std::nullopt;
    struct stat st {};
    if (!makeOwnFolder(home) || ::stat(home.constData(), &st) != 0)
        return std::nullopt;
    if (st.st_dev == device) {
        if (!makeOwnFolder(home + "/files") || !makeOwnFolder(home + "/info"))
            return std::nullopt;
        return TrashFolders{home + "/files/", home + "/info/", {}};
    }
    const QByteArray top = volumeTop(folder, device);
    const QByteArray base = top == "/" ? QByteArray() : top;
    const QByteArray uid = QByteArray::number(qulonglong(::getuid()));
    QByteArray trash;
    struct stat shared {};
    if (::lstat((base + "/.Trash").constData(), &shared) == 0 && S_ISDIR(shared.st_mode)
        && (shared.st_mode & S_ISVTX) && makeOwnFolder(base + "/.Trash/" + uid))
        trash = base + "/.Trash/" + uid;
    else if (makeOwnFolder(base + "/.Trash-" + uid))
        trash = base + "/.Trash-" + uid;
    else
        return std::nullopt;
    if (!makeOwnFolder(trash + "/files") || !makeOwnFolder(trash + "/info"))
        return std::nullopt;
    if (::stat(trash.constData(), &st) != 0 || st.st_dev != device) {
        errno = EXDEV;
        return std::nullopt;
    }
    return TrashFolders{trash + "/files/", trash + "/info/", top};
}

// The name a file takes in the trash at the n-th try (1, 2, ...): its own
// name when its record's name fits the folder's limit, else a shorter one;
// from the second try on, a number before the extension makes it new. The
// extension stays, so the desktop still knows the kind of file.
QByteArray trashName(const QByteArray& name, int attempt, qsizetype limit)
{
    const QByteArray number = attempt == 1 ? QByteArray() : '.' + QByteArray::number(attempt);
    if (attempt == 1 && name.size() <= limit)
        return name;
    qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0 || name.size() - dot > 16)
        dot = name.size();
    const QByteArray extension = name.mid(dot);
    qsizetype keep = std::min<qsizetype>(dot, limit - number.size() - extension.size());
    // Not inside a UTF-8 sequence: a name that was UTF-8 stays UTF-8.
    while (keep > 1 && keep < dot && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.left(std::max<qsizetype>(keep, 1)) + number + extension;
}

// The write of the trash records; a test may put another in its place.
std::atomic<TrashRecordWrite> recordWrite{nullptr};

bool writeRecord(int fd, const QByteArray& record)
{
    const TrashRecordWrite write = recordWrite.load();
    return (write ? write : descriptorio::writeAll)(fd, record.constData(), record.size());
}

// At most this many names are tried before giving up: a trash holding that
// many files of one name is not waited on.
constexpr int kTrashAttempts = 10000;

// The record is made first (never over another one), then the file is moved
// beside it in one step; each failure undoes the record.
bool moveBytesToTrash(const QString& path, QString* error)
{
    const auto fail = [error](int code) {
        if (error)
            *error = errnoText(code);
        return false;
    };
    QByteArray source = nativepath::toBytes(path);
    if (!source.startsWith('/')) {
        char* here = ::getcwd(nullptr, 0);
        if (!here)
            return fail(errno);
        source = QByteArray(here) + '/' + source;
        std::free(here);
    }
    while (source.size() > 1 && source.endsWith('/'))
        source.chop(1);
    const QByteArray name = source.mid(source.lastIndexOf('/') + 1);
    if (name.isEmpty() || name == "." || name == "..")
        return fail(EINVAL);
    struct stat st {};
    if (::lstat(source.constData(), &st) != 0)
        return fail(errno);
    errno = 0;
    const std::optional<TrashFolders> trash = trashFor(parentOf(source), st.st_dev);
    if (!trash)
        return fail(errno ? errno : EACCES);

    // Path= is the original path, percent-encoded (RFC 2396) with "/" kept;
    // in a volume's own trash it is relative to the volume's top folder.
    QByteArray original = source;
    if (!trash->topdir.isEmpty())
        original = trash->topdir == "/" ? source.mid(1) : source.mid(trash->topdir.size() + 1);
    const QByteArray record = "[Trash Info]\nPath=" + original.toPercentEncoding("/")
                              + "\nDeletionDate="
                              + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1()
                              + "\n";
    const QByteArray suffix = ".trashinfo";
    long nameMax = ::pathconf(trash->info.constData(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = 255;
    const qsizetype limit = qsizetype(nameMax) - suffix.size();
    for (int n = 1; n <= kTrashAttempts; ++n) {
        const QByteArray trashed = trashName(name, n, limit);
        const QByteArray info = trash->info + trashed + suffix;
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(errno);
        }
        // The system's reason is kept from the call that failed (a full
        // disk fails the write, or only the close on some file systems).
        int code = 0;
        errno = 0;
        const bool written = writeRecord(fd, record);
        if (!written)
            code = errno ? errno : EIO;
        const bool closed = ::close(fd) == 0;
        if (written && !closed)
            code = errno ? errno : EIO;
        if (written && closed) {
            if (renameBytesNoReplace(source, trash->files + trashed))
                return true;
            code = errno;
        }
        ::unlink(info.constData());
        if (code == EEXIST)
            continue;
        return fail(code);
    }
    return fail(EEXIST);
}

} // namespace

bool moveToTrash(const QString& path, QString* error)
{
    return moveBytesToTrash(path, error);
}

TrashRecordWrite setTrashRecordWrite(TrashRecordWrite write)
{
    return recordWrite.exchange(write);
}

bool renameNoReplace(const QString& from, const QString& to, QString* error)
{
    if (renameBytesNoReplace(nativepath::toBytes(from), nativepath::toBytes(to)))
        return true;
    if (error)
        *error = errnoText(errno);
    return false;
}

bool makeFolders(const QString& path, QString* error)
{
    const QByteArray bytes = nativepath::toBytes(path);
    const auto fail = [&](const QByteArray& folder, int code) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1: %2").arg(nativepath::fromBytes(folder), errnoText(code));
        return false;
    };
    for (qsizetype at = 1; at <= bytes.size(); ++at) {
        if (at < bytes.size() && bytes[at] != '/')
            continue;
        const QByteArray folder = bytes.left(at);
        if (::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST)
            return fail(folder, errno);
    }
    struct stat st {};
    if (::stat(bytes.constData(), &st) != 0)
        return fail(bytes, errno);
    if (!S_ISDIR(st.st_mode))
        return fail(bytes, ENOTDIR);
    return true;
}

bool replaceFile(const QString& path, const QByteArray& bytes, QString* error)
{
    return replacingfile::write(path, bytes, error);
}

bool copyFileReplacing(const QString& from, const QString& to, QString* error)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QByteArray source = nativepath::toBytes(from);
    struct stat a {};
    struct stat b {};
    if (::stat(source.constData(), &a) != 0 || !S_ISREG(a.st_mode))
        return fail(errnoText(errno ? errno : EINVAL));
    if (::stat(nativepath::toBytes(to).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return true;
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0)
        return fail(errnoText(errno));
    const auto closeSource = qScopeGuard([in] { ::close(in); });
    ReplacingFile copy(to);
    if (!copy.open())
        return fail(copy.errorString());
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qsizetype n = chunk.size(); n == chunk.size();) {
        bool failed = false;
        n = qsizetype(descriptorio::readUpTo(in, chunk.data(), chunk.size(), &failed));
        if (failed)
            return fail(errnoText(errno));
        if (!copy.write(QByteArrayView(chunk.constData(), n)))
            return fail(copy.errorString());
    }
    if (!copy.commit())
        return fail(copy.errorString());
    return true;
}

} // namespace fileops
