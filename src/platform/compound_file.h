// Compound files (MS-CFB): the header, the allocation tables (FAT, DIFAT,
// mini FAT), the directory, stream reads, and in-place replacement of a
// stream's content, in a copy of the file's bytes or over the file itself.
//
// A file that is only read is read through a byte source, piece by piece: its
// header, the allocation-table sectors a chain needs (the whole table when it
// is small), the directory and the streams asked for, so a file of any size
// costs only what those hold. A file to be written works on its bytes in
// memory, or over a byte source: its allocation tables are then held whole
// and each sector a write changes is kept apart from the source, so that the
// changes can be laid over a copy of the file. A malformed file (a sector chain that
// loops or leaves the file, a count larger than the file could hold, a
// truncated sector) makes parse() or readStream() fail with a message; no
// walk takes more steps than the file has sectors.
#pragma once

#include "platform/byte_source.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace cfb {

inline constexpr std::uint32_t MAXREGSECT = 0xFFFFFFFA;
inline constexpr std::uint32_t DIFSECT = 0xFFFFFFFC;
inline constexpr std::uint32_t FATSECT = 0xFFFFFFFD;
inline constexpr std::uint32_t ENDOFCHAIN = 0xFFFFFFFE;
inline constexpr std::uint32_t FREESECT = 0xFFFFFFFF;
inline constexpr std::uint32_t NOSTREAM = 0xFFFFFFFF;

// Whether `firstBytes` begin with the compound-file signature: a file that
// does not is of another kind, one that does but fails parse() is damaged.
bool hasSignature(QByteArrayView firstBytes);

enum class EntryType : std::uint8_t { Unused = 0, Storage = 1, Stream = 2, Root = 5 };

struct DirectoryEntry {
    QString name;
    EntryType type = EntryType::Unused;
    std::uint32_t left = NOSTREAM;
    std::uint32_t right = NOSTREAM;
    std::uint32_t child = NOSTREAM;
    std::uint32_t start = ENDOFCHAIN;
    std::uint64_t size = 0;
    QByteArray raw; // the 128 bytes as stored
};

class CompoundFile {
public:
    // Reads the container structure of `bytes`; std::nullopt (and *error) when
    // it is not a compound file or is malformed.
    static std::optional<CompoundFile> parse(const QByteArray& bytes, QString* error = nullptr);
    // The same over bytes read on demand; such a file cannot be written.
    static std::optional<CompoundFile> parse(std::shared_ptr<ByteSource> source, QString* error = nullptr);
    // Over bytes read on demand, to be written: writeStream() changes no byte
    // of the source; changes() gives what it wrote.
    static std::optional<CompoundFile> parseForWriting(std::shared_ptr<ByteSource> source,
                                                       QString* error = nullptr);

    // The file's bytes, with every writeStream() applied (empty when the
    // file is read through a ByteSource).
    const QByteArray& bytes() const { return data_; }
    std::uint32_t sectorSize() const { return sectorSize_; }
    // The file's size, with every writeStream() applied.
    std::uint64_t size() const { return fileSize(); }
    std::uint32_t miniStreamCutoff() const { return cutoff_; }
    const QList<DirectoryEntry>& entries() const { return entries_; }

    // Index of the stream or storage `name` among the children of the root
    // storage (names compared as MS-CFB does: upper-cased, length first);
    // -1 when there is none.
    int findInRoot(const QString& name) const;

    // Content of the stream at directory index `index`.
    std::optional<QByteArray> readStream(int index, QString* error = nullptr) const;

    // A piece of the file: `length` bytes at `offset`.
    struct Piece {
        std::uint64_t offset;
        std::uint64_t length;
        friend bool operator==(const Piece&, const Piece&) = default;
    };
    // Where the content of stream `index` lies in the file, in order.
    std::optional<std::vector<Piece>> streamPieces(int index, QString* error = nullptr) const;

    // A sector-sized block of a file written over a byte source that differs
    // from the source (or lies past its end): where it starts, its bytes now
    // (cut at the file's end) and as the source held them.
    struct Change {
        std::uint64_t offset;
        QByteArray bytes;
        QByteArray before;
    };
    // The blocks written, in file order; the file is size() bytes long.
    std::vector<Change> changes() const;

    // Replaces the content of stream `index`: the stream keeps its chain
    // where it can, takes free sectors or grows the file when it needs more
    // (bytes another program appended after the file's last sector are not
    // free: they stay where they are, and new sectors go after them),
    // frees (and zeroes) what it no longer needs, and moves between the mini
    // stream and regular sectors when its size crosses the cut-off. Only the
    // stream's sectors, the allocation tables it touches, the root entry's
    // mini stream and the entry's start and size change.
    bool writeStream(int index, const QByteArray& content, QString* error = nullptr);

private:
    CompoundFile() = default;

    bool load(QString* error);
    bool checkConsistency(QString* error);
    std::uint64_t fileSize() const;
    QByteArray readAt(std::uint64_t offset, std::uint64_t length) const; // empty when out of range
    std::uint64_t sectorOffset(std::uint32_t sector) const;
    std::uint32_t sectorCountInFile() const;
    // The chain from `start` in the allocation table, or the mini one (at
    // most `limit` sectors); `what` names it in the error.
    bool chain(bool mini, std::uint32_t start, std::uint64_t limit, std::vector<std::uint32_t>* out,
               QString* error, const char* what) const;
    // The number of entries of the allocation table, and the entry of sector
    // `s` (below that number); nothing when its table sector cannot be read.
    std::uint64_t fatEntries() const { return fatLazy_ ? std::uint64_t(difat_.size()) * (sectorSize_ / 4) : fat_.size(); }
    std::optional<std::uint32_t> fatEntry(std::uint32_t s) const;
    QByteArray readChain(const std::vector<std::uint32_t>& sectors, std::uint64_t size) const;
    // `length` bytes at `offset` into `into`; false when out of range or short.
    bool readInto(std::uint64_t offset, char* into, std::uint64_t length) const;
    // The pieces one after the other, read in as few reads as they allow: pieces
    // that follow each other in the file are read together. Empty when one of
    // them is out of range.
    QByteArray readPieces(const std::vector<Piece>& pieces, std::uint64_t total) const;

    // Writing (compound_file_writer.cpp).
    std::optional<std::uint32_t> allocateSector(QString* error);
    std::optional<std::uint32_t> allocateMiniSector(QString* error);
    bool ensureMiniStreamCovers(std::uint64_t bytes, QString* error);
    void growTo(std::uint64_t size);
    void writeBytes(std::uint64_t offset, QByteArrayView bytes);
    void writeSector(std::uint32_t sector, QByteArrayView content);
    void writeMiniSector(std::uint32_t sector, QByteArrayView content);
    void flushTables();
    void setEntryLocation(int index, std::uint32_t start, std::uint64_t size);

    class LaidOver;
    QByteArray data_;
    std::shared_ptr<ByteSource> source_;
    // Written over the source: the blocks written (by index of sector-sized
    // block, the header's being 0) and the file's size.
    struct Block {
        QByteArray now;
        QByteArray before;
    };
    bool overlay_ = false;
    std::map<std::uint64_t, Block> blocks_;
    std::uint64_t size_ = 0;
    bool readFailed_ = false;
    // The table entries as the file holds them, so that a flush writes only
    // the table sectors that changed.
    std::vector<std::uint32_t> fatWritten_;
    std::vector<std::uint32_t> miniFatWritten_;
    std::uint16_t majorVersion_ = 3;
    std::uint32_t sectorSize_ = 512;
    std::uint32_t miniSectorSize_ = 64;
    std::uint32_t cutoff_ = 4096;
    std::vector<std::uint32_t> difat_;       // FAT sector numbers, in order
    std::vector<std::uint32_t> difatSectors_; // sectors holding DIFAT beyond the header
    std::vector<std::uint32_t> fat_; // empty when its entries are read as chains need them
    bool fatLazy_ = false;
    // The allocation-table sectors read last when the table is read as needed.
    struct FatSector {
        std::uint32_t index = 0xFFFFFFFF; // its place in the table's sectors
        std::vector<std::uint32_t> entries;
    };
    mutable FatSector fatCache_[2];
    mutable unsigned fatCacheNext_ = 0;
    std::vector<std::uint32_t> miniFat_;
    std::vector<std::uint32_t> miniFatSectors_;
    std::vector<std::uint32_t> directorySectors_;
    std::vector<std::uint32_t> miniStreamSectors_; // the root entry's chain
    QList<DirectoryEntry> entries_;
    // Set by checkConsistency(): which sectors and mini sectors a chain or a
    // structure uses (1) and which no chain reaches (0), whatever the tables
    // say of them; a mini sector taken since is marked used.
    std::vector<std::uint8_t> used_;
    std::vector<std::uint8_t> miniUsed_;
    bool consistent_ = false;              // checkConsistency() passed
    // Set by checkConsistency(): the sectors the compound file itself takes,
    // up to the last one its allocation table marks used (at most the
    // file's). Sectors past them hold bytes another program appended: they
    // are not free, and new sectors go after the end of the file.
    std::uint32_t ownSectors_ = 0;
    std::uint32_t freeSearchFrom_ = 0;     // no free sector before this one
    std::uint32_t miniFreeSearchFrom_ = 0; // nor free mini sector
};

} // namespace cfb
