// Named streams of files and folders, kept as user extended attributes: the
// stream S of a path is its attribute "user.S". A stream name too long for an
// attribute name is replaced by a fixed-length hash of it. A value the file
// system refuses as too large is kept in a fallback store (a folder of the
// user's cache, one file per file or folder and stream), which reads look at
// second. A fallback file belongs to the file or folder itself, not to its
// path: it is found by the identity of what the path names (device, inode,
// birth time and a random mark kept in the attribute "user.vardolin.identity"),
// so a folder renamed keeps it and another folder later made at the same path
// never sees it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace namedstreams {

enum class ReadStatus {
    Ok,      // the stream exists; `bytes` holds it (possibly empty)
    Missing, // neither an attribute nor a fallback file
    Failed,  // the stream exists but could not be read, or the file system keeps no attributes
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    QByteArray bytes;
};

enum class WriteStatus {
    Written,         // kept as the attribute
    WrittenFallback, // too large for the file system: kept in the fallback store
    TooLarge,        // larger than the whole fallback store may hold: not kept, the stream left empty
    Failed,          // nothing could be kept (read-only folder, no rights, ...)
};

// The attribute name that holds stream `stream` ("user." and the name, or a
// hash of it when the result would exceed 255 bytes).
QByteArray attributeName(const QString& stream);

// The header of a fallback file: the identity of the file or folder the value
// belongs to, the path where it was last seen and the value's length; the
// value follows it. A file whose header gives no length (written by an
// earlier version) or whose value is not that long (cut short) is no value.
struct FallbackHeader {
    QByteArray identity;
    QByteArray path; // native bytes
    qsizetype valueStart = 0;
    std::optional<qint64> valueLength; // none in a header of an earlier version
    // Whether `bytes`, the whole file, hold the whole value.
    bool whole(QByteArrayView bytes) const
    {
        return valueLength && bytes.size() - valueStart == *valueLength;
    }
};
// Nothing when the bytes do not begin with a whole header.
std::optional<FallbackHeader> parseFallbackHeader(QByteArrayView bytes);

// What the scan, the cache and the comments column ask of streams; tests give a fake.
class StreamStore {
public:
    virtual ~StreamStore() = default;
    virtual ReadResult read(const QString& path, const QString& stream) const = 0;
    // Replaces the whole stream.
    virtual WriteStatus write(const QString& path, const QString& stream, const QByteArray& bytes) = 0;
    // Leaves the stream empty, when it exists (attribute and fallback alike).
    // Returns false when an existing stream could not be emptied.
    virtual bool empty(const QString& path, const QString& stream) = 0;

    // A run of many reads (a folder tree's export) begins or ends; runs may
    // nest. A store may take a look at what it keeps once for the whole run.
    virtual void beginReads() const {}
    virtual void endReads() const {}

    // A store of the same streams that another thread may read from while
    // this one is used; none when the store cannot be shared that way.
    virtual std::unique_ptr<StreamStore> copyForReader() const { return nullptr; }
};

// Holds a run of reads open for its lifetime.
class ReadRun {
public:
    explicit ReadRun(const StreamStore* store) : store_(store)
    {
        if (store_ != nullptr)
            store_->beginReads();
    }
    ~ReadRun()
    {
        if (store_ != nullptr)
            store_->endReads();
    }
    ReadRun(const ReadRun&) = delete;
    ReadRun& operator=(const ReadRun&) = delete;

private:
    const StreamStore* store_;
};

// Extended attributes with the fallback store.
class AttributeStreams final : public StreamStore {
public:
    // `fallbackFolder` empty: QStandardPaths::CacheLocation + "/streams".
    explicit AttributeStreams(QString fallbackFolder = {});
    ReadResult read(const QString& path, const QString& stream) const override;
    WriteStatus write(const QString& path, const QString& stream, const QByteArray& bytes) override;
    bool empty(const QString& path, const QString& stream) override;
    // During a run the fallback store is listed once, at its first read,
    // instead of being looked for at every read (a write of this object has
    // it listed again).
    void beginReads() const override;
    void endReads() const override;
    std::unique_ptr<StreamStore> copyForReader() const override;

    // The fallback file of a path's stream, keyed by the identity of what the
    // path names and the stream's name; empty when the path names nothing.
    QString fallbackFile(const QString& path, const QString& stream) const;

    // Limits of the fallback store. Files whose file or folder is no longer
    // at the path it had when last written or read are removed once unused for
    // `staleAfterSeconds`; past `maxBytes` the least recently used go first.
    // A value larger than `maxBytes` is not kept at all (WriteStatus::TooLarge).
    // `largestAttribute` (tests): values larger are kept in the fallback store
    // as if the file system refused them; negative: no such limit.
    struct Limits {
        qint64 maxBytes = qint64(256) * 1024 * 1024;
        qint64 staleAfterSeconds = qint64(7) * 24 * 3600;
        qsizetype largestAttribute = -1;
    };
    void setLimits(const Limits& limits) { limits_ = limits; }
    // Applies the limits to the fallback store now (a write of a fallback
    // file does so too, never removing the file it has just written: `keep`).
    void removeStaleFallbacks(const QString& keep = {}) const;

private:
    // Whether the fallback store may hold anything: outside a run whether
    // its folder exists, in one whether the folder's listing is not empty.
    bool fallbackMayExist(const QString& path, const QString& stream) const;
    QString fallbackName(const QByteArray& identity, const QString& stream) const;
    // In a run, the error a read of the attribute would give when the
    // path's attribute list lacks it (ENODATA, or the listing's own error);
    // nothing when it must be read.
    std::optional<int> attributeAbsent(const QByteArray& native, const QByteArray& attr) const;
    ReadResult fallbackRead(const QString& path, const QString& stream, ReadResult result,
                            bool attributeFailed) const;

    QString fallbackFolder_;
    Limits limits_;
    mutable int runDepth_ = 0;
    mutable bool listed_ = false;
    mutable bool folderExists_ = false;
    mutable QSet<QString> listedNames_;
    // The attribute names of the path read last in a run.
    mutable bool listedPathValid_ = false;
    mutable QByteArray listedPath_;
    mutable QByteArray listedAttributes_;
    mutable int listError_ = 0;
};

// The process-wide store over the real file system.
StreamStore& systemStreams();

} // namespace namedstreams
