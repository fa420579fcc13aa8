// What decides the fate of a file that a document property save, killed
// while it ran (kill -9, a crash, a power cut), left at its temporary name
// beside the document, and the records that decision reads.
//
// The contract: such a file goes only when its bytes show that it holds
// nothing the document does not; anything else keeps it (under a name a user
// sees, by the save that settles it). It is told from the bytes alone, never
// from times, which a copy, a restore or a save resets:
// - every byte is the document's, at the same place (the same file, or a
//   copy of it cut short), and the file no longer than the document;
// - or, with the record the killed save kept of it (save_records.h), every
//   byte is the document's, or, within a piece the save recorded, what that
//   save put there (or found there): a piece is taken only whole and with
//   the digest recorded, else it too must be the document's; and past the
//   document's end the file holds zeros where no piece lies (a hole the save
//   left in its new version), within the record's limit.
// Another program's write anywhere (inside a piece the save rewrote
// included), or a document changed since, keeps it. A record that cannot be
// written or read is no record: the file then goes only on its bytes
// matching the document's.
//
// A save keeps its records from just before it writes its new streams until
// it ends, when they go; a save killed in between leaves them to the next.
#pragma once

#include "platform/compound_file.h"
#include "platform/save_records.h"

#include <cstdint>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace leftovers {

// Whether the file open at `left`, which a save of the document open at
// `document` killed while it ran left at its temporary name, holds nothing
// the document does not, so that it can go; `record` is what that save kept
// of the file, when it kept anything.
bool holdsNothingNew(int left, int document, const std::optional<saverecords::Record>& record);

// The records of what one save writes beside its document: kept by keep(),
// removed when the object goes (the save ended, whichever way), read and
// forgotten for the leftovers of earlier saves.
class Records {
public:
    Records() = default;
    ~Records();
    Records(const Records&) = delete;
    Records& operator=(const Records&) = delete;

    // The record of a file left at a temporary name, when there is one.
    std::optional<saverecords::Record> of(const struct stat& left) const { return records_.read(left); }
    void forget(const struct stat& left) const { records_.remove(left); }

    // Keeps, before `changes` are written over `temp` (the copy of the
    // original `original`, `size` bytes, which becomes `newSize` bytes), what
    // each file may hold where they differ: the new file what the save
    // writes there, the original what it holds there (and past the new
    // file's end, when it is the longer). Nothing is kept where a record
    // cannot be written: what a killed save leaves then goes only when its
    // bytes are the document's.
    void keep(int temp, const struct stat& original, const std::vector<cfb::CompoundFile::Change>& changes,
              std::int64_t size, std::int64_t newSize);

private:
    saverecords::SaveRecords records_;
    std::vector<struct stat> kept_;
};

} // namespace leftovers
