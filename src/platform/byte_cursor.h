// A read position over file bytes that cannot move or read past the end.
// Every length taken from a file is compared with what is left, never added
// to a position first. The metadata readers walk their records with it, and
// the compound file and property set code read their little-endian fields
// through it (peek...LE at an offset from the position, take...LE to move).
#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <optional>

class ByteCursor {
public:
    explicit ByteCursor(QByteArrayView data, qsizetype pos = 0)
        : data_(data), pos_(pos < 0 ? 0 : (pos > data.size() ? data.size() : pos)) {}

    qsizetype pos() const { return pos_; }
    qsizetype size() const { return data_.size(); }
    qsizetype remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ >= data_.size(); }
    QByteArrayView data() const { return data_; }

    // Moves to an absolute position; false (and no move) when it is outside.
    bool seek(qsizetype pos)
    {
        if (pos < 0 || pos > data_.size())
            return false;
        pos_ = pos;
        return true;
    }

    // Skips n bytes; false (and no move) when fewer are left.
    bool skip(qsizetype n)
    {
        if (n < 0 || n > remaining())
            return false;
        pos_ += n;
        return true;
    }

    std::optional<std::uint8_t> peekU8(qsizetype offset = 0) const
    {
        if (offset < 0 || offset >= remaining())
            return std::nullopt;
        return static_cast<std::uint8_t>(data_[pos_ + offset]);
    }

    std::optional<std::uint8_t> takeU8()
    {
        auto v = peekU8();
        if (v)
            ++pos_;
        return v;
    }

    std::optional<std::uint16_t> takeU16BE()
    {
        if (remaining() < 2)
            return std::nullopt;
        const auto v = static_cast<std::uint16_t>((byteAt(0) << 8) | byteAt(1));
        pos_ += 2;
        return v;
    }

    std::optional<std::uint16_t> takeU16LE()
    {
        if (remaining() < 2)
            return std::nullopt;
        const auto v = static_cast<std::uint16_t>(byteAt(0) | (byteAt(1) << 8));
        pos_ += 2;
        return v;
    }

    std::optional<std::uint32_t> takeU32BE()
    {
        if (remaining() < 4)
            return std::nullopt;
        const std::uint32_t v = (std::uint32_t(byteAt(0)) << 24) | (std::uint32_t(byteAt(1)) << 16)
                                | (std::uint32_t(byteAt(2)) << 8) | std::uint32_t(byteAt(3));
        pos_ += 4;
        return v;
    }

    std::optional<std::uint32_t> takeU32LE()
    {
        if (remaining() < 4)
            return std::nullopt;
        const std::uint32_t v = std::uint32_t(byteAt(0)) | (std::uint32_t(byteAt(1)) << 8)
                                | (std::uint32_t(byteAt(2)) << 16) | (std::uint32_t(byteAt(3)) << 24);
        pos_ += 4;
        return v;
    }

    // The next n bytes, or nothing (and no move) when fewer are left.
    std::optional<QByteArrayView> take(qsizetype n)
    {
        if (n < 0 || n > remaining())
            return std::nullopt;
        QByteArrayView v = data_.sliced(pos_, n);
        pos_ += n;
        return v;
    }

    // Position of the next occurrence of needle at or after the cursor, or -1.
    qsizetype find(QByteArrayView needle) const { return data_.indexOf(needle, pos_); }

    // Little-endian integers n bytes after the position, without moving;
    // nothing when they do not lie whole in the data.
    std::optional<std::uint16_t> peekU16LE(qsizetype offset = 0) const
    {
        if (!holds(offset, 2))
            return std::nullopt;
        return static_cast<std::uint16_t>(byteAt(offset) | (byteAt(offset + 1) << 8));
    }
    std::optional<std::uint32_t> peekU32LE(qsizetype offset = 0) const
    {
        if (!holds(offset, 4))
            return std::nullopt;
        return std::uint32_t(byteAt(offset)) | (std::uint32_t(byteAt(offset + 1)) << 8)
               | (std::uint32_t(byteAt(offset + 2)) << 16) | (std::uint32_t(byteAt(offset + 3)) << 24);
    }
    std::optional<std::uint64_t> peekU64LE(qsizetype offset = 0) const
    {
        if (!holds(offset, 8))
            return std::nullopt;
        const std::uint64_t low = *peekU32LE(offset);
        const std::uint64_t high = *peekU32LE(offset + 4);
        return low | (high << 32);
    }
    std::optional<std::uint64_t> takeU64LE()
    {
        auto v = peekU64LE();
        if (v)
            pos_ += 8;
        return v;
    }

private:
    // Whether n bytes from `offset` past the position lie in the data.
    bool holds(qsizetype offset, qsizetype n) const { return offset >= 0 && n <= remaining() && offset <= remaining() - n; }
    unsigned byteAt(qsizetype offset) const { return static_cast<unsigned char>(data_[pos_ + offset]); }

    QByteArrayView data_;
    qsizetype pos_ = 0;
};
