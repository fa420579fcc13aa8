// The digest a document property save makes of bytes, to tell later whether
// they are still the same: a 64-bit value over bytes given in pieces of any
// size (four lanes of multiply-rotate rounds over 8-byte words, folded at the
// end), the same however the bytes were cut into pieces. It tells whether
// another program changed a file meanwhile, never a forgery. The records a
// save keeps of what it wrote (save_records.h) hold these values: the digest
// may not change while such records may be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace contentdigest {

class Digest {
public:
    Digest();
    // Adds the next `n` bytes.
    void add(const char* data, std::size_t n);
    // The digest of every byte added so far.
    std::uint64_t value() const;

private:
    void round(const char* block);

    std::uint64_t lanes_[4];
    std::uint64_t total_ = 0;
    char pending_[32] = {};
    std::size_t pendingSize_ = 0;
};

// The digest of `n` bytes in memory.
std::uint64_t of(const char* data, std::size_t n);

// The digest of `length` bytes at `offset` of the file open at `fd`, as of()
// gives it of the same bytes in memory; nothing when they cannot be read.
std::optional<std::uint64_t> ofRange(int fd, std::int64_t offset, std::int64_t length);

} // namespace contentdigest
