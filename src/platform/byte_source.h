// Random-access bytes for the metadata readers and the compound file reader:
// a regular file read piece by piece as they ask, or bytes already in memory
// (tests, fuzzers). No reader needs the whole file at once, so memory does
// not grow with the file's size, and a file of any size is read.
#pragma once

#include "platform/file_loader.h"

#include <QByteArray>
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
// the caller), whatever its size. Reads go to the file at each call (pread:
// a file cut meanwhile gives a short read, never a crash); nothing of it is
// kept here unless keepHead() asks for its first bytes.
class FileByteSource final : public ByteSource {
public:
    FileByteSource() = default;
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    // Opens `path`: Ok when it can be read, ShortRead when it is already
    // shorter than its size says (its readable bytes are still offered),
    // otherwise why it cannot be read (nothing is then open).
    fileloader::LoadStatus open(const QString& path);
    // Takes over the descriptor of a regular file opened for reading (it is
    // closed with this source) and its size as the file system gave it.
    void adopt(int fd, std::int64_t size);
    // The first n bytes are read in one call at the first read and kept:
    // callers that read many small pieces near the start (a compound file's
    // header, tables and property streams) then ask the system once.
    void keepHead(qsizetype n) { headWanted_ = n; }
    bool isOpen() const { return fd_ >= 0; }
    void close();

    std::int64_t size() const override { return size_; }
    std::int64_t readAt(std::int64_t offset, char* into, std::int64_t n) override;
    bool readShort() const override { return short_; }

private:
    std::int64_t readFromFile(std::int64_t offset, char* into, std::int64_t n);

    int fd_ = -1;
    std::int64_t size_ = 0;
    bool short_ = false;
    qsizetype headWanted_ = 0;
    bool headRead_ = false;
    QByteArray head_;
};
