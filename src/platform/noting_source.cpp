/*
 * Passes each read to the wrapped source and records the offset, byte count and digest only when
 * bytes came.
 */
#include "platform/noting_source.h"

#include "platform/content_digest.h"

#include <cstddef>

std::int64_t NotingSource::readAt(std::int64_t offset, char* into, std::int64_t n)
{
    const std::int64_t got = inner_->readAt(offset, into, n);
    if (got > 0)
        reads_.push_back(Read{offset, got, contentdigest::of(into, std::size_t(got))});
    return got;
}
