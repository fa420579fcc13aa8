#include "platform/file_operations.h"

#include "platform/native_path.h"
#include "platform/replacing_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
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
    while (true) {
        const ssize_t n = ::read(in, chunk.data(), std::size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(errnoText(errno));
        if (n == 0)
            break;
        if (!copy.write(QByteArrayView(chunk.constData(), n)))
            return fail(copy.errorString());
    }
    if (!copy.commit())
        return fail(copy.errorString());
    return true;
}

} // namespace fileops
