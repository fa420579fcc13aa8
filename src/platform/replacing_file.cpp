#include "platform/replacing_file.h"

#include "platform/descriptor_io.h"
#include "platform/native_path.h"
#include "platform/working_files.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), systemError());
}

// The temporary files of a target are named "." + its name + one of these
// marks + six letters or digits, so that the program knows its own and whose
// they are: ".out.xml.vardolin-tmp-Ab12Cd" is one of out.xml's. A file that
// takes the place of the original by an exchange of names may hold the
// original under that name afterwards: its mark is another, and it is never
// removed as left over.
// (platform/working_files.h, where the listings learn them.)
using workingfiles::kExchangeMark;
using workingfiles::kTemporaryMark;
using workingfiles::kUniqueLetters;

// The part of a temporary file's name that comes before its six letters:
// "." + the target's name + the mark. A name too long for the whole to fit in
// the 255 bytes a file name may hold is cut, and a digest of the whole name
// follows it, so that the name still tells the target (a long but legal name
// must still be writable).
QByteArray temporaryStem(const QByteArray& target, QByteArrayView mark)
{
    constexpr qsizetype kMaxNameBytes = 255;
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray name = target.mid(slash + 1);
    const qsizetype room = kMaxNameBytes - 1 - mark.size() - kUniqueLetters;
    if (name.size() > room) {
        const QByteArray digest = QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(16);
        name = name.left(room - 1 - digest.size()) + '~' + digest;
    }
    return '.' + name + mark.toByteArray();
}

// Whether `name` is a temporary file's name with this stem.
bool isTemporaryName(QByteArrayView name, QByteArrayView stem)
{
    if (name.size() != stem.size() + kUniqueLetters || !name.startsWith(stem))
        return false;
    return std::all_of(name.begin() + stem.size(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// The temporary files of `target` that a run of the program left behind
// (killed, or the machine stopped, while it wrote them), each given to
// `settle` with the descriptor it is locked through, its name and its folder:
// named for this target, regular files, and locked by no process. A file
// being written is locked for as long as it stands at its name; the lock taken
// here, held until `settle` returns, keeps its writer from starting on it
// meanwhile.
void settleLeftTemporaries(const QByteArray& folder, const QByteArray& stem,
                           const std::function<void(int fd, int folderFd, const char* name)>& settle)
{
    DIR* listing = ::opendir(folder.constData());
    if (listing == nullptr)
        return;
    const auto closeListing = qScopeGuard([listing] { ::closedir(listing); });
    const int at = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryName(QByteArrayView(entry->d_name), stem))
            continue;
        const int fd = ::openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev
            && named.st_ino == held.st_ino)
            settle(fd, at, entry->d_name);
        ::close(fd);
    }
}

// Removes the temporary files of a target that a run left behind.
void removeLeftTemporaries(const QByteArray& folder, const QByteArray& stem)
{
    settleLeftTemporaries(folder, stem, [](int, int at, const char* name) { ::unlinkat(at, name, 0); });
}

// The folder part of a path's bytes ("/" for a file at the root).
QByteArray folderOf(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : target.left(slash);
}

// Follows the symbolic links at the end of `target` (a chain of them) to the
// name they lead to, which may name nothing yet. Nothing, with errno set, for
// a loop or a link that cannot be read.
std::optional<QByteArray> followLinks(QByteArray target)
{
    constexpr int kMaxLinks = 40; // as the system's own path walk
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(target.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return target;
        QByteArray to(qsizetype(PATH_MAX), '\0');
        const ssize_t n = ::readlink(target.constData(), to.data(), std::size_t(to.size()));
        if (n < 0)
            return std::nullopt;
        if (n >= to.size()) {
            errno = ENAMETOOLONG;
            return std::nullopt;
        }
        to.truncate(qsizetype(n));
        // A relative link is read from the folder that holds it.
        target = to.startsWith('/') ? to : folderOf(target) + '/' + to;
    }
    errno = ELOOP;
    return std::nullopt;
}

// Where the attributes of the file being replaced are read: its open
// descriptor, or its name (the name itself, not a link's target).
struct AttributeSource {
    int fd = -1;
    QByteArray path;

    ssize_t list(char* out, std::size_t size) const
    {
        return fd >= 0 ? ::flistxattr(fd, out, size) : ::llistxattr(path.constData(), out, size);
    }
    ssize_t get(const char* name, char* out, std::size_t size) const
    {
        return fd >= 0 ? ::fgetxattr(fd, name, out, size) : ::lgetxattr(path.constData(), name, out, size);
    }
};

// Asks for a variable-length value until it fits: the value may grow between
// asking its size and reading it.
template <class Read>
std::optional<QByteArray> readSized(Read read)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray out(qsizetype(size), '\0');
        const ssize_t got = read(out.data(), std::size_t(out.size()));
        if (got >= 0) {
            out.truncate(qsizetype(got));
            return out;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    errno = ERANGE;
    return std::nullopt;
}

// Copies every extended attribute (user attributes, access control lists,
// security labels) of the file being replaced onto the new one.
QString copyExtendedAttributes(const AttributeSource& from, int to)
{
    const auto names = readSized([&](char* out, std::size_t size) { return from.list(out, size); });
    if (!names)
        return errno == ENOTSUP ? QString() : systemError("cannot list the extended attributes");
    for (const QByteArray& name : names->split('\0')) {
        if (name.isEmpty())
            continue;
        const auto value =
            readSized([&](char* out, std::size_t size) { return from.get(name.constData(), out, size); });
        if (!value) {
            if (errno == ENODATA) // removed meanwhile
                continue;
            return systemError("cannot read an extended attribute");
        }
        if (::fsetxattr(to, name.constData(), value->constData(), std::size_t(value->size()), 0) != 0)
            return systemError("cannot copy an extended attribute");
    }
    return {};
}

// Gives the new file `to` the owner `old` names; the reason when it cannot.
QString giveOwner(const struct stat& old, int to)
{
    struct stat mine {};
    if (::fstat(to, &mine) != 0)
        return systemError("cannot read the new file's attributes");
    if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) && ::fchown(to, old.st_uid, old.st_gid) != 0)
        return systemError("cannot keep the file's owner");
    return {};
}

// Gives the new file `to` the owner of the replaced file, when there is one
// (a regular file); the reason when it cannot be given.
QString keepOwner(const AttributeSource& from, int to)
{
    struct stat old {};
    const int got = from.fd >= 0 ? ::fstat(from.fd, &old) : ::lstat(from.path.constData(), &old);
    if (got != 0 || !S_ISREG(old.st_mode))
        return {};
    return giveOwner(old, to);
}

// Gives the new file `to` what the replaced file had: owner first (a change
// of owner clears set-id bits), then permission bits, then extended
// attributes. A new name gets the permissions of any new file.
QString keepAttributes(const AttributeSource& from, int to)
{
    struct stat old {};
    const int got = from.fd >= 0 ? ::fstat(from.fd, &old) : ::lstat(from.path.constData(), &old);
    if (got != 0 && errno != ENOENT && errno != ENOTDIR)
        return systemError("cannot read the file's attributes");
    if (got != 0 || !S_ISREG(old.st_mode)) {
        if (::fchmod(to, replacingfile::newFileMode()) != 0)
            return systemError("cannot set the new file's permissions");
        return {};
    }
    if (const QString why = giveOwner(old, to); !why.isEmpty())
        return why;
    if (::fchmod(to, old.st_mode & 07777) != 0)
        return systemError("cannot keep the file's permissions");
    return copyExtendedAttributes(from, to);
}

} // namespace

namespace replacingfile {

unsigned newFileMode()
{
    // The umask is read from the process's status: umask() would have to set
    // it to read it, and another thread creating a file meanwhile would get
    // the wrong permissions.
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = mode_t(value & 0777);
                break;
            }
        }
    }
    return 0666 & ~unsigned(mask);
}

bool write(const QString& path, QByteArrayView bytes, QString* error)
{
    ReplacingFile file(path);
    const bool ok = file.open() && file.write(bytes) && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

} // namespace replacingfile

ReplacingFile::ReplacingFile(const QString& path)
    : path_(QFileInfo(path).absoluteFilePath())
{
}

ReplacingFile::~ReplacingFile()
{
    cancel();
}

bool ReplacingFile::fail(const QString& reason)
{
    error_ = reason;
    cancel();
    return false;
}

bool ReplacingFile::open()
{
    cancel();
    error_.clear();
    refused_ = false;
    attributesRefused_ = false;
    target_.clear();
    // Named by the bytes of the path (platform/native_path.h), so that a name
    // that is not UTF-8 is never taken for the one its text would give.
    const QByteArray given = nativepath::toBytes(path_);
    const std::optional<QByteArray> followed = followLinks(given);
    if (!followed) {
        refused_ = true;
        return fail(systemError("The link at this name cannot be followed"));
    }
    const QByteArray target = *followed;
    // Said of the file the link leads to when it is not the name itself.
    const QString which = target == given
        ? QString()
        : QStringLiteral(" (the file the link leads to: %1)").arg(nativepath::fromBytes(target));
    struct stat existing {};
    if (::stat(target.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return fail(QStringLiteral("A folder has this name") + which);
        if (S_ISREG(existing.st_mode)) {
            // Read-only as the file manager shows it: checked on the mode, so
            // that it holds for the superuser too.
            if ((existing.st_mode & S_IWUSR) == 0) {
                refused_ = true;
                return fail(QStringLiteral("The file is read-only") + which);
            }
            if (existing.st_nlink > 1) {
                refused_ = true;
                return fail(QStringLiteral("The file has other hard links; replacing it would separate them") +
                            which);
            }
        }
    }
    // In the same folder, so that the rename stays on one file system. What an
    // earlier run left there for this file goes first.
    const QByteArray stem = temporaryStem(target, rename_ ? kExchangeMark : kTemporaryMark);
    const QByteArray folder = folderOf(target);
    settleLeftoversOf(target);
    const QByteArray model = target.left(target.lastIndexOf('/') + 1) + stem + QByteArray(kUniqueLetters, 'X');
    QByteArray name;
    int fd = -1;
    // The new file is locked through a descriptor of its own, kept until it
    // has its final name, so that it is never taken for one left behind. One
    // that another run's clean-up took hold of first is left to it.
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        name = model;
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            const QString reason = systemError();
            return fail(QStringLiteral("Cannot create a file in the folder %1: %2")
                            .arg(nativepath::fromBytes(folder), reason));
        }
        lock_ = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (lock_ < 0)
            break; // written unlocked: only a clean-up that can lock it could take it
        if (::flock(lock_, LOCK_SH | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK)
                break; // this file system has no locks: nor can a clean-up take it
        } else {
            struct stat mine {};
            struct stat named {};
            if (::fstat(fd, &mine) == 0 && ::lstat(name.constData(), &named) == 0 && mine.st_dev == named.st_dev
                && mine.st_ino == named.st_ino)
                break;
        }
        ::close(lock_);
        lock_ = -1;
        ::close(fd);
        fd = -1;
    }
    if (fd < 0)
        return fail(QStringLiteral("Cannot create a file in the folder %1: %2")
                        .arg(nativepath::fromBytes(folder), QStringLiteral("its temporary files keep being removed")));
    if (!temp_.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        error_ = temp_.errorString();
        ::close(fd);
        ::unlink(name.constData());
        releaseLock();
        return false;
    }
    tempName_ = name;
    target_ = target;
    // An owner this user may not give the new file is found out now, before
    // anything is written into it, rather than once it is whole.
    if (const QString why = keepOwner(AttributeSource{attributesFrom_, target}, fd); !why.isEmpty()) {
        attributesRefused_ = true;
        return fail(why);
    }
    return true;
}

void ReplacingFile::settleLeftoversOf(const QByteArray& target) const
{
    const QByteArray stem = temporaryStem(target, rename_ ? kExchangeMark : kTemporaryMark);
    const QByteArray folder = folderOf(target);
    if (!rename_) {
        removeLeftTemporaries(folder, stem);
    } else if (leftExchange_) {
        settleLeftTemporaries(folder, stem, [&](int fd, int, const char* name) {
            leftExchange_(fd, folder + '/' + QByteArray(name));
        });
    }
}

bool ReplacingFile::settleLeftovers()
{
    const std::optional<QByteArray> followed = followLinks(nativepath::toBytes(path_));
    if (!followed)
        return false;
    settleLeftoversOf(*followed);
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

bool ReplacingFile::commit(const LastCheck& lastCheck)
{
    if (!temp_.isOpen()) {
        if (error_.isEmpty())
            error_ = QStringLiteral("The file is not open");
        return false;
    }
    errno = 0;
    if (!temp_.flush())
        return fail(errno != 0 ? systemError() : temp_.errorString());
    const int fd = temp_.handle();
    const QByteArray& target = target_;
    if (const QString why = keepAttributes(AttributeSource{attributesFrom_, target}, fd); !why.isEmpty()) {
        attributesRefused_ = true;
        return fail(why);
    }
    if (::fsync(fd) != 0)
        return fail(systemError());
    if (lastCheck) {
        if (const QString why = lastCheck(); !why.isEmpty())
            return fail(why);
    }
    // Closed before the rename, so that the name never shows a file still
    // open for writing.
    temp_.close();
    const bool renamed = rename_ ? rename_(tempName_, target)
                                 : ::rename(tempName_.constData(), target.constData()) == 0;
    if (!renamed)
        return fail(systemError());
    tempName_.clear();
    releaseLock();
    // The rename itself is made durable with the folder. The new file is in
    // place whatever this gives: there is nothing left to undo.
    const int folder = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return true;
}

void ReplacingFile::cancel()
{
    temp_.close();
    if (!tempName_.isEmpty()) {
        ::unlink(tempName_.constData());
        tempName_.clear();
    }
    releaseLock();
}

void ReplacingFile::releaseLock()
{
    if (lock_ >= 0)
        ::close(lock_);
    lock_ = -1;
}

namespace wholefile {

namespace {

using descriptorio::writeAt;

// The whole content of an open regular file; no value when it cannot be read.
std::optional<QByteArray> readAll(int fd, qint64 sizeHint)
{
    constexpr qsizetype kPiece = 65536;
    QByteArray bytes;
    bytes.reserve(qsizetype(sizeHint));
    for (;;) {
        const qsizetype before = bytes.size();
        bytes.resize(before + kPiece);
        bool failed = false;
        const qsizetype n = qsizetype(descriptorio::readUpToAt(fd, bytes.data() + before, kPiece, before, &failed));
        bytes.truncate(before + n);
        if (failed)
            return std::nullopt;
        if (n < kPiece)
            return bytes;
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

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    // A link at the name is followed: the file it leads to is the one replaced.
    ReplacingFile file(path);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    // The folder refused the temporary file or its renaming over the name; the
    // earlier file is untouched. A file refused for itself stays refused.
    if (!file.refused() && rewriteInPlace(path, bytes))
        return true;
    if (error)
        *error = file.errorString();
    return false;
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
    // Refused as the replacing routine refuses them (the superuser could
    // write a read-only file, and a hard-linked one would change under its
    // other names).
    if ((info.st_mode & S_IWUSR) == 0 || info.st_nlink > 1)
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
