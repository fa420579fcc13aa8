// Byte sources for tests: bytes in memory that record the reads asked of them,
// that arrive cut short, or a large file made on demand.
#pragma once

#include "platform/byte_source.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// The bytes of a file read on demand, keeping every read it is asked for.
class RecordingSource final : public ByteSource {
public:
    explicit RecordingSource(QByteArray bytes) : bytes_(std::move(bytes)) {}
    std::int64_t size() const override { return bytes_.size(); }
    std::int64_t readAt(std::int64_t offset, char* out, std::int64_t length) override
    {
        reads.push_back({offset, length});
        if (offset < 0 || length < 0 || offset > size() || length > size() - offset)
            return 0;
        std::memcpy(out, bytes_.constData() + offset, size_t(length));
        return length;
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> reads;

private:
    QByteArray bytes_;
};

// Bytes in memory that claim a larger size, as a file cut short while it is
// read: a read past `arrived` comes short, and the data then end there.
class CutShortSource final : public ByteSource {
public:
    CutShortSource(QByteArrayView bytes, qsizetype arrived) : bytes_(bytes), arrived_(arrived) {}
    std::int64_t size() const override { return size_; }
    std::int64_t readAt(std::int64_t offset, char* into, std::int64_t n) override
    {
        if (offset < 0 || n <= 0 || offset >= size_)
            return 0;
        const std::int64_t want = std::min<std::int64_t>(n, size_ - offset);
        const std::int64_t got = std::clamp<std::int64_t>(arrived_ - offset, 0, want);
        std::memcpy(into, bytes_.data() + offset, size_t(got));
        if (got < want) {
            short_ = true;
            size_ = arrived_;
        }
        return got;
    }
    bool readShort() const override { return short_; }

private:
    QByteArrayView bytes_;
    std::int64_t arrived_;
    std::int64_t size_ = bytes_.size();
    bool short_ = false;
};

// A file of `size` bytes made on demand: `head` at the start, `tail` at the
// end, zeros between. Counts the bytes it gives and the largest read.
class SparseSource final : public ByteSource {
public:
    SparseSource(QByteArray head, QByteArray tail, std::int64_t size)
        : head_(std::move(head)), tail_(std::move(tail)), size_(size) {}
    std::int64_t size() const override { return size_; }
    std::int64_t readAt(std::int64_t offset, char* into, std::int64_t n) override
    {
        if (offset < 0 || n <= 0 || offset >= size_)
            return 0;
        n = std::min(n, size_ - offset);
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t at = offset + i;
            const std::int64_t fromTail = at - (size_ - tail_.size());
            into[i] = at < head_.size() ? head_[qsizetype(at)] : fromTail >= 0 ? tail_[qsizetype(fromTail)] : char(0);
        }
        given += n;
        largest = std::max(largest, n);
        return n;
    }
    std::int64_t given = 0;
    std::int64_t largest = 0;

private:
    QByteArray head_;
    QByteArray tail_;
    std::int64_t size_;
};
