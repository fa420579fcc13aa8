// Random-access bytes for the metadata readers: a regular file read piece by
// piece as a reader asks, or bytes already in memory (tests, fuzzers). A
// reader never needs the whole file at once, so memory does not grow with
// the file's size.
#pragma once

#include "platform/file_loader.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // The number of bytes the source holds, as far as it knows: a file's
    // size, lowered to the bytes that could be read once a read came short.
    virtual std::int64_t size() const = 0;

    // Copies up to n bytes from `offset` into `into`; returns how many came.
    // Fewer than asked inside size() is a short read: size() then ends
    // where the bytes stopped.
    virtual std::int64_t readAt(std::int64_t offset, char* into, std::int64_t n) = 0;

    // The whole content when it already lies in memory, so that a reader
    // can look at it in place; empty otherwise.
    virtual QByteArrayView inMemory() const { return {}; }

    // Whether a read came short (or the file was found shorter than its
    // size when it was opened).
    virtual bool readShort() const { return false; }
};

// Bytes in memory, owned by the caller.
class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(QByteArrayView bytes) : bytes_(bytes) {}
    std::int64_t size() const override { return bytes_.size(); }
    std::int64_t readAt(std::int64_t offset, char* into, std::int64_t n) override;
    QByteArrayView inMemory() const override { return bytes_; }

private:
    QByteArrayView bytes_;
};

// A regular file, opened without blocking (a FIFO or a device never hangs
// the caller) and only when its size is within a cap. Reads go to the file
// at each call; nothing of it is kept here.
class FileByteSource final : public ByteSource {
public:
    FileByteSource() = default;
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    // Opens `path`: Ok when it can be read, ShortRead when it is already
    // shorter than its size says (its readable bytes are still offered),
    // otherwise why it cannot be read (nothing is then open).
    fileloader::LoadStatus open(const QString& path, std::int64_t sizeCap = fileloader::kDefaultSizeCap);
    bool isOpen() const { return fd_ >= 0; }
    void close();

    std::int64_t size() const override { return size_; }
    std::int64_t readAt(std::int64_t offset, char* into, std::int64_t n) override;
    bool readShort() const override { return short_; }

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
    bool short_ = false;
};
