#include "platform/save_records.h"

#include "platform/descriptor_io.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"

#include <QScopeGuard>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace saverecords {

namespace {

// "VDSAVE1\n", the limit, the count of pieces, then each piece's offset,
// length and digest: 64-bit little-endian numbers.
constexpr char kMagic[8] = {'V', 'D', 'S', 'A', 'V', 'E', '1', '\n'};
constexpr std::size_t kHead = 8 + 8 + 8;
constexpr std::size_t kPieceBytes = 3 * 8;
// No save writes more pieces than a property set has sectors.
constexpr std::uint64_t kMaxPieces = std::uint64_t(1) << 22;
constexpr std::time_t kKeptSeconds = 31 * 24 * 3600;

void put(QByteArray& out, std::uint64_t v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

std::uint64_t get(const char* at)
{
    return qFromLittleEndian<std::uint64_t>(at);
}

// The record's file name: the device and inode, in hexadecimal.
QByteArray nameOf(const struct stat& file)
{
    return QByteArray::number(qulonglong(file.st_dev), 16) + '-' + QByteArray::number(qulonglong(file.st_ino), 16);
}

// Makes the folder and its missing parents, private to the user.
bool makeFolder(const QByteArray& folder)
{
    for (qsizetype at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/')
            continue;
        const QByteArray part = folder.left(at);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Whether a file or folder is the user's alone to change: the user the
// program runs as owns it, and no one else may write it. A record anyone
// else could have written or replaced is no record.
bool usersOwn(const struct stat& st)
{
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The records folder, opened, when it is a folder of the user's own (not a
// link); -1 otherwise.
int openFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !usersOwn(st)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes the records no save has needed for a month.
void removeOld(const QByteArray& folder)
{
    DIR* listing = ::opendir(folder.constData());
    if (listing == nullptr)
        return;
    const auto closeListing = qScopeGuard([listing] { ::closedir(listing); });
    const int at = ::dirfd(listing);
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(listing)) {
        struct stat st {};
        if (e->d_name[0] == '.' || ::fstatat(at, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (now - st.st_mtim.tv_sec > kKeptSeconds)
            ::unlinkat(at, e->d_name, 0);
    }
}

} // namespace

QByteArray serialize(const Record& record)
{
    QByteArray bytes(kMagic, sizeof kMagic);
    bytes.reserve(qsizetype(kHead + record.pieces.size() * kPieceBytes));
    put(bytes, std::uint64_t(record.limit));
    put(bytes, std::uint64_t(record.pieces.size()));
    for (const Piece& p : record.pieces) {
        put(bytes, std::uint64_t(p.offset));
        put(bytes, std::uint64_t(p.length));
        put(bytes, p.digest);
    }
    return bytes;
}

std::optional<Record> parse(QByteArrayView bytes)
{
    if (std::size_t(bytes.size()) < kHead || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const std::uint64_t count = get(bytes.data() + 16);
    if (count > kMaxPieces || std::uint64_t(bytes.size()) != kHead + count * kPieceBytes)
        return std::nullopt;
    Record record;
    record.limit = std::int64_t(get(bytes.data() + 8));
    if (record.limit < 0)
        return std::nullopt;
    record.pieces.reserve(std::size_t(count));
    std::int64_t end = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const char* at = bytes.data() + kHead + i * kPieceBytes;
        const Piece p{std::int64_t(get(at)), std::int64_t(get(at + 8)), get(at + 16)};
        // In file order, not overlapping, within the limit.
        if (p.offset < end || p.length <= 0 || p.length > record.limit || p.offset > record.limit - p.length)
            return std::nullopt;
        end = p.offset + p.length;
        record.pieces.push_back(p);
    }
    return record;
}

SaveRecords::SaveRecords(QString folder) : folder_(std::move(folder))
{
    if (folder_.isEmpty())
        folder_ = joinPath(userCacheFolder(), QStringLiteral("saves"));
}

bool SaveRecords::write(const struct stat& file, const Record& record) const
{
    const QByteArray folder = nativepath::toBytes(folder_);
    if (folder.isEmpty() || !makeFolder(folder))
        return false;
    // Kept only in a folder no one else may write in.
    const int at = openFolder(folder);
    if (at < 0)
        return false;
    ::close(at);
    removeOld(folder);
    const QByteArray bytes = serialize(record);
    // Written whole under a name of its own, then renamed to its key: a
    // reader finds the whole record or none. Not flushed: one lost with a
    // power cut keeps a leftover, which is the safe side.
    const QByteArray name = folder + '/' + nameOf(file);
    QByteArray temporary = name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = descriptorio::writeAt(fd, bytes.constData(), bytes.size(), 0);
    ::close(fd);
    if (!written || ::rename(temporary.constData(), name.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

std::optional<Record> SaveRecords::read(const struct stat& file) const
{
    const int folder = openFolder(nativepath::toBytes(folder_));
    if (folder < 0)
        return std::nullopt;
    const int fd = ::openat(folder, nameOf(file).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    ::close(folder);
    if (fd < 0)
        return std::nullopt;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !usersOwn(st)
        || std::uint64_t(st.st_size) > kHead + kMaxPieces * kPieceBytes)
        return std::nullopt;
    QByteArray bytes(qsizetype(st.st_size), '\0');
    if (!descriptorio::readAt(fd, bytes.data(), bytes.size(), 0))
        return std::nullopt;
    return parse(bytes);
}

void SaveRecords::remove(const struct stat& file) const
{
    const QByteArray name = nativepath::toBytes(folder_) + '/' + nameOf(file);
    ::unlink(name.constData());
}

} // namespace saverecords
