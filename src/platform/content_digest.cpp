/*
 * Computes a 64-bit digest of bytes that may be added in pieces. Digest::add collects bytes into a
 * 32-byte pending block and runs round on each full block, updating four lanes with one 8-byte
 * word each. value folds the byte count, the lanes and any leftover bytes through mix, and leaves
 * the state untouched. of hashes one buffer, and ofRange reads a file range in 1 MiB steps through
 * descriptorio::readAt.
 */
#include "platform/content_digest.h"

#include "platform/descriptor_io.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace contentdigest {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;

std::uint64_t rotl(std::uint64_t v, int r)
{
    return (v << r) | (v >> (64 - r));
}

std::uint64_t mix(std::uint64_t h)
{
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime1;
    return h ^ (h >> 32);
}

} // namespace

// Each lane starts from a different seed, so equal words in different lanes give different
// results.
Digest::Digest() : lanes_{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1} {}

void Digest::add(const char* data, std::size_t n)
{
    while (n > 0) {
        // Fill pending first. For example, with 10 bytes held and 100 added, 22 complete a block,
        // two 32-byte rounds read straight from the caller, and the last 14 are held.
        const std::size_t take = std::min(n, sizeof pending_ - pendingSize_);
        std::memcpy(pending_ + pendingSize_, data, take);
        pendingSize_ += take;
        data += take;
        n -= take;
        if (pendingSize_ == sizeof pending_) {
            round(pending_);
            pendingSize_ = 0;
        }
        // Whole blocks straight from the caller's bytes.
        while (pendingSize_ == 0 && n >= sizeof pending_) {
            round(data);
            data += sizeof pending_;
            n -= sizeof pending_;
        }
    }
}

std::uint64_t Digest::value() const
{
    // total_ counts only whole blocks, so adding pendingSize_ gives the full byte count and inputs
    // of different lengths start differently.
    std::uint64_t h = total_ + std::uint64_t(pendingSize_);
    for (std::uint64_t lane : lanes_)
        h = mix(h ^ lane);
    for (std::size_t i = 0; i < pendingSize_; ++i)
        h = mix(h ^ (std::uint64_t(std::uint8_t(pending_[i])) << (8 * (i % 8))));
    return mix(h);
}

void Digest::round(const char* block)
{
    for (int i = 0; i < 4; ++i) {
        std::uint64_t word;
        std::memcpy(&word, block + 8 * i, 8);
        lanes_[i] = rotl(lanes_[i] + word * kPrime2, 31) * kPrime1;
    }
    // Only whole blocks reach round, so total_ grows in steps of 32.
    total_ += sizeof pending_;
}

std::uint64_t of(const char* data, std::size_t n)
{
    Digest d;
    d.add(data, n);
    return d.value();
}

std::optional<std::uint64_t> ofRange(int fd, std::int64_t offset, std::int64_t length)
{
    constexpr std::int64_t kBlock = std::int64_t(1) << 20;
    // The buffer never exceeds one step, and any failed read ends with no value.
    std::vector<char> buffer(std::size_t(std::min(length, kBlock)));
    Digest d;
    for (std::int64_t at = 0; at < length; at += kBlock) {
        const std::int64_t n = std::min(kBlock, length - at);
        if (!descriptorio::readAt(fd, buffer.data(), n, offset + at))
            return std::nullopt;
        d.add(buffer.data(), std::size_t(n));
    }
    return d.value();
}

} // namespace contentdigest
