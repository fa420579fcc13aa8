// What a document property save wrote into a file beside its document, kept
// outside the document's folder (in the per-user cache folder), so that the
// next save of the document can tell, from the bytes of what a killed save
// left, that it holds nothing the document lacks: the places where such a
// file may differ from the document and a digest of the bytes the save put
// there (or, for the original it displaced, of the bytes that were there).
//
// A record is keyed by the file's device and inode, never by its name nor
// its times: a copy of the folder (cp -a, a restore) gives its files other
// inodes and finds no record, so that a copied leftover passes only on its
// bytes matching the document's. A record that cannot be written or read is
// no record: the leftover is then kept, never taken for nothing. So is one
// that anyone but the user could have written: records are kept and read
// only in a folder of the user's own that no one else may write in, each
// owned by the user and writable by no one else.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace saverecords {

// Bytes at `offset`, `length` long, whose digest (the save's own) is `digest`.
struct Piece {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    std::uint64_t digest = 0;
    bool operator==(const Piece&) const = default;
};

// Where the file may differ from its document: within `pieces` (in file
// order, not overlapping), and up to `limit` bytes long.
struct Record {
    std::int64_t limit = 0;
    std::vector<Piece> pieces;
};

// A record as it is kept, and back: nothing when the bytes are not a whole
// and sound record (its pieces in order, not overlapping, within its limit).
QByteArray serialize(const Record& record);
std::optional<Record> parse(QByteArrayView bytes);

class SaveRecords {
public:
    // `folder` empty: "saves" in the per-user cache folder (userCacheFolder(),
    // found without HOME too).
    explicit SaveRecords(QString folder = {});

    // Keeps `record` for the file `file` describes (its st_dev and st_ino);
    // false when it could not be kept. Records older than a month (of saves
    // whose leftovers nobody settled) go meanwhile.
    bool write(const struct stat& file, const Record& record) const;
    // The record of that file, when there is a sound one.
    std::optional<Record> read(const struct stat& file) const;
    // Forgets the record of that file.
    void remove(const struct stat& file) const;

    QString folder() const { return folder_; }

private:
    QString folder_;
};

} // namespace saverecords
