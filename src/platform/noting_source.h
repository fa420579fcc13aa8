// A byte source that notes every range read through it with the digest
// (content_digest.h) of what came, so that what the open of a file read can
// be checked later against a copy of that file: the copy must give the same
// digest at every noted range. It reads nothing itself and changes nothing of
// what the source it wraps gives.
#pragma once

#include "platform/byte_source.h"

#include <cstdint>
#include <memory>
#include <vector>

class NotingSource final : public ByteSource {
public:
    struct Read {
        std::int64_t offset;
        std::int64_t length;
        std::uint64_t digest;
    };
    explicit NotingSource(std::shared_ptr<ByteSource> inner) : inner_(std::move(inner)) {}
    std::int64_t size() const override { return inner_->size(); }
    std::int64_t readAt(std::int64_t offset, char* into, std::int64_t n) override;
    bool readShort() const override { return inner_->readShort(); }
    // Every range read, in the order read.
    const std::vector<Read>& reads() const { return reads_; }

private:
    std::shared_ptr<ByteSource> inner_;
    std::vector<Read> reads_;
};
