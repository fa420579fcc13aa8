#include "platform/named_streams.h"
#include "platform/native_path.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>
#include <sys/xattr.h>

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
    QByteArray key = absolute(path).toUtf8();
    key.append('\0');
    key.append(stream.toUtf8());
    return fallbackFolder_ + u'/' +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex());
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
    // No fallback store yet (the usual case): nothing to look up there.
    if (!fallbackMayExist(path, stream)) {
        if (attributeFailed && result.status != ReadStatus::Ok)
            result.status = ReadStatus::Failed;
        return result;
    }
    QFile file(fallbackFile(path, stream));
    if (file.exists()) {
        if (file.open(QIODevice::ReadOnly)) {
            result.status = ReadStatus::Ok;
            result.bytes = file.readAll();
            return result;
        }
        result.status = ReadStatus::Failed;
        return result;
    }
    if (attributeFailed && result.status != ReadStatus::Ok)
        result.status = ReadStatus::Failed;
    return result;
}

QString AttributeStreams::fallbackName(const QString& path, const QString& stream) const
{
    return fallbackFile(path, stream).mid(fallbackFolder_.size() + 1);
}

bool AttributeStreams::fallbackMayExist(const QString& path, const QString& stream) const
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
    return folderExists_ && listedNames_.contains(fallbackName(path, stream));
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
    return std::make_unique<AttributeStreams>(fallbackFolder_);
}

WriteStatus AttributeStreams::write(const QString& path, const QString& stream, const QByteArray& bytes)
{
    // The fallback store and the attributes may change: looked at again at the next read.
    listed_ = false;
    listedPathValid_ = false;
    const QByteArray native = nativepath::toBytes(path);
    const QByteArray attr = attributeName(stream);
    const QString fallback = fallbackFile(path, stream);
    if (::setxattr(native.constData(), attr.constData(), bytes.constData(),
                   static_cast<size_t>(bytes.size()), 0) == 0) {
        QFile::remove(fallback); // no older value may shadow or outlive this one
        return WriteStatus::Written;
    }
    if (!tooLargeError(errno))
        return WriteStatus::Failed;
    // Too large for the attribute: the fallback store keeps it, and the
    // attribute is left empty so that it holds nothing stale.
    if (!QDir().mkpath(fallbackFolder_))
        return WriteStatus::Failed;
    QSaveFile file(fallback);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return WriteStatus::Failed;
    if (::removexattr(native.constData(), attr.constData()) != 0 && errno != ENODATA) {
        QFile::remove(fallback);
        return WriteStatus::Failed;
    }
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
    const QString fallback = fallbackFile(path, stream);
    if (QFile::exists(fallback) && !QFile::remove(fallback)) {
        QFile file(fallback);
        ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && ok;
    }
    return ok;
}

StreamStore& systemStreams()
{
    static AttributeStreams instance;
    return instance;
}

} // namespace namedstreams
