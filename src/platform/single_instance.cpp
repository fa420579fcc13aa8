#include "platform/single_instance.h"

#include "platform/native_path.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SingleInstance::SingleInstance(const QString& programFolder)
    : folder_(programFolder)
    , lock_(std::make_unique<QLockFile>(lockPath(programFolder)))
{
    // A lock is stale only when its process is gone, never because it is old.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    release();
}

bool SingleInstance::tryAcquire()
{
    if (held_)
        return true;
    const int fd = ::open(nativepath::toBytes(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        int locked;
        do
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked == 0) {
            folderLock_ = fd;
            held_ = true;
            return true;
        }
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        if (taken)
            return false;
    }
    // A folder that cannot be locked (or opened): the lock file.
    held_ = lock_->tryLock(0);
    return held_;
}

bool SingleInstance::isHeld() const
{
    return held_;
}

void SingleInstance::release()
{
    if (!held_)
        return;
    if (folderLock_ >= 0) {
        ::close(folderLock_); // drops the lock
        folderLock_ = -1;
    } else {
        lock_->unlock();
    }
    held_ = false;
}

QString SingleInstance::lockPath(const QString& programFolder)
{
    // Keyed by the folder's bytes: two folders whose names show alike are
    // two programs.
    const QString canonical = nativepath::canonical(programFolder);
    const QString key = canonical.isEmpty() ? QDir::cleanPath(programFolder) : canonical;
    const QByteArray hash =
        QCryptographicHash::hash(nativepath::toBytes(key), QCryptographicHash::Sha256).toHex().left(24);

    QString folder;
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        // No runtime folder: the temporary folder, with the user in the name.
        folder = QDir::tempPath();
        return folder + QStringLiteral("/vardolin-%1-%2.lock")
                            .arg(QString::number(::getuid()), QString::fromLatin1(hash));
    }
    return folder + QStringLiteral("/vardolin-%1.lock").arg(QString::fromLatin1(hash));
}
