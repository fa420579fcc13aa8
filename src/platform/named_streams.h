// Named streams of files and folders, kept as user extended attributes: the
// stream S of a path is its attribute "user.S". A stream name too long for an
// attribute name is replaced by a fixed-length hash of it. A value the file
// system refuses as too large is kept in a fallback store (a folder of the
// user's cache, one file per path and stream), which reads look at second.
#pragma once

#include <QByteArray>
#include <QString>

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
    Failed,          // nothing could be kept (read-only folder, no rights, ...)
};

// The attribute name that holds stream `stream` ("user." and the name, or a
// hash of it when the result would exceed 255 bytes).
QByteArray attributeName(const QString& stream);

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
};

// Extended attributes with the fallback store.
class AttributeStreams final : public StreamStore {
public:
    // `fallbackFolder` empty: QStandardPaths::CacheLocation + "/streams".
    explicit AttributeStreams(QString fallbackFolder = {});
    ReadResult read(const QString& path, const QString& stream) const override;
    WriteStatus write(const QString& path, const QString& stream, const QByteArray& bytes) override;
    bool empty(const QString& path, const QString& stream) override;

    // The fallback file of a path's stream (keyed by the absolute path and the name).
    QString fallbackFile(const QString& path, const QString& stream) const;

private:
    QString fallbackFolder_;
};

// The process-wide store over the real file system.
StreamStore& systemStreams();

} // namespace namedstreams
