#include "platform/file_operations.h"

#include "platform/descriptor_writes.h"
#include "platform/native_path.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

// The home trash for a path whose name bytes are not UTF-8, which QFile cannot
// name: the information record is made first (never over another one), then
// the file is moved beside it in one step; a file on another volume than the
// home trash stays where it is.
bool moveBytesToTrash(const QString& trash, const QString& path, QString* error)
{
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path;
    const QByteArray source = nativepath::toBytes(absolute);
    const QByteArray name = source.mid(source.lastIndexOf('/') + 1);
    const QByteArray files = QFile::encodeName(trash + QStringLiteral("/files/"));
    const QByteArray infos = QFile::encodeName(trash + QStringLiteral("/info/"));
    struct stat st {};
    if (name.isEmpty() || ::lstat(source.constData(), &st) != 0) {
        if (error)
            *error = errnoText(name.isEmpty() ? ENOENT : errno);
        return false;
    }
    const QByteArray record = "[Trash Info]\nPath=" + source.toPercentEncoding("/")
                              + "\nDeletionDate="
                              + QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toLatin1() + "\n";
    for (int n = 1; n < 10000; ++n) {
        const QByteArray trashName = n == 1 ? name : name + '.' + QByteArray::number(n);
        const QByteArray info = infos + trashName + ".trashinfo";
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            if (error)
                *error = errnoText(errno);
            return false;
        }
        const bool written = ::write(fd, record.constData(), record.size()) == record.size();
        const bool closed = ::close(fd) == 0;
        if (written && closed && renameBytesNoReplace(source, files + trashName))
            return true;
        const int code = written && closed ? errno : EIO;
        ::unlink(info.constData());
        if (code == EEXIST)
            continue;
        if (error)
            *error = errnoText(code);
        return false;
    }
    if (error)
        *error = errnoText(EEXIST);
    return false;
}

} // namespace

bool moveToTrash(const QString& path, QString* error)
{
    // The home trash must exist for the move to land there rather than fail.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          + QStringLiteral("/Trash");
    QDir().mkpath(trash + QStringLiteral("/files"));
    QDir().mkpath(trash + QStringLiteral("/info"));
    if (nativepath::hasEscapedBytes(path))
        return moveBytesToTrash(trash, path, error);
    QFile file(path);
    if (file.moveToTrash())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

bool renameNoReplace(const QString& from, const QString& to, QString* error)
{
    if (renameBytesNoReplace(nativepath::toBytes(from), nativepath::toBytes(to)))
        return true;
    if (error)
        *error = errnoText(errno);
    return false;
}

namespace {

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A new file beside `target`, filled by `fill`, then put in its place.
template <typename Fill>
bool replaceWith(const QString& path, QString* error, Fill&& fill)
{
    const QByteArray target = nativepath::toBytes(path);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray name = target.mid(slash + 1);
    const auto fail = [&](int code) {
        if (error)
            *error = errnoText(code);
        return false;
    };
    struct stat existing {};
    const bool replacing = ::stat(target.constData(), &existing) == 0;
    if (name.isEmpty() || (replacing && S_ISDIR(existing.st_mode)))
        return fail(EISDIR);
    // In the same folder, so that the rename stays on one file system.
    QByteArray temp = target.left(slash + 1) + '.' + name.left(200) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    const mode_t mode = replacing && S_ISREG(existing.st_mode) ? (existing.st_mode & 07777) : (0666 & ~currentUmask());
    bool ok = fill(fd) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int code = ok ? 0 : (errno ? errno : EIO);
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.constData(), target.constData()) != 0) {
        code = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.constData());
        return fail(code ? code : EIO);
    }
    return true;
}

} // namespace

bool replaceFile(const QString& path, const QByteArray& bytes, QString* error)
{
    return replaceWith(path, error, [&](int fd) { return descriptorwrites::writeAll(fd, bytes.constData(), bytes.size()); });
}

bool copyFileReplacing(const QString& from, const QString& to, QString* error)
{
    const QByteArray source = nativepath::toBytes(from);
    struct stat a {};
    struct stat b {};
    if (::stat(source.constData(), &a) != 0 || !S_ISREG(a.st_mode)) {
        if (error)
            *error = errnoText(errno ? errno : EINVAL);
        return false;
    }
    if (::stat(nativepath::toBytes(to).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return true;
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0) {
        if (error)
            *error = errnoText(errno);
        return false;
    }
    const bool copied = replaceWith(to, error, [&](int out) {
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        while (true) {
            const ssize_t n = ::read(in, chunk.data(), std::size_t(chunk.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (!descriptorwrites::writeAll(out, chunk.constData(), n))
                return false;
        }
    });
    ::close(in);
    return copied;
}

} // namespace fileops
