#include "platform/named_streams.h"
#include "platform/native_path.h"
#include "platform/replacing_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <algorithm>
#include <limits>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <vector>

namespace namedstreams {

namespace {

// Linux limits attribute names to 255 bytes, prefix included.
constexpr qsizetype kMaxAttributeName = 255;

bool tooLargeError(int error)
{
    // ext4 answers ENOSPC when a value does not fit its attribute block, other
    // file systems E2BIG or ERANGE.
    return error == E2BIG || error == ENOSPC || error == ERANGE;
}

QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The attribute that holds a file's or folder's random mark.
constexpr const char* kMarkAttribute = "user.vardolin.identity";
constexpr qsizetype kMarkSize = 16;

// What makes a file or folder itself rather than whatever its path names:
// device, inode, birth time where the file system keeps one, and the random
// mark (made when `mark` is set and there is none), as one line of text.
// Nothing when the path names nothing.
std::optional<QByteArray> identityOf(const QByteArray& native, bool mark)
{
    struct statx sx {};
    if (::statx(AT_FDCWD, native.constData(), AT_STATX_SYNC_AS_STAT, STATX_INO | STATX_BTIME, &sx) != 0)
        return std::nullopt;
    QByteArray token(64, '\0');
    const ssize_t n = ::getxattr(native.constData(), kMarkAttribute, token.data(), size_t(token.size()));
    if (n >= 0) {
        token.truncate(qsizetype(n));
    } else {
        token.clear();
        if (mark && errno == ENODATA) {
            QByteArray fresh(kMarkSize, '\0');
            QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(fresh.data()), kMarkSize / 4);
            if (::setxattr(native.constData(), kMarkAttribute, fresh.constData(), size_t(fresh.size()), XATTR_CREATE) == 0)
                token = fresh;
            else if (errno == EEXIST)
                return identityOf(native, false); // marked meanwhile
        }
    }
    QByteArray id = QByteArray::number(quint64(makedev(sx.stx_dev_major, sx.stx_dev_minor))) + '.' +
                    QByteArray::number(quint64(sx.stx_ino)) + '.';
    if (sx.stx_mask & STATX_BTIME)
        id += QByteArray::number(qint64(sx.stx_btime.tv_sec)) + '.' + QByteArray::number(sx.stx_btime.tv_nsec);
    else
        id += "-.-";
    return id + '.' + token.toHex();
}

// A fallback file: a header naming the identity it belongs to, the path
// where that was last seen and the value's length, then the stream's bytes.
//   VARDOLIN-STREAM 1 LF, "identity " id LF, "path " hex of the path LF,
//   "length " decimal LF, LF
// (files of an earlier version have no length line; they are not read).
constexpr QByteArrayView kMagic = "VARDOLIN-STREAM 1\n";
// A header never runs longer (a path is at most 4096 bytes).
constexpr qsizetype kLongestHeader = 16384;

QByteArray fallbackHeader(const QByteArray& identity, const QByteArray& native, qint64 length)
{
    return kMagic.toByteArray() + "identity " + identity + "\npath " + native.toHex() + "\nlength " +
           QByteArray::number(length) + "\n\n";
}

} // namespace

std::optional<FallbackHeader> parseFallbackHeader(QByteArrayView bytes)
{
    if (!bytes.startsWith(kMagic))
        return std::nullopt;
    qsizetype at = kMagic.size();
    const auto field = [&](QByteArrayView key) -> std::optional<QByteArray> {
        if (!bytes.sliced(at).startsWith(key))
            return std::nullopt;
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            return std::nullopt;
        const QByteArray value = bytes.sliced(at + key.size(), end - at - key.size()).toByteArray();
        at = end + 1;
        return value;
    };
    const std::optional<QByteArray> identity = field("identity ");
    if (!identity)
        return std::nullopt;
    const std::optional<QByteArray> path = field("path ");
    if (!path)
        return std::nullopt;
    std::optional<qint64> length;
    if (at < bytes.size() && bytes[at] != '\n') {
        const std::optional<QByteArray> digits = field("length ");
        if (!digits || digits->isEmpty() || digits->size() > 18 ||
            !std::all_of(digits->begin(), digits->end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        length = digits->toLongLong();
    }
    if (at >= bytes.size() || bytes[at] != '\n')
        return std::nullopt;
    return FallbackHeader{*identity, QByteArray::fromHex(*path), at + 1, length};
}

namespace {

// Writes a fallback file whole, or leaves the old one.
bool writeFallbackFile(const QString& file, const QByteArray& identity, const QByteArray& native,
                       QByteArrayView value)
{
    ReplacingFile out(file);
    return out.open() && out.write(fallbackHeader(identity, native, value.size())) && out.write(value) &&
           out.commit();
}

bool isFallbackName(const QString& name)
{
    if (name.size() != 64)
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

} // namespace

QByteArray attributeName(const QString& stream)
{
    QByteArray name = "user." + stream.toUtf8();
    if (name.size() <= kMaxAttributeName)
        return name;
    return "user.vardolin-hash." +
           QCryptographicHash::hash(stream.toUtf8(), QCryptographicHash::Sha256).toHex();
}

AttributeStreams::AttributeStreams(QString fallbackFolder) : fallbackFolder_(std::move(fallbackFolder))
{
    if (fallbackFolder_.isEmpty())
        fallbackFolder_ = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/streams";
}

QString AttributeStreams::fallbackFile(const QString& path, const QString& stream) const
{
    const std::optional<QByteArray> id = identityOf(nativepath::toBytes(path), false);
    if (!id)
        return {};
    return fallbackFolder_ + u'/' + fallbackName(*id, stream);
}

ReadResult AttributeStreams::read(const QString& path, const QString& stream) const
{
    ReadResult result;
    const QByteArray native = nativepath::toBytes(path);
    const QByteArray attr = attributeName(stream);
    bool attributeFailed = false;
    // In a run, one listing of the path's attributes answers for every
    // stream it lacks.
    if (const std::optional<int> absent = attributeAbsent(native, attr)) {
        attributeFailed = *absent != ENODATA;
        return fallbackRead(path, stream, result, attributeFailed);
    }
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::getxattr(native.constData(), attr.constData(), nullptr, 0);
        if (size < 0) {
            attributeFailed = errno != ENODATA;
            break;
        }
        QByteArray bytes(static_cast<qsizetype>(size), '\0');
        const ssize_t got = ::getxattr(native.constData(), attr.constData(), bytes.data(),
                                       static_cast<size_t>(bytes.size()));
        if (got < 0 && errno == ERANGE)
            continue; // grew between the two calls
        if (got < 0) {
            attributeFailed = true;
            break;
        }
        bytes.truncate(static_cast<qsizetype>(got));
        if (!bytes.isEmpty()) {
            result.status = ReadStatus::Ok;
            result.bytes = bytes;
            return result;
        }
        // An empty attribute: the value may sit in the fallback store.
        result.status = ReadStatus::Ok;
        break;
    }
    return fallbackRead(path, stream, result, attributeFailed);
}

std::optional<int> AttributeStreams::attributeAbsent(const QByteArray& native, const QByteArray& attr) const
{
    if (runDepth_ == 0)
        return std::nullopt;
    if (!listedPathValid_ || listedPath_ != native) {
        listedPathValid_ = false;
        listedPath_ = native;
        listedAttributes_.resize(4096);
        const ssize_t n = ::listxattr(native.constData(), listedAttributes_.data(), size_t(listedAttributes_.size()));
        if (n < 0 && errno == ERANGE)
            return std::nullopt; // a long list: each stream is asked for itself
        listError_ = n < 0 ? errno : 0;
        listedAttributes_.truncate(n < 0 ? 0 : qsizetype(n));
        listedPathValid_ = true;
    }
    if (listError_ != 0)
        return listError_;
    // The list holds the names one after the other, each ended by a NUL.
    for (qsizetype at = 0; at < listedAttributes_.size();) {
        const qsizetype end = listedAttributes_.indexOf('\0', at);
        const qsizetype stop = end < 0 ? listedAttributes_.size() : end;
        if (QByteArrayView(listedAttributes_.constData() + at, stop - at) == attr)
            return std::nullopt;
        at = stop + 1;
    }
    return ENODATA;
}

ReadResult AttributeStreams::fallbackRead(const QString& path, const QString& stream, ReadResult result,
                                          bool attributeFailed) const
{
    const auto notThere = [&] {
        if (attributeFailed && result.status != ReadStatus::Ok)
            result.status = ReadStatus::Failed;
        return result;
    };
    // No fallback store yet (the usual case): nothing to look up there.
    if (!fallbackMayExist(path, stream))
        return notThere();
    const QByteArray native = nativepath::toBytes(path);
    const std::optional<QByteArray> id = identityOf(native, false);
    if (!id)
        return notThere();
    const QString name = fallbackName(*id, stream);
    if (runDepth_ > 0 && !listedNames_.contains(name))
        return notThere();
    const QString fileName = fallbackFolder_ + u'/' + name;
    QFile file(fileName);
    if (!file.exists())
        return notThere();
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = ReadStatus::Failed;
        return result;
    }
    const QByteArray all = file.readAll();
    file.close();
    // The header must name this very file or folder, and the whole value must
    // follow it (a file cut short would give only the first rows); a file
    // that does not is no one's and goes.
    const std::optional<FallbackHeader> header = parseFallbackHeader(all);
    if (!header || header->identity != *id || !header->whole(all)) {
        QFile::remove(fileName);
        return notThere();
    }
    result.status = ReadStatus::Ok;
    result.bytes = all.sliced(header->valueStart);
    // Kept as used now, at the path it is at now (a folder renamed since).
    const QByteArray here = nativepath::toBytes(absolute(path));
    if (header->path != here)
        writeFallbackFile(fileName, *id, here, result.bytes);
    else
        ::utimensat(AT_FDCWD, QFile::encodeName(fileName).constData(), nullptr, 0);
    return result;
}

QString AttributeStreams::fallbackName(const QByteArray& identity, const QString& stream) const
{
    QByteArray key = identity;
    key.append('\0');
    key.append(stream.toUtf8());
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex());
}

bool AttributeStreams::fallbackMayExist(const QString&, const QString&) const
{
    if (runDepth_ == 0) {
        struct stat folder {};
        return ::stat(QFile::encodeName(fallbackFolder_).constData(), &folder) == 0;
    }
    if (!listed_) {
        listed_ = true;
        listedNames_.clear();
        struct stat folder {};
        folderExists_ = ::stat(QFile::encodeName(fallbackFolder_).constData(), &folder) == 0;
        if (folderExists_) {
            const QStringList names = QDir(fallbackFolder_).entryList(QDir::Files | QDir::Hidden | QDir::System);
            listedNames_ = QSet<QString>(names.begin(), names.end());
        }
    }
    return folderExists_ && !listedNames_.isEmpty();
}

void AttributeStreams::removeStaleFallbacks(const QString& keep) const
{
    struct Kept {
        QString file;
        qint64 size;
        qint64 used; // seconds since the epoch
        bool stale;
        bool mine = false; // the file just written
    };
    std::vector<Kept> kept;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QFileInfoList entries = QDir(fallbackFolder_).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString file = entry.absoluteFilePath();
        if (!keep.isEmpty() && entry.fileName() == QFileInfo(keep).fileName()) {
            // The file just written counts towards the size, and stays.
            kept.push_back({file, entry.size(), std::numeric_limits<qint64>::max(), false, true});
            continue;
        }
        const qint64 used = entry.lastModified().toSecsSinceEpoch();
        const bool old = now - used > limits_.staleAfterSeconds;
        if (!isFallbackName(entry.fileName())) {
            // A write that never finished.
            if (old)
                QFile::remove(file);
            continue;
        }
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const std::optional<FallbackHeader> header = parseFallbackHeader(in.read(kLongestHeader));
        in.close();
        // No header, none of this version, or a value cut short: no one's.
        if (!header || !header->valueLength || entry.size() - header->valueStart != *header->valueLength) {
            QFile::remove(file);
            continue;
        }
        // Live while its path still names the same file or folder.
        const bool stale = identityOf(header->path, false) != header->identity;
        if (stale && old) {
            QFile::remove(file);
            continue;
        }
        kept.push_back({file, entry.size(), used, stale, false});
    }
    qint64 total = 0;
    for (const Kept& k : kept)
        total += k.size;
    if (total <= limits_.maxBytes)
        return;
    // Those whose folder is not at its path first, then the least recently used.
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        if (a.stale != b.stale)
            return a.stale;
        return a.used < b.used;
    });
    for (const Kept& k : kept) {
        if (total <= limits_.maxBytes)
            break;
        if (!k.mine && QFile::remove(k.file))
            total -= k.size;
    }
}

void AttributeStreams::beginReads() const
{
    if (runDepth_++ == 0) {
        listed_ = false;
        listedPathValid_ = false;
    }
}

void AttributeStreams::endReads() const
{
    if (runDepth_ > 0 && --runDepth_ == 0) {
        listed_ = false;
        listedNames_.clear();
        listedPathValid_ = false;
    }
}

std::unique_ptr<StreamStore> AttributeStreams::copyForReader() const
{
    auto copy = std::make_unique<AttributeStreams>(fallbackFolder_);
    copy->setLimits(limits_);
    return copy;
}

WriteStatus AttributeStreams::write(const QString& path, const QString& stream, const QByteArray& bytes)
{
    // The fallback store and the attributes may change: looked at again at the next read.
    listed_ = false;
    listedPathValid_ = false;
    const QByteArray native = nativepath::toBytes(path);
    const QByteArray attr = attributeName(stream);
    const bool overLimit = limits_.largestAttribute >= 0 && bytes.size() > limits_.largestAttribute;
    if (!overLimit) {
        if (::setxattr(native.constData(), attr.constData(), bytes.constData(), static_cast<size_t>(bytes.size()),
                       0) == 0) {
            // No older value may shadow or outlive this one.
            if (const std::optional<QByteArray> id = identityOf(native, false))
                QFile::remove(fallbackFolder_ + u'/' + fallbackName(*id, stream));
            return WriteStatus::Written;
        }
        if (!tooLargeError(errno))
            return WriteStatus::Failed;
    }
    // Larger than the whole fallback store may hold: kept nowhere (it would
    // push out every other value and then itself), and no older value stays.
    if (qint64(bytes.size()) > limits_.maxBytes) {
        empty(path, stream);
        return WriteStatus::TooLarge;
    }
    // Too large for the attribute: the fallback store keeps it, and the
    // attribute is left empty so that it holds nothing stale.
    if (!QDir().mkpath(fallbackFolder_))
        return WriteStatus::Failed;
    const std::optional<QByteArray> id = identityOf(native, true);
    if (!id)
        return WriteStatus::Failed;
    const QString fallback = fallbackFolder_ + u'/' + fallbackName(*id, stream);
    if (!writeFallbackFile(fallback, *id, nativepath::toBytes(absolute(path)), bytes))
        return WriteStatus::Failed;
    if (::removexattr(native.constData(), attr.constData()) != 0 && errno != ENODATA) {
        QFile::remove(fallback);
        return WriteStatus::Failed;
    }
    removeStaleFallbacks(fallback);
    return WriteStatus::WrittenFallback;
}

bool AttributeStreams::empty(const QString& path, const QString& stream)
{
    listed_ = false;
    listedPathValid_ = false;
    bool ok = true;
    const QByteArray native = nativepath::toBytes(path);
    const QByteArray attr = attributeName(stream);
    const ssize_t size = ::getxattr(native.constData(), attr.constData(), nullptr, 0);
    if (size > 0 && ::setxattr(native.constData(), attr.constData(), "", 0, XATTR_REPLACE) != 0)
        ok = false;
    const std::optional<QByteArray> id = identityOf(native, false);
    if (!id)
        return ok;
    const QString fallback = fallbackFolder_ + u'/' + fallbackName(*id, stream);
    if (QFile::exists(fallback) && !QFile::remove(fallback))
        ok = writeFallbackFile(fallback, *id, nativepath::toBytes(absolute(path)), {}) && ok;
    return ok;
}

StreamStore& systemStreams()
{
    static AttributeStreams instance;
    return instance;
}

} // namespace namedstreams
