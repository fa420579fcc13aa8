/*
 * Reads a compound file's structure from bytes in memory or from a byte source, and gets streams
 * out of it. load() checks the header, gathers the allocation-table sector numbers from the header
 * and the DIFAT chain, reads that table whole or leaves it to fatEntry() to read as needed, then
 * reads the directory, the mini allocation table and the root entry's chain, in that order, since
 * each step needs the ones before it. Every read goes through readAt() and readInto(), which copy
 * from memory, read the source, or lay the blocks written since over the source's bytes. chain()
 * walks either table with a loop check and a length limit; streamPieces() turns a stream's chain
 * into pieces of the file, and readPieces() reads runs of adjacent pieces at once. A lazily read
 * table keeps its last two sectors in mutable members, so const reads change that cache.
 */
#include "platform/compound_file.h"

#include "platform/compound_file_format.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

namespace cfb {

using namespace format;

namespace {

constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// An allocation table of at most this many sectors is read whole when the
// file is opened; a larger one (a file of many megabytes) is read sector by
// sector as chains need it.
constexpr std::uint64_t kWholeFatSectors = 256;

// MS-CFB 2.6.4: names compare shorter-first, then by upper-cased UTF-16 units.
int compareNames(const QString& a, const QString& b)
{
    // Length decides first, whatever the characters: "ZZ" sorts before "AAA".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Names in ASCII (nearly all) compare without upper-cased copies.
    const auto ascii = [](const QString& s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    if (ascii(a) && ascii(b)) {
        // For ASCII, upper-casing only a to z gives the same units as QString::toUpper, so both
        // paths give the same order for such names.
        const auto upper = [](char16_t u) { return u >= u'a' && u <= u'z' ? char16_t(u - 0x20) : u; };
        for (qsizetype i = 0; i < a.size(); ++i) {
            const char16_t x = upper(a[i].unicode());
            const char16_t y = upper(b[i].unicode());
            if (x != y)
                return x < y ? -1 : 1;
        }
        return 0;
    }
    const QString ua = a.toUpper();
    const QString ub = b.toUpper();
    for (qsizetype i = 0; i < ua.size(); ++i) {
        if (ua[i] != ub[i])
            return ua[i].unicode() < ub[i].unicode() ? -1 : 1;
    }
    return 0;
}

} // namespace

// Fewer than eight bytes never match.
bool hasSignature(QByteArrayView firstBytes)
{
    return firstBytes.size() >= 8 && std::memcmp(firstBytes.data(), kSignature, 8) == 0;
}

// The bytes are kept in data_ and source_ stays null, so every later read is a copy from memory.
std::optional<CompoundFile> CompoundFile::parse(const QByteArray& bytes, QString* error)
{
    CompoundFile f;
    f.data_ = bytes;
    if (!f.load(error))
        return std::nullopt;
    return f;
}

// data_ stays empty here, so bytes() returns nothing for a file read through a source.
std::optional<CompoundFile> CompoundFile::parse(std::shared_ptr<ByteSource> source, QString* error)
{
    CompoundFile f;
    f.source_ = std::move(source);
    if (!f.load(error))
        return std::nullopt;
    return f;
}

// Once written over a source, the size is the tracked one, which may have grown past the source's.
// A negative source size counts as zero.
std::uint64_t CompoundFile::fileSize() const
{
    if (overlay_)
        return size_;
    return source_ ? std::uint64_t(std::max<std::int64_t>(0, source_->size())) : std::uint64_t(data_.size());
}

bool CompoundFile::readInto(std::uint64_t offset, char* into, std::uint64_t length) const
{
    // Written as length > size - offset rather than offset + length > size, so that a huge length
    // cannot overflow the sum. A zero length at offset == size passes.
    if (offset > fileSize() || length > fileSize() - offset)
        return false;
    if (length == 0)
        return true;
    if (!source_) {
        std::memcpy(into, data_.constData() + offset, std::size_t(length));
        return true;
    }
    // Without an overlay, any short read from the source fails the whole read.
    if (!overlay_)
        return source_->readAt(std::int64_t(offset), into, std::int64_t(length)) == std::int64_t(length);
    // The source's bytes (zeros where the file has grown past them), with
    // the blocks written since laid over them.
    const std::uint64_t sourceSize = std::uint64_t(std::max<std::int64_t>(0, source_->size()));
    // The source gives what it holds of the range and zeros fill the rest: with a 1000-byte
    // source, offset 900 and length 300 take 100 bytes from the source and 200 zeros.
    const std::uint64_t fromSource = offset < sourceSize ? std::min(length, sourceSize - offset) : 0;
    if (fromSource > 0
        && source_->readAt(std::int64_t(offset), into, std::int64_t(fromSource)) != std::int64_t(fromSource))
        return false;
    std::memset(into + fromSource, 0, std::size_t(length - fromSource));
    // Block k starts at k * sectorSize_, so lower_bound(first) begins at the block holding
    // `offset`. With 512-byte sectors, offset 1000 and length 100 start at block 1 (bytes 512 to
    // 1023), which gives the first 24 bytes.
    const std::uint64_t first = offset / sectorSize_;
    for (auto it = blocks_.lower_bound(first); it != blocks_.end() && it->first * sectorSize_ < offset + length; ++it) {
        const std::uint64_t blockStart = it->first * sectorSize_;
        const std::uint64_t from = std::max(offset, blockStart);
        const std::uint64_t to = std::min(offset + length, blockStart + sectorSize_);
        std::memcpy(into + (from - offset), it->second.now.constData() + (from - blockStart), std::size_t(to - from));
    }
    return true;
}

// An empty result stands for every failure, so callers compare its size with what they asked for.
QByteArray CompoundFile::readAt(std::uint64_t offset, std::uint64_t length) const
{
    if (offset > fileSize() || length > fileSize() - offset)
        return {};
    if (!source_)
        return data_.mid(qsizetype(offset), qsizetype(length));
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    if (!readInto(offset, out.data(), length))
        return {};
    return out;
}

// Gives the table entry of sector s. With 512-byte sectors a table sector holds 128 entries, so s
// = 300 is entry 44 of table sector 2. A read table sector stays in one of two cache slots, so a
// chain that goes back and forth between two table sectors reads each only once.
std::optional<std::uint32_t> CompoundFile::fatEntry(std::uint32_t s) const
{
    if (!fatLazy_)
        return s < fat_.size() ? std::optional<std::uint32_t>(fat_[s]) : std::nullopt;
    const std::uint32_t perSector = sectorSize_ / 4;
    const std::uint32_t index = s / perSector;
    if (index >= difat_.size())
        return std::nullopt;
    for (const FatSector& c : fatCache_) {
        if (c.index == index)
            return c.entries[s % perSector];
    }
    // A short read of the table sector gives nothing; chain() reports it as a truncated allocation
    // table.
    const QByteArray sector = readAt(sectorOffset(difat_[index]), sectorSize_);
    if (std::uint64_t(sector.size()) != sectorSize_)
        return std::nullopt;
    // The two slots are replaced in turn, the older one going first.
    FatSector& c = fatCache_[fatCacheNext_++ % 2];
    Fields f(sector);
    c.entries.resize(perSector);
    for (std::uint32_t k = 0; k < perSector; ++k)
        c.entries[k] = f.u32(4 * qsizetype(k));
    c.index = index;
    return c.entries[s % perSector];
}

std::uint64_t CompoundFile::sectorOffset(std::uint32_t sector) const
{
    // The header takes the first sector-sized block, so sector 0 starts at 512 in version 3 and at
    // 4096 in version 4.
    return (std::uint64_t(sector) + 1) * sectorSize_;
}

// Counts the sectors after the header's block, a partial last one included, capped at MAXREGSECT.
// With 512-byte sectors a 2000-byte file has divideUp(1488, 512) = 3 sectors.
std::uint32_t CompoundFile::sectorCountInFile() const
{
    const std::uint64_t size = fileSize();
    if (size <= sectorSize_)
        return 0;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(divideUp(size - sectorSize_, sectorSize_), MAXREGSECT));
}

bool CompoundFile::chain(bool mini, std::uint32_t start, std::uint64_t limit, std::vector<std::uint32_t>* out,
                         QString* error, const char* what) const
{
    out->clear();
    const std::uint64_t entries = mini ? miniFat_.size() : fatEntries();
    const QLatin1String tableName = mini ? QLatin1String("mini allocation table") : QLatin1String("allocation table");
    // Sectors met so far: marked in a vector of the table's size where that
    // is small, or small beside the chain asked for (a bit for each entry
    // against four bytes for each sector of the chain); else kept in a set as
    // long as the chain.
    const bool small = entries <= (std::uint64_t(1) << 20) || entries / 32 <= limit;
    // For a table over 2^20 entries, the vector is used only when entries / 32 <= limit.
    std::vector<bool> seenInTable(small ? std::size_t(entries) : 0, false);
    std::unordered_set<std::uint32_t> seenInSet;
    std::uint32_t s = start;
    // The walk ends at ENDOFCHAIN or after `limit` sectors without an error, so a chain longer
    // than the stream is cut; callers compare out->size() with the count they need.
    while (s != ENDOFCHAIN && out->size() < limit) {
        if (s >= entries)
            return fail(error, QStringLiteral("%1 leaves the %2").arg(QLatin1String(what), tableName));
        // A sector met a second time means the chain loops; each sector is marked once, so no walk
        // takes more steps than the table has entries.
        const bool again = small ? seenInTable[s] : !seenInSet.insert(s).second;
        if (again)
            return fail(error, QStringLiteral("%1 loops").arg(QLatin1String(what)));
        if (small)
            seenInTable[s] = true;
        out->push_back(s);
        // The mini table is always whole in memory; only a lazily read allocation table can fail
        // here.
        const std::optional<std::uint32_t> next = mini ? std::optional<std::uint32_t>(miniFat_[s]) : fatEntry(s);
        if (!next)
            return fail(error, QStringLiteral("truncated allocation table"));
        s = *next;
    }
    return true;
}

QByteArray CompoundFile::readPieces(const std::vector<Piece>& pieces, std::uint64_t total) const
{
    QByteArray out;
    // A total larger than the whole file is refused before the buffer is allocated, so a corrupt
    // size asks for no large allocation.
    if (total > fileSize())
        return out;
    out.resize(static_cast<qsizetype>(total));
    std::uint64_t done = 0;
    std::size_t i = 0;
    while (i < pieces.size()) {
        // One read for a run of pieces that follow each other in the file.
        const std::uint64_t start = pieces[i].offset;
        std::uint64_t length = pieces[i].length;
        std::size_t j = i + 1;
        // Pieces at 1024 (512 bytes) and 1536 (512 bytes) join into one read of 1024 bytes.
        while (j < pieces.size() && pieces[j].offset == start + length) {
            length += pieces[j].length;
            ++j;
        }
        // The check on done keeps the copy inside the buffer when the pieces add up to more than
        // total.
        if (done + length > total || start > fileSize() || length > fileSize() - start)
            return {};
        if (!readInto(start, out.data() + done, length))
            return {};
        done += length;
        i = j;
    }
    // Pieces adding up to less than total leave part of the buffer unwritten, so the result is
    // refused.
    if (done != total)
        return {};
    return out;
}

QByteArray CompoundFile::readChain(const std::vector<std::uint32_t>& sectors, std::uint64_t size) const
{
    std::vector<Piece> pieces;
    pieces.reserve(sectors.size());
    std::uint64_t planned = 0;
    for (std::uint32_t s : sectors) {
        // planned never passes size, so the subtraction cannot wrap; the last piece is cut to what
        // remains.
        const std::uint64_t take = std::min<std::uint64_t>(sectorSize_, size - planned);
        if (take == 0)
            break;
        pieces.push_back({sectorOffset(s), take});
        planned += take;
    }
    // With too few sectors for `size`, planned ends below it and the result is shorter; callers
    // check that.
    return readPieces(pieces, planned);
}

bool CompoundFile::load(QString* error)
{
    const QByteArray head = readAt(0, 512);
    if (head.size() < 512) {
        // A file under 512 bytes is called truncated only when it starts with the signature.
        const QByteArray start = readAt(0, std::min<std::uint64_t>(fileSize(), 8));
        return fail(error, hasSignature(start) ? QStringLiteral("truncated header")
                                               : QStringLiteral("not a compound file"));
    }
    if (!hasSignature(head))
        return fail(error, QStringLiteral("not a compound file"));
    Fields h(head);
    if (h.u16(kByteOrder) != 0xFFFE)
        return fail(error, QStringLiteral("bad byte order mark"));
    majorVersion_ = h.u16(kMajorVersion);
    const std::uint16_t shift = h.u16(kSectorShift);
    // Only the two pairs MS-CFB defines are accepted: version 3 with 512-byte sectors and version
    // 4 with 4096-byte sectors.
    if (!((majorVersion_ == 3 && shift == 9) || (majorVersion_ == 4 && shift == 12)))
        return fail(error, QStringLiteral("unsupported version or sector size"));
    sectorSize_ = 1u << shift;
    if (h.u16(kMiniSectorShift) != 6)
        return fail(error, QStringLiteral("unsupported mini sector size"));
    miniSectorSize_ = 64;
    cutoff_ = h.u32(kMiniStreamCutoff);
    // A zero cut-off, or one over 1 MiB, is refused.
    if (cutoff_ == 0 || cutoff_ > (1u << 20))
        return fail(error, QStringLiteral("bad mini stream cut-off"));

    // The file's own sector count bounds every count and sector number read from the header below.
    const std::uint32_t sectors = sectorCountInFile();
    const std::uint32_t perSector = sectorSize_ / 4;

    // DIFAT: 109 entries in the header, then a chain of DIFAT sectors.
    const std::uint32_t fatCount = h.u32(kFatSectorCount);
    if (fatCount > sectors)
        return fail(error, QStringLiteral("more allocation-table sectors than the file holds"));
    // The header holds at most kHeaderDifatEntries table sector numbers; the rest come from DIFAT
    // sectors.
    for (std::uint32_t i = 0; i < fatCount && i < std::uint32_t(kHeaderDifatEntries); ++i)
        difat_.push_back(h.u32(kHeaderDifat + 4 * qsizetype(i)));
    std::uint32_t next = h.u32(kFirstDifatSector);
    const std::uint32_t difatCount = h.u32(kDifatSectorCount);
    std::unordered_set<std::uint32_t> difatSeen;
    // Each DIFAT sector holds perSector - 1 table sector numbers and, in its last entry, the next
    // DIFAT sector (127 and one for 512-byte sectors). The walk stops with an error at the
    // header's DIFAT count, at the file's sector count, or at a repeated sector.
    while (difat_.size() < fatCount) {
        if (next >= sectors || difatSectors_.size() >= difatCount || difatSectors_.size() >= sectors)
            return fail(error, QStringLiteral("broken DIFAT chain"));
        if (!difatSeen.insert(next).second)
            return fail(error, QStringLiteral("DIFAT chain loops"));
        difatSectors_.push_back(next);
        const QByteArray sector = readAt(sectorOffset(next), sectorSize_);
        if (std::uint64_t(sector.size()) != sectorSize_)
            return fail(error, QStringLiteral("truncated DIFAT sector"));
        Fields d(sector);
        for (std::uint32_t i = 0; i + 1 < perSector && difat_.size() < fatCount; ++i)
            difat_.push_back(d.u32(4 * qsizetype(i)));
        next = d.u32(4 * qsizetype(perSector - 1));
    }
    if (!h.whole())
        return fail(error, QStringLiteral("truncated header"));

    // The allocation table in one pass (its sectors usually follow each
    // other), unless it is large and the file is only read.
    for (std::uint32_t s : difat_) {
        if (s >= sectors)
            return fail(error, QStringLiteral("allocation-table sector out of range"));
    }
    // Only a file read through a source and not written may read its table lazily: writing needs
    // the whole table.
    fatLazy_ = source_ && !overlay_ && difat_.size() > kWholeFatSectors;
    if (!fatLazy_) {
        const std::uint64_t fatBytes = std::uint64_t(difat_.size()) * sectorSize_;
        const QByteArray fatSectors = readChain(difat_, fatBytes);
        if (std::uint64_t(fatSectors.size()) != fatBytes)
            return fail(error, QStringLiteral("allocation-table sector out of range"));
        Fields f(fatSectors);
        fat_.resize(std::size_t(difat_.size()) * perSector);
        for (std::size_t i = 0; i < fat_.size(); ++i)
            fat_[i] = f.u32(4 * qsizetype(i));
        // The copy records the table as the file holds it, to compare with at a later flush.
        fatWritten_ = fat_;
    }

    // Directory.
    if (!chain(false, h.u32(kFirstDirectorySector), fatEntries(), &directorySectors_, error, "the directory's chain"))
        return false;
    if (directorySectors_.empty())
        return fail(error, QStringLiteral("no directory"));
    const QByteArray directory =
        readChain(directorySectors_, std::uint64_t(directorySectors_.size()) * sectorSize_);
    if (std::uint64_t(directory.size()) != std::uint64_t(directorySectors_.size()) * sectorSize_)
        return fail(error, QStringLiteral("truncated directory"));
    entries_.reserve(directory.size() / kEntrySize);
    // Entries follow each other every kEntrySize bytes; bytes after the last whole entry are
    // ignored.
    for (qsizetype at = 0; at + kEntrySize <= directory.size(); at += kEntrySize) {
        DirectoryEntry e;
        e.raw = directory.mid(at, kEntrySize);
        Fields r(e.raw);
        // The stored length is in bytes and counts the closing null: 12 bytes give 5 UTF-16 units.
        // The cap of 64 bytes keeps the name inside its field (at most 31 units), and a length of
        // 0 or 1 gives an empty name.
        const std::uint16_t nameBytes = std::min<std::uint16_t>(r.u16(kNameLength), 64);
        const qsizetype nameUnits = nameBytes >= 2 ? nameBytes / 2 - 1 : 0;
        e.name.resize(nameUnits);
        for (qsizetype k = 0; k < nameUnits; ++k)
            e.name[k] = QChar(r.u16(2 * k));
        e.type = static_cast<EntryType>(r.u8(kObjectType));
        e.left = r.u32(kLeft);
        e.right = r.u32(kRight);
        e.child = r.u32(kChild);
        e.start = r.u32(kStartSector);
        e.size = r.u64(kStreamSize);
        if (majorVersion_ == 3)
            e.size &= 0xFFFFFFFFu; // MS-CFB: version 3 readers ignore the high half
        entries_.append(std::move(e));
    }
    // The first entry must be the root, since its chain holds the mini stream.
    if (entries_.isEmpty() || entries_[0].type != EntryType::Root)
        return fail(error, QStringLiteral("no root entry"));

    // Mini FAT and the mini stream (the root entry's chain).
    std::vector<std::uint32_t> miniFatChain;
    // A start of ENDOFCHAIN gives an empty chain and so an empty mini table.
    if (!chain(false, h.u32(kFirstMiniFatSector), fatEntries(), &miniFatChain, error,
               "the mini allocation table's chain"))
        return false;
    miniFatSectors_ = miniFatChain;
    const std::uint64_t miniFatBytes = std::uint64_t(miniFatSectors_.size()) * sectorSize_;
    const QByteArray miniFatData = readChain(miniFatSectors_, miniFatBytes);
    if (std::uint64_t(miniFatData.size()) != miniFatBytes)
        return fail(error, QStringLiteral("truncated mini allocation table"));
    Fields mf(miniFatData);
    // Every entry of each mini table sector is read, whether or not the mini stream reaches it.
    miniFat_.resize(miniFatSectors_.size() * perSector);
    for (std::size_t i = 0; i < miniFat_.size(); ++i)
        miniFat_[i] = mf.u32(4 * qsizetype(i));
    miniFatWritten_ = miniFat_;
    // The root entry's size, rounded up to whole sectors, sets how long its chain must be; a size
    // of 0 asks for no sector.
    const std::uint64_t rootSectors = divideUp(entries_[0].size, sectorSize_);
    if (!chain(false, entries_[0].start, rootSectors, &miniStreamSectors_, error, "the mini stream's chain"))
        return false;
    if (miniStreamSectors_.size() < rootSectors)
        return fail(error, QStringLiteral("mini stream shorter than its size"));
    return true;
}

int CompoundFile::findInRoot(const QString& name) const
{
    // Walk the root's red-black tree; at most one step per entry.
    std::uint32_t at = entries_[0].child;
    // At most entries_.size() + 1 steps are taken, so a tree whose links loop still ends the walk.
    for (qsizetype steps = 0; at != NOSTREAM && steps <= entries_.size(); ++steps) {
        if (at >= std::uint32_t(entries_.size()))
            return -1;
        const DirectoryEntry& e = entries_[int(at)];
        const int c = compareNames(name, e.name);
        // A name that matches an unused entry counts as absent.
        if (c == 0)
            return e.type == EntryType::Unused ? -1 : int(at);
        at = c < 0 ? e.left : e.right;
    }
    // A tree not sorted as MS-CFB requires: look through every entry.
    for (int i = 1; i < entries_.size(); ++i) {
        if (entries_[i].type == EntryType::Stream && entries_[i].name == name)
            return i;
    }
    return -1;
}

std::optional<std::vector<CompoundFile::Piece>> CompoundFile::streamPieces(int index, QString* error) const
{
    if (index < 0 || index >= entries_.size()) {
        fail(error, QStringLiteral("no such entry"));
        return std::nullopt;
    }
    const DirectoryEntry& e = entries_[index];
    if (e.type != EntryType::Stream && e.type != EntryType::Root) {
        fail(error, QStringLiteral("not a stream"));
        return std::nullopt;
    }
    std::vector<Piece> pieces;
    // An empty stream has no pieces, whatever its start sector says.
    if (e.size == 0)
        return pieces;
    // A stream below the cut-off lies in the mini stream; the root entry is the mini stream itself
    // and always uses regular sectors.
    if (e.type == EntryType::Stream && e.size < cutoff_) {
        // A 100-byte stream takes 2 mini sectors, read as pieces of 64 and 36 bytes.
        const std::uint64_t miniSectors = divideUp(e.size, miniSectorSize_);
        std::vector<std::uint32_t> sectors;
        if (!chain(true, e.start, miniSectors, &sectors, error, "the stream's chain"))
            return std::nullopt;
        if (sectors.size() < miniSectors) {
            fail(error, QStringLiteral("truncated stream"));
            return std::nullopt;
        }
        // The stream's mini sectors, where they lie in the file.
        pieces.reserve(sectors.size());
        std::uint64_t planned = 0;
        for (std::uint32_t m : sectors) {
            // Mini sector m lies m * 64 bytes into the mini stream: with 512-byte sectors, m = 10
            // is at 640, which is 128 bytes into the root chain's second sector.
            const std::uint64_t pos = std::uint64_t(m) * miniSectorSize_;
            const std::uint64_t take = std::min<std::uint64_t>(miniSectorSize_, e.size - planned);
            const std::uint64_t regular = pos / sectorSize_;
            // The piece must end inside the root entry's size and its sector must lie on the root
            // chain.
            if (pos + take > entries_[0].size || regular >= miniStreamSectors_.size()) {
                fail(error, QStringLiteral("mini sector out of range"));
                return std::nullopt;
            }
            pieces.push_back({sectorOffset(miniStreamSectors_[regular]) + pos % sectorSize_, take});
            planned += take;
        }
        return pieces;
    }
    // A regular stream takes whole sectors, the last one cut to the size: 1300 bytes in 512-byte
    // sectors give pieces of 512, 512 and 276.
    const std::uint64_t count = divideUp(e.size, sectorSize_);
    std::vector<std::uint32_t> sectors;
    if (!chain(false, e.start, count, &sectors, error, "the stream's chain"))
        return std::nullopt;
    if (sectors.size() < count) {
        fail(error, QStringLiteral("truncated stream"));
        return std::nullopt;
    }
    pieces.reserve(sectors.size());
    std::uint64_t planned = 0;
    for (std::uint32_t s : sectors) {
        const std::uint64_t take = std::min<std::uint64_t>(sectorSize_, e.size - planned);
        pieces.push_back({sectorOffset(s), take});
        planned += take;
    }
    return pieces;
}

std::optional<QByteArray> CompoundFile::readStream(int index, QString* error) const
{
    const auto pieces = streamPieces(index, error);
    if (!pieces)
        return std::nullopt;
    // streamPieces() has checked index, so this access stays in range.
    const std::uint64_t size = entries_[index].size;
    // An empty stream gives an empty array rather than nothing.
    if (size == 0)
        return QByteArray();
    // Pieces that follow each other in the file are read together.
    QByteArray out = readPieces(*pieces, size);
    if (std::uint64_t(out.size()) != size) {
        fail(error, QStringLiteral("truncated stream"));
        return std::nullopt;
    }
    return out;
}

} // namespace cfb
