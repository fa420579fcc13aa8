/*
 * Rewrites one stream of a compound file while leaving every other sector's bytes where they were.
 * With parseForWriting the source is never written: writes collect in sector-sized blocks that
 * keep each sector's bytes as first read beside its current bytes, and changes() lists what
 * differs or lies past the source's end; otherwise the bytes live in data_. writeStream runs
 * checkConsistency once, whose used_, miniUsed_, miniStreamSectors_ and ownSectors_ the allocators
 * rely on, then reuses, frees or allocates sectors, writes the content, updates the directory
 * entry and flushes the tables. It then parses the result again through LaidOver and compares the
 * stream, and on any failure restores the whole object from a copy taken at its start.
 */
#include "platform/compound_file.h"

#include "platform/compound_file_format.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <utility>

namespace cfb {

using namespace format;

namespace {

void put32(QByteArray& b, qsizetype at, std::uint32_t v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}
void put64(QByteArray& b, qsizetype at, std::uint64_t v)
{
    qToLittleEndian<quint64>(v, b.data() + at);
}

} // namespace

// The bytes of a file being written, as they now stand, for reading it back.
class CompoundFile::LaidOver final : public ByteSource {
public:
    // Holds a reference, so it must not outlive the file it reads; writeStream uses it only for
    // the parse that checks the rewrite.
    explicit LaidOver(const CompoundFile& file) : file_(file) {}
    std::int64_t size() const override { return std::int64_t(file_.fileSize()); }
    std::int64_t readAt(std::int64_t offset, char* into, std::int64_t n) override
    {
        // Reads are clamped to the current size: with a size of 1536, offset 1500 and n 100 give
        // 36 bytes; a failed readInto gives 0 rather than a partial count.
        if (offset < 0 || n < 0 || std::uint64_t(offset) > file_.fileSize())
            return 0;
        n = std::min<std::int64_t>(n, std::int64_t(file_.fileSize()) - offset);
        return file_.readInto(std::uint64_t(offset), into, std::uint64_t(n)) ? n : 0;
    }

private:
    const CompoundFile& file_;
};

// A negative size from the source counts as 0; from here on writes only grow size_ and fill
// blocks_.
std::optional<CompoundFile> CompoundFile::parseForWriting(std::shared_ptr<ByteSource> source, QString* error)
{
    CompoundFile f;
    f.source_ = std::move(source);
    f.overlay_ = true;
    f.size_ = std::uint64_t(std::max<std::int64_t>(0, f.source_->size()));
    if (!f.load(error))
        return std::nullopt;
    return f;
}

// Never shrinks; in overlay mode only the recorded size grows, while in memory the new bytes are
// zeros.
void CompoundFile::growTo(std::uint64_t size)
{
    if (overlay_)
        size_ = std::max(size_, size);
    else if (std::uint64_t(data_.size()) < size)
        data_.resize(static_cast<qsizetype>(size), '\0');
}

// Splits a write over the sectors it touches: with 512-byte sectors, 100 bytes at offset 1000 put
// 24 bytes at 488 of block 1 and 76 at 0 of block 2.
void CompoundFile::writeBytes(std::uint64_t offset, QByteArrayView bytes)
{
    growTo(offset + std::uint64_t(bytes.size()));
    if (!overlay_) {
        std::memcpy(data_.data() + offset, bytes.data(), std::size_t(bytes.size()));
        return;
    }
    std::uint64_t done = 0;
    while (done < std::uint64_t(bytes.size())) {
        const std::uint64_t at = offset + done;
        const std::uint64_t index = at / sectorSize_;
        auto it = blocks_.find(index);
        if (it == blocks_.end()) {
            Block b;
            b.before = QByteArray(qsizetype(sectorSize_), '\0');
            const std::uint64_t sourceSize = std::uint64_t(std::max<std::int64_t>(0, source_->size()));
            const std::uint64_t start = index * sectorSize_;
            // A block past the source's end starts as zeros, as does any part the source does not
            // reach.
            if (start < sourceSize) {
                const std::int64_t n = std::int64_t(std::min<std::uint64_t>(sectorSize_, sourceSize - start));
                // A short read leaves zeros in before; the flag makes writeStream undo the rewrite
                // instead of trusting those bytes.
                if (source_->readAt(std::int64_t(start), b.before.data(), n) != n)
                    readFailed_ = true;
            }
            b.now = b.before;
            it = blocks_.emplace(index, std::move(b)).first;
        }
        const std::uint64_t inBlock = at % sectorSize_;
        const std::uint64_t n = std::min<std::uint64_t>(sectorSize_ - inBlock, std::uint64_t(bytes.size()) - done);
        std::memcpy(it->second.now.data() + inBlock, bytes.data() + done, std::size_t(n));
        done += n;
    }
}

// A block is listed when its bytes changed, or when it starts at or past the source's end even if
// unchanged, since those bytes are new to the file; each carries its offset, the new bytes cut to
// size_ (size 1300, block at 1024: 276 bytes) and the whole sector as it was.
std::vector<CompoundFile::Change> CompoundFile::changes() const
{
    std::vector<Change> out;
    for (const auto& [index, block] : blocks_) {
        if (block.now == block.before && index * sectorSize_ < std::uint64_t(std::max<std::int64_t>(0, source_->size())))
            continue;
        const std::uint64_t offset = index * sectorSize_;
        if (offset >= size_)
            continue;
        out.push_back(Change{offset, block.now.left(qsizetype(std::min<std::uint64_t>(sectorSize_, size_ - offset))),
                             block.before});
    }
    return out;
}

// Pads short content with zeros and cuts long content to one sector; empty content zeroes the
// sector.
void CompoundFile::writeSector(std::uint32_t sector, QByteArrayView content)
{
    QByteArray whole(qsizetype(sectorSize_), '\0');
    const qsizetype n = std::min<qsizetype>(content.size(), sectorSize_);
    if (n > 0)
        std::memcpy(whole.data(), content.data(), size_t(n));
    writeBytes(sectorOffset(sector), whole);
}

// The mini sector's place in the mini stream is mapped through miniStreamSectors_: with 64-byte
// mini sectors and 512-byte sectors, mini sector 10 is at 640, byte 128 of the stream's second
// sector, which must already be in that chain.
void CompoundFile::writeMiniSector(std::uint32_t sector, QByteArrayView content)
{
    const std::uint64_t pos = std::uint64_t(sector) * miniSectorSize_;
    const std::uint64_t at = sectorOffset(miniStreamSectors_[pos / sectorSize_]) + pos % sectorSize_;
    growTo(sectorOffset(miniStreamSectors_[pos / sectorSize_]) + sectorSize_);
    QByteArray whole(qsizetype(miniSectorSize_), '\0');
    const qsizetype n = std::min<qsizetype>(content.size(), miniSectorSize_);
    if (n > 0)
        std::memcpy(whole.data(), content.data(), size_t(n));
    writeBytes(at, whole);
}

// Reuses the first free entry from freeSearchFrom_ below ownSectors_ (capped at the file's sector
// count); only when none is free does the file grow.
std::optional<std::uint32_t> CompoundFile::allocateSector(QString* error)
{
    const std::uint32_t inFile = sectorCountInFile();
    const std::uint32_t own = std::min(ownSectors_, inFile);
    for (std::uint32_t s = freeSearchFrom_; s < own && s < fat_.size(); ++s) {
        if (fat_[s] == FREESECT) {
            fat_[s] = ENDOFCHAIN;
            freeSearchFrom_ = s + 1;
            return s;
        }
    }
    // Grow the file past its end, rounded up to a whole sector: bytes that
    // follow the compound file's own sectors stay where they are.
    growTo(sectorOffset(inFile));
    std::uint32_t s = sectorCountInFile();
    // The allocation table must cover the new sector: while it does not, one
    // of its sectors is added in the file's next sector and listed in the
    // DIFAT (the header holds 109 entries, then DIFAT sectors hold one fewer
    // than a sector's worth each, the last entry chaining to the next DIFAT
    // sector). Bytes appended past what the table covered can take several.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> tableSectors; // sector, its mark
    // Each table sector added brings sectorSize/4 entries (128 for 512-byte sectors) and takes a
    // sector itself, so s is recounted after each addition.
    while (s >= fat_.size()) {
        if (s >= MAXREGSECT - 2) {
            fail(error, QStringLiteral("the file is too large to grow"));
            return std::nullopt;
        }
        const std::size_t perDifatSector = sectorSize_ / 4 - 1;
        // With 109 entries in the header and no DIFAT sector yet, adding the 110th table sector is
        // what needs the first DIFAT sector.
        const bool needsDifatSector =
            difat_.size() + 1 > kHeaderDifatEntries + difatSectors_.size() * perDifatSector;
        fat_.resize(fat_.size() + sectorSize_ / 4, FREESECT);
        tableSectors.emplace_back(s, FATSECT);
        difat_.push_back(s);
        // Written as a placeholder; flushTables writes the table's entries there.
        writeSector(s, QByteArray(int(sectorSize_), char(0xFF)));
        if (needsDifatSector) {
            const std::uint32_t d = s + 1;
            tableSectors.emplace_back(d, DIFSECT);
            QByteArray sector(int(sectorSize_), char(0xFF));
            // The chain slot ends the DIFAT here; flushTables points it at the next DIFAT sector
            // once one follows.
            put32(sector, sectorSize_ - 4, ENDOFCHAIN);
            writeSector(d, sector);
            difatSectors_.push_back(d);
        }
        s = sectorCountInFile();
    }
    // Marked only now because a new table sector or its DIFAT sector can lie past the entries fat_
    // had when it was placed.
    for (const auto& [sector, mark] : tableSectors)
        fat_[sector] = mark;
    // The appended bytes stay taken, so that no later write takes them
    // either: marked as the end of a chain that nothing points to.
    for (std::uint32_t g = own; g < inFile; ++g) {
        if (fat_[g] == FREESECT)
            fat_[g] = ENDOFCHAIN;
    }
    // Past the end of the file an entry is free unless a chain reaches it:
    // some writers leave end-of-chain marks there that nothing points to.
    if (fat_[s] != FREESECT && s < used_.size() && used_[s]) {
        fail(error, QStringLiteral("allocation table marks sectors past the end of the file as used"));
        return std::nullopt;
    }
    // The new sector is taken, the free search resumes after it, and it now counts among the
    // file's own sectors.
    fat_[s] = ENDOFCHAIN;
    freeSearchFrom_ = s + 1;
    ownSectors_ = s + 1;
    writeSector(s, {});
    return s;
}

// The root entry's size is the mini stream's length: whole sectors are chained onto the root until
// `bytes` fit, then the size is set to exactly `bytes`; e.g. mini sector 20 needs 1344 bytes,
// three 512-byte sectors. It never shrinks.
bool CompoundFile::ensureMiniStreamCovers(std::uint64_t bytes, QString* error)
{
    DirectoryEntry& root = entries_[0];
    if (root.size >= bytes)
        return true;
    const std::uint64_t needed = divideUp(bytes, sectorSize_);
    while (miniStreamSectors_.size() < needed) {
        const auto s = allocateSector(error);
        if (!s)
            return false;
        if (miniStreamSectors_.empty())
            root.start = *s;
        else
            fat_[miniStreamSectors_.back()] = *s;
        miniStreamSectors_.push_back(*s);
    }
    setEntryLocation(0, root.start, bytes);
    return true;
}

// When every entry is in use, one sector's worth of free entries is added to the mini allocation
// table, and the mini stream then grows to cover the sector chosen.
std::optional<std::uint32_t> CompoundFile::allocateMiniSector(QString* error)
{
    // A mini sector no chain uses is free, whatever its entry holds: some
    // writers mark free entries 0 instead of FREESECT.
    std::size_t m = std::min<std::size_t>(miniFreeSearchFrom_, miniFat_.size());
    while (m < miniFat_.size() && miniFat_[m] != FREESECT && miniUsed_[m])
        ++m;
    if (m == miniFat_.size()) {
        const auto s = allocateSector(error);
        if (!s)
            return std::nullopt;
        writeSector(*s, QByteArray(int(sectorSize_), char(0xFF)));
        // The new table sector follows the last one in the regular table; allocateSector already
        // marked it as the chain's end.
        if (!miniFatSectors_.empty())
            fat_[miniFatSectors_.back()] = *s;
        miniFatSectors_.push_back(*s);
        miniFat_.resize(miniFat_.size() + sectorSize_ / 4, FREESECT);
        miniUsed_.resize(miniFat_.size(), 0);
    }
    miniFat_[m] = ENDOFCHAIN;
    miniUsed_[m] = 1;
    miniFreeSearchFrom_ = std::uint32_t(m + 1);
    if (!ensureMiniStreamCovers((std::uint64_t(m) + 1) * miniSectorSize_, error))
        return std::nullopt;
    return std::uint32_t(m);
}

// Updates both the parsed entry and its raw record, then writes the record where the directory
// chain puts it: entry `index` is at index*kEntrySize within the directory's sectors taken in
// chain order.
void CompoundFile::setEntryLocation(int index, std::uint32_t start, std::uint64_t size)
{
    DirectoryEntry& e = entries_[index];
    e.start = start;
    e.size = size;
    put32(e.raw, kStartSector, start);
    put64(e.raw, kStreamSize, size);
    const std::uint64_t pos = std::uint64_t(index) * kEntrySize;
    const std::uint64_t at = sectorOffset(directorySectors_[pos / sectorSize_]) + pos % sectorSize_;
    writeBytes(at, e.raw);
}

void CompoundFile::flushTables()
{
    // Only the table sectors whose entries differ from those last written
    // are written again.
    const std::uint32_t perSector = sectorSize_ / 4;
    // Entries past `known` were never written, so their sector is always written; a sector that
    // the table does not cover whole is skipped.
    const auto flush = [&](const std::vector<std::uint32_t>& table, std::vector<std::uint32_t>& written,
                           const std::vector<std::uint32_t>& sectors) {
        const std::size_t known = written.size(); // entries past it were never written
        written.resize(table.size(), FREESECT);
        for (std::size_t i = 0; i < sectors.size() && (i + 1) * perSector <= table.size(); ++i) {
            const std::size_t from = i * perSector;
            if (from + perSector <= known && std::equal(table.begin() + qsizetype(from), table.begin() + qsizetype(from + perSector),
                           written.begin() + qsizetype(from)))
                continue;
            QByteArray sector(qsizetype(sectorSize_), '\0');
            for (std::uint32_t k = 0; k < perSector; ++k)
                put32(sector, 4 * qsizetype(k), table[from + k]);
            writeBytes(sectorOffset(sectors[i]), sector);
            std::copy(table.begin() + qsizetype(from), table.begin() + qsizetype(from + perSector),
                      written.begin() + qsizetype(from));
        }
    };
    flush(fat_, fatWritten_, difat_);
    flush(miniFat_, miniFatWritten_, miniFatSectors_);

    // The header is read as it now stands, earlier writes included, and written only when a field
    // changed, so an unchanged header adds no change to the file.
    QByteArray header = readAt(0, 512);
    const QByteArray headerWas = header;
    put32(header, kFatSectorCount, std::uint32_t(difat_.size()));
    for (std::size_t i = 0; i < difat_.size() && i < std::size_t(kHeaderDifatEntries); ++i)
        put32(header, kHeaderDifat + 4 * qsizetype(i), difat_[i]);
    if (!difatSectors_.empty()) {
        put32(header, kFirstDifatSector, difatSectors_.front());
        put32(header, kDifatSectorCount, std::uint32_t(difatSectors_.size()));
    }
    put32(header, kFirstMiniFatSector, miniFatSectors_.empty() ? ENDOFCHAIN : miniFatSectors_.front());
    put32(header, kMiniFatSectorCount, std::uint32_t(miniFatSectors_.size()));
    if (header != headerWas)
        writeBytes(0, header);

    // Each DIFAT sector holds one entry fewer than a sector's worth; its last slot names the next
    // DIFAT sector, and the last one keeps the end mark it was given.
    const std::size_t perDifatSector = perSector - 1;
    for (std::size_t j = 0; j < difatSectors_.size(); ++j) {
        QByteArray sector = readAt(sectorOffset(difatSectors_[j]), sectorSize_);
        const QByteArray was = sector;
        for (std::size_t k = 0; k < perDifatSector; ++k) {
            const std::size_t i = kHeaderDifatEntries + j * perDifatSector + k;
            if (i < difat_.size())
                put32(sector, qsizetype(4 * k), difat_[i]);
        }
        if (j + 1 < difatSectors_.size())
            put32(sector, qsizetype(4 * perDifatSector), difatSectors_[j + 1]);
        if (sector != was)
            writeBytes(sectorOffset(difatSectors_[j]), sector);
    }
}

bool CompoundFile::checkConsistency(QString* error)
{
    // Every sector in use belongs to exactly one chain or structure, and the
    // allocation tables mark none of them free: only then may free sectors
    // be handed out without overwriting anything. Each chain is walked under
    // its own mark, so a chain that comes back on itself is told apart from
    // two chains sharing a sector.
    std::vector<std::uint32_t> owner(fat_.size(), 0);
    // Each table and DIFAT sector gets its own owner number, each walked chain one more, so
    // owner[s] tells which structure took sector s.
    std::vector<std::uint32_t> miniOwner(miniFat_.size(), 0);
    std::uint32_t lastOwner = 0;
    enum class Walk { Ok, Leaves, Loops, Overlaps };
    const auto walk = [&](const std::vector<std::uint32_t>& table, std::vector<std::uint32_t>& owners,
                          std::uint32_t start, std::vector<std::uint32_t>* out) {
        const std::uint32_t me = ++lastOwner;
        // A chain ends only at ENDOFCHAIN; any other mark beyond the table, a free mark included,
        // counts as leaving it.
        for (std::uint32_t s = start; s != ENDOFCHAIN; s = table[s]) {
            if (s >= owners.size())
                return Walk::Leaves;
            if (owners[s] == me)
                return Walk::Loops;
            if (owners[s] != 0)
                return Walk::Overlaps;
            owners[s] = me;
            if (out)
                out->push_back(s);
        }
        return Walk::Ok;
    };
    const auto walked = [&](Walk w, const QString& chainName, const QString& tableName) {
        switch (w) {
        case Walk::Ok:
            break;
        case Walk::Leaves:
            return fail(error, QStringLiteral("%1 leaves the %2").arg(chainName, tableName));
        case Walk::Loops:
            return fail(error, QStringLiteral("%1 loops").arg(chainName));
        case Walk::Overlaps:
            return fail(error, QStringLiteral("%1 overlaps another chain").arg(chainName));
        }
        return true;
    };
    const QString fatName = QStringLiteral("allocation table");
    const std::uint32_t inFile = sectorCountInFile();
    for (std::uint32_t s : difat_) {
        if (s >= owner.size() || owner[s] != 0)
            return fail(error, QStringLiteral("allocation-table sectors overlap"));
        owner[s] = ++lastOwner;
    }
    for (std::uint32_t s : difatSectors_) {
        if (s >= owner.size() || owner[s] != 0)
            return fail(error, QStringLiteral("DIFAT sectors overlap"));
        owner[s] = ++lastOwner;
    }
    std::vector<std::uint32_t> rootChain;
    // The directory, the mini table and the mini stream are walked first; a root of size 0 has no
    // mini stream chain to walk.
    if (!walked(walk(fat_, owner, Fields(readAt(0, 512)).u32(kFirstDirectorySector), nullptr), QStringLiteral("the directory's chain"),
                fatName)
        || !walked(walk(fat_, owner, miniFatSectors_.empty() ? ENDOFCHAIN : miniFatSectors_.front(), nullptr),
                   QStringLiteral("the mini allocation table's chain"), fatName)
        || !walked(walk(fat_, owner, entries_[0].size > 0 ? entries_[0].start : ENDOFCHAIN, &rootChain),
                   QStringLiteral("the mini stream's chain"), fatName))
        return false;
    if (rootChain.size() < miniStreamSectors_.size())
        return fail(error, QStringLiteral("mini stream shorter than its size"));
    for (int i = 1; i < entries_.size(); ++i) {
        const DirectoryEntry& e = entries_[i];
        if (e.type != EntryType::Stream || e.size == 0)
            continue;
        // Streams below the cutoff live in the mini stream and are owned in miniOwner, apart from
        // regular sectors.
        const bool mini = e.size < cutoff_;
        std::vector<std::uint32_t> sectors;
        if (!walked(walk(mini ? miniFat_ : fat_, mini ? miniOwner : owner, e.start, &sectors),
                    QStringLiteral("a stream's chain"), mini ? QStringLiteral("mini allocation table") : fatName))
            return false;
        if (sectors.size() < divideUp(e.size, mini ? miniSectorSize_ : sectorSize_))
            return fail(error, QStringLiteral("a stream's chain is shorter than the stream"));
        for (std::uint32_t s : sectors) {
            // A mini sector must lie inside the root's chain: two 512-byte sectors hold 1024
            // bytes, so mini sector 16 (ending at 1088) leaves it.
            if (mini ? (std::uint64_t(s) + 1) * miniSectorSize_ > std::uint64_t(rootChain.size()) * sectorSize_
                     : s >= inFile)
                return fail(error, QStringLiteral("a stream's chain leaves the file"));
        }
    }
    // used_ marks each sector some chain or structure reaches; allocateSector refuses to take one
    // of these past the old end.
    used_.assign(fat_.size(), 0);
    for (std::size_t s = 0; s < owner.size(); ++s) {
        if (owner[s] == 0)
            continue;
        if (s >= inFile)
            return fail(error, QStringLiteral("a chain runs past the end of the file"));
        if (fat_[s] == FREESECT)
            return fail(error, QStringLiteral("the allocation table marks a used sector free"));
        used_[s] = 1;
    }
    miniUsed_.assign(miniFat_.size(), 0);
    for (std::size_t m = 0; m < miniOwner.size(); ++m) {
        if (miniOwner[m] == 0)
            continue;
        if (miniFat_[m] == FREESECT)
            return fail(error, QStringLiteral("the mini allocation table marks a used sector free"));
        miniUsed_[m] = 1;
    }
    // The whole chain of the mini stream may be used as it grows.
    miniStreamSectors_ = rootChain;
    ownSectors_ = 0;
    // ownSectors_ is one past the last entry inside the file not marked free: with ten sectors
    // whose entries 8 and 9 are free, it is 8.
    for (std::uint32_t s = std::min<std::uint32_t>(inFile, std::uint32_t(fat_.size())); s > 0; --s) {
        if (fat_[s - 1] != FREESECT) {
            ownSectors_ = s;
            break;
        }
    }
    consistent_ = true;
    return true;
}

bool CompoundFile::writeStream(int index, const QByteArray& content, QString* error)
{
    if (source_ && !overlay_)
        return fail(error, QStringLiteral("the file was opened for reading only"));
    if (index <= 0 || index >= entries_.size() || entries_[index].type != EntryType::Stream)
        return fail(error, QStringLiteral("not a stream"));
    if (!consistent_ && !checkConsistency(error))
        return false;
    // The copy makes the rewrite all or nothing: undo puts everything back, blocks and tables
    // included, keeping only the error text.
    const CompoundFile before = *this;
    const auto undo = [&](QString* e) {
        const QString message = e ? *e : QString();
        *this = before;
        if (e)
            *e = message;
        return false;
    };

    const DirectoryEntry old = entries_[index];
    // Empty content is neither mini nor regular; with a cutoff of 4096, 100 bytes is mini and 4096
    // bytes regular.
    const bool wasMini = old.size > 0 && old.size < cutoff_;
    const bool isMini = content.size() > 0 && std::uint64_t(content.size()) < cutoff_;
    const bool wasRegular = old.size >= cutoff_;

    // The chain the stream has now, whole.
    std::vector<std::uint32_t> oldChain;
    if (wasMini && !chain(true, old.start, miniFat_.size(), &oldChain, error, "the stream's chain"))
        return false;
    if (wasRegular && !chain(false, old.start, fat_.size(), &oldChain, error, "the stream's chain"))
        return false;
    // Only a chain that lies inside the file (the mini stream) and covers
    // the stream is rewritten; anything else is a malformed file.
    const std::uint64_t oldUnit = wasMini ? miniSectorSize_ : sectorSize_;
    if (old.size > 0 && oldChain.size() < divideUp(old.size, oldUnit))
        return fail(error, QStringLiteral("the stream's chain is shorter than the stream"));
    // Nor one that shares sectors with the file's own structures.
    std::vector<std::uint32_t> structure = difat_;
    structure.insert(structure.end(), difatSectors_.begin(), difatSectors_.end());
    structure.insert(structure.end(), directorySectors_.begin(), directorySectors_.end());
    structure.insert(structure.end(), miniFatSectors_.begin(), miniFatSectors_.end());
    structure.insert(structure.end(), miniStreamSectors_.begin(), miniStreamSectors_.end());
    std::sort(structure.begin(), structure.end());
    // Mini chains are bounded by the mini stream instead, since their numbers are mini sectors,
    // not file sectors.
    for (std::uint32_t s : oldChain) {
        if (!wasMini && std::binary_search(structure.begin(), structure.end(), s))
            return fail(error, QStringLiteral("the stream's chain overlaps the file's structures"));
        const bool inside = wasMini ? (std::uint64_t(s) + 1) * miniSectorSize_ <= entries_[0].size
                                          && (std::uint64_t(s) * miniSectorSize_) / sectorSize_
                                                 < miniStreamSectors_.size()
                                    : s < sectorCountInFile();
        if (!inside)
            return fail(error, QStringLiteral("the stream's chain leaves the file"));
    }

    auto freeSectors = [&](const std::vector<std::uint32_t>& sectors, bool mini) {
        for (std::uint32_t s : sectors) {
            if (mini) {
                miniFat_[s] = FREESECT;
                miniFreeSearchFrom_ = std::min(miniFreeSearchFrom_, s);
                // Freed sectors are zeroed so their old bytes are not left in the file.
                writeMiniSector(s, {}); // no old property text is left behind
            } else {
                fat_[s] = FREESECT;
                freeSearchFrom_ = std::min(freeSearchFrom_, s);
                writeSector(s, {});
            }
        }
    };

    std::vector<std::uint32_t> keep;
    // The old chain is reused only when the stream stays in the same table and is not emptied;
    // otherwise it is freed and a new one taken, e.g. 3000 bytes growing to 5000 free 47 mini
    // sectors and take 10 regular ones.
    if ((wasMini && isMini) || (wasRegular && !isMini && !content.isEmpty())) {
        keep = oldChain;
    } else {
        freeSectors(oldChain, wasMini);
    }

    const std::uint32_t unit = isMini ? miniSectorSize_ : sectorSize_;
    const std::size_t needed = std::size_t(divideUp(std::uint64_t(content.size()), unit));
    // A shorter stream gives back the tail of its chain: five sectors kept and three needed free
    // the last two.
    if (keep.size() > needed) {
        freeSectors(std::vector<std::uint32_t>(keep.begin() + qsizetype(needed), keep.end()), isMini);
        keep.resize(needed);
    }
    while (keep.size() < needed) {
        const auto s = isMini ? allocateMiniSector(error) : allocateSector(error);
        if (!s)
            return undo(error);
        keep.push_back(*s);
    }
    // The whole chain is linked again, since kept and new sectors may lie in any order.
    std::vector<std::uint32_t>& table = isMini ? miniFat_ : fat_;
    for (std::size_t i = 0; i < keep.size(); ++i)
        table[keep[i]] = i + 1 < keep.size() ? keep[i + 1] : ENDOFCHAIN;
    for (std::size_t i = 0; i < keep.size(); ++i) {
        // The last part may be short; the sector writers pad it with zeros.
        const QByteArrayView part =
            QByteArrayView(content).sliced(qsizetype(i * unit),
                                           std::min<qsizetype>(unit, content.size() - qsizetype(i * unit)));
        if (isMini)
            writeMiniSector(keep[i], part);
        else
            writeSector(keep[i], part);
    }
    // Empty content leaves the entry with no start sector and size 0.
    setEntryLocation(index, keep.empty() ? ENDOFCHAIN : keep.front(), std::uint64_t(content.size()));
    flushTables();
    // The result must read back as a compound file holding the new content.
    const auto again = overlay_ ? parse(std::make_shared<LaidOver>(*this)) : parse(data_);
    if (readFailed_ || !again || again->readStream(index) != content) {
        if (error)
            *error = QStringLiteral("the stream does not read back after the rewrite");
        return undo(error);
    }
    return true;
}

} // namespace cfb
