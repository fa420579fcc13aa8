// The layout of a compound file shared by its reading and its writing: the
// header's and the directory entries' field offsets, and little-endian fields
// read through the bounds-checked cursor. Only the compound-file units
// include it.
#pragma once

#include "platform/byte_cursor.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

namespace cfb::format {

inline constexpr int kHeaderDifatEntries = 109;
inline constexpr int kEntrySize = 128;

// Header field offsets (MS-CFB 2.2).
inline constexpr int kMajorVersion = 26;
inline constexpr int kByteOrder = 28;
inline constexpr int kSectorShift = 30;
inline constexpr int kMiniSectorShift = 32;
inline constexpr int kFatSectorCount = 44;
inline constexpr int kFirstDirectorySector = 48;
inline constexpr int kMiniStreamCutoff = 56;
inline constexpr int kFirstMiniFatSector = 60;
inline constexpr int kMiniFatSectorCount = 64;
inline constexpr int kFirstDifatSector = 68;
inline constexpr int kDifatSectorCount = 72;
inline constexpr int kHeaderDifat = 76;

// Directory entry field offsets (MS-CFB 2.6.1).
inline constexpr int kNameLength = 64;
inline constexpr int kObjectType = 66;
inline constexpr int kLeft = 68;
inline constexpr int kRight = 72;
inline constexpr int kChild = 76;
inline constexpr int kStartSector = 116;
inline constexpr int kStreamSize = 120;

// Little-endian fields of bytes read whole, read through the bounds-checked
// cursor. A field that does not lie whole in the bytes reads as all bits set
// (a free or end-of-chain mark, never a sector) and marks the reading short.
class Fields {
public:
    explicit Fields(QByteArrayView bytes) : c_(bytes) {}
    std::uint16_t u16(qsizetype at) { return got(c_.peekU16LE(at)); }
    std::uint32_t u32(qsizetype at) { return got(c_.peekU32LE(at)); }
    std::uint64_t u64(qsizetype at) { return got(c_.peekU64LE(at)); }
    std::uint8_t u8(qsizetype at) { return got(c_.peekU8(at)); }
    // Whether every field read so far lay in the bytes.
    bool whole() const { return whole_; }

private:
    template <typename T>
    T got(std::optional<T> v)
    {
        if (v)
            return *v;
        whole_ = false;
        return T(~T(0));
    }
    ByteCursor c_;
    bool whole_ = true;
};

inline bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

inline std::uint64_t divideUp(std::uint64_t a, std::uint64_t b)
{
    return (a + b - 1) / b;
}

} // namespace cfb::format
