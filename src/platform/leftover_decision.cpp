/*
 * Decides whether a file left by a save holds nothing beyond the document and what that save
 * recorded, and records what a save writes. holdsNothingNew walks the record's pieces in order and
 * checks the gaps between them against the document with sameAsDocument. It accepts each piece
 * when its digest matches what was written or when its bytes equal the document's. Records::keep
 * stores one record for the temporary file and one for the original, and the destructor removes
 * those it stored.
 */
#include "platform/leftover_decision.h"

#include "platform/content_digest.h"
#include "platform/descriptor_io.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace leftovers {

namespace {

// Whether the bytes of `left` from `from` to `to` are the document's: those
// it has at the same places, and zeros past its end (a hole a save left in
// its new version, which holds nothing).
bool sameAsDocument(int left, int document, std::int64_t documentSize, std::int64_t from, std::int64_t to)
{
    // Ranges are compared in blocks of 1 MiB so the buffers stay bounded; the buffers shrink to
    // the range when it is smaller, and to nothing when it is empty or reversed.
    constexpr std::int64_t kBlock = std::int64_t(1) << 20;
    std::vector<char> one(std::size_t(std::min(std::max<std::int64_t>(to - from, 0), kBlock)));
    std::vector<char> two(one.size());
    for (std::int64_t at = from; at < to; at += kBlock) {
        const std::int64_t n = std::min(kBlock, to - at);
        if (!descriptorio::readAt(left, one.data(), n, at))
            return false;
        // The part of the block before the document's end: with documentSize 100, at 64 and n 64,
        // 36 bytes are compared with the document and the last 28 must be zeros.
        const std::int64_t inDocument = std::clamp<std::int64_t>(documentSize - at, 0, n);
        if (inDocument > 0
            && (!descriptorio::readAt(document, two.data(), inDocument, at)
                || std::memcmp(one.data(), two.data(), std::size_t(inDocument)) != 0))
            return false;
        if (std::any_of(one.begin() + inDocument, one.begin() + n, [](char c) { return c != 0; }))
            return false;
    }
    return true;
}

} // namespace

bool holdsNothingNew(int left, int document, const std::optional<saverecords::Record>& record)
{
    struct stat l {};
    struct stat d {};
    if (::fstat(left, &l) != 0 || ::fstat(document, &d) != 0)
        return false;
    const std::int64_t leftSize = std::int64_t(l.st_size);
    const std::int64_t documentSize = std::int64_t(d.st_size);
    // A leftover longer than both the document and the record's limit holds bytes nothing accounts
    // for.
    if (leftSize > std::max(documentSize, record ? record->limit : 0))
        return false;
    std::int64_t at = 0;
    if (record) {
        for (const saverecords::Piece& p : record->pieces) {
            // The first piece that starts at or past the leftover's end ends the walk; the tail
            // check below covers the rest.
            if (p.offset >= leftSize)
                break;
            if (!sameAsDocument(left, document, documentSize, at, p.offset))
                return false;
            const std::int64_t end = std::min(p.offset + p.length, leftSize);
            // A piece cut short by the leftover's end cannot match its digest, so it must equal
            // the document instead.
            const bool written =
                end == p.offset + p.length && contentdigest::ofRange(left, p.offset, p.length) == p.digest;
            if (!written && !sameAsDocument(left, document, documentSize, p.offset, end))
                return false;
            at = end;
        }
    }
    return sameAsDocument(left, document, documentSize, at, leftSize);
}

Records::~Records()
{
    // Only the records this object wrote are removed, leaving any others in place.
    for (const struct stat& st : kept_)
        records_.remove(st);
}

void Records::keep(int temp, const struct stat& original, const std::vector<cfb::CompoundFile::Change>& changes,
                   std::int64_t size, std::int64_t newSize)
{
    struct stat made {};
    if (::fstat(temp, &made) != 0)
        return;
    // The record for the temporary file reaches the larger of the two sizes, and the one for the
    // original reaches its old size.
    saverecords::Record written{std::max(size, newSize), {}};
    saverecords::Record displaced{size, {}};
    const std::int64_t common = std::min(size, newSize);
    for (const cfb::CompoundFile::Change& c : changes) {
        const std::int64_t at = std::int64_t(c.offset);
        written.pieces.push_back(
            {at, c.bytes.size(), contentdigest::of(c.bytes.constData(), std::size_t(c.bytes.size()))});
        // Only the old bytes inside both sizes are recorded here: with size 100, newSize 80 and a
        // change at 70 with 20 bytes before it, n is 10.
        const std::int64_t n = std::min<std::int64_t>(c.before.size(), common - at);
        if (n > 0)
            displaced.pieces.push_back({at, n, contentdigest::of(c.before.constData(), std::size_t(n))});
    }
    if (newSize < size) {
        // When the file shrinks, the bytes of temp from newSize to size are recorded as one piece;
        // if that digest cannot be taken, neither record is written.
        const std::optional<std::uint64_t> tail = contentdigest::ofRange(temp, newSize, size - newSize);
        if (!tail)
            return;
        displaced.pieces.push_back({newSize, size - newSize, *tail});
    }
    // Each record is listed for removal only when its write succeeded.
    if (records_.write(made, written))
        kept_.push_back(made);
    if (records_.write(original, displaced))
        kept_.push_back(original);
}

} // namespace leftovers
