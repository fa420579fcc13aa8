#include "platform/replacing_file.h"

#include "platform/descriptor_writes.h"
#include "platform/file_operations.h"
#include "platform/native_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The temporary file's name in the folder: "." + the name + ".XXXXXX", the
// name cut short where the whole would pass the 255 bytes a file name may
// hold (a long but legal name must still be writable).
QString temporaryName(const QString& fileName)
{
    constexpr qsizetype kMaxNameBytes = 255;
    const QString suffix = QStringLiteral(".XXXXXX");
    QString base = fileName;
    while (!base.isEmpty() && nativepath::toBytes(u'.' + base + suffix).size() > kMaxNameBytes) {
        base.chop(base.size() > 1 && base.back().isLowSurrogate() ? 2 : 1);
    }
    return u'.' + base + suffix;
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

ReplacingFile::ReplacingFile(const QString& path)
    : path_(QFileInfo(path).absoluteFilePath())
{
}

ReplacingFile::~ReplacingFile()
{
    cancel();
}

bool ReplacingFile::open()
{
    if (nativepath::isDirectory(path_)) {
        error_ = QStringLiteral("A folder has this name");
        return false;
    }
    // Named by the bytes of the path (platform/native_path.h), so that a name
    // that is not UTF-8 is never taken for the one its text would give.
    const qsizetype slash = path_.lastIndexOf(u'/');
    QByteArray name = nativepath::toBytes(path_.left(slash + 1) + temporaryName(path_.mid(slash + 1)));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error_ = systemError();
        return false;
    }
    if (!temp_.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        error_ = temp_.errorString();
        ::close(fd);
        ::unlink(name.constData());
        return false;
    }
    tempName_ = name;
    return true;
}

bool ReplacingFile::write(QByteArrayView bytes)
{
    // The device says "Unknown error" for a failed write; errno holds why.
    errno = 0;
    if (temp_.write(bytes.data(), bytes.size()) == bytes.size())
        return true;
    error_ = errno != 0 ? systemError() : temp_.errorString();
    return false;
}

bool ReplacingFile::commit()
{
    if (!temp_.isOpen()) {
        if (error_.isEmpty())
            error_ = QStringLiteral("The file is not open");
        return false;
    }
    bool ok = temp_.flush();
    if (!ok)
        error_ = temp_.errorString();
    const int fd = temp_.handle();
    if (ok && ::fsync(fd) != 0) {
        error_ = systemError();
        ok = false;
    }
    // A new file gets the permissions any new file of the user gets.
    if (ok)
        ::fchmod(fd, 0666 & ~currentUmask());
    temp_.close();
    if (ok && ::rename(tempName_.constData(), nativepath::toBytes(path_).constData()) != 0) {
        error_ = systemError();
        ok = false;
    }
    if (!ok)
        ::unlink(tempName_.constData());
    tempName_.clear();
    return ok;
}

void ReplacingFile::cancel()
{
    temp_.close();
    if (!tempName_.isEmpty()) {
        ::unlink(tempName_.constData());
        tempName_.clear();
    }
}

namespace wholefile {

namespace {

using descriptorwrites::writeAt;

// The whole content of an open regular file; no value when it cannot be read.
std::optional<QByteArray> readAll(int fd, qint64 sizeHint)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(sizeHint));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, off_t(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, qsizetype(n));
    }
}

// Puts the earlier bytes back after a failed rewrite, as far as the file lets it.
void restore(int fd, const QByteArray& earlier)
{
    writeAt(fd, earlier.constData(), earlier.size(), 0);
    (void)::ftruncate(fd, off_t(earlier.size()));
    (void)::fsync(fd);
}

} // namespace

bool write(const QString& path, const QByteArray& bytes)
{
    // A link at the name is followed: the file it leads to is the one replaced.
    const QString target = nativepath::canonical(path);
    if (fileops::replaceFile(target.isEmpty() ? path : target, bytes))
        return true;
    // The folder refused the temporary file or its renaming over the name; the
    // earlier file is untouched.
    return rewriteInPlace(path, bytes);
}

bool rewriteInPlace(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(nativepath::toBytes(path).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const std::optional<QByteArray> earlier = readAll(fd, info.st_size);
    if (!earlier)
        return false;
    const qint64 oldSize = earlier->size();
    const qint64 newSize = bytes.size();
    // The room a longer text needs is taken past the old end first, so a full
    // disk fails before any earlier byte has changed.
    if (newSize > oldSize
        && !writeAt(fd, bytes.constData() + oldSize, newSize - oldSize, oldSize)) {
        (void)::ftruncate(fd, off_t(oldSize));
        return false;
    }
    if (!writeAt(fd, bytes.constData(), std::min(oldSize, newSize), 0)
        || (newSize < oldSize && ::ftruncate(fd, off_t(newSize)) != 0) || ::fsync(fd) != 0) {
        restore(fd, *earlier);
        return false;
    }
    return true;
}

} // namespace wholefile
