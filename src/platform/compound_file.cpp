#include "platform/compound_file.h"

#include "platform/byte_cursor.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

namespace cfb {

namespace {

constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr int kHeaderDifatEntries = 109;
constexpr int kEntrySize = 128;

// Header field offsets (MS-CFB 2.2).
constexpr int kMajorVersion = 26;
constexpr int kByteOrder = 28;
constexpr int kSectorShift = 30;
constexpr int kMiniSectorShift = 32;
constexpr int kFatSectorCount = 44;
constexpr int kFirstDirectorySector = 48;
constexpr int kMiniStreamCutoff = 56;
constexpr int kFirstMiniFatSector = 60;
constexpr int kMiniFatSectorCount = 64;
constexpr int kFirstDifatSector = 68;
constexpr int kDifatSectorCount = 72;
constexpr int kHeaderDifat = 76;

// Directory entry field offsets (MS-CFB 2.6.1).
constexpr int kNameLength = 64;
constexpr int kObjectType = 66;
constexpr int kLeft = 68;
constexpr int kRight = 72;
constexpr int kChild = 76;
constexpr int kStartSector = 116;
constexpr int kStreamSize = 120;

// An allocation table of at most this many sectors is read whole when the
// file is opened; a larger one (a file of many megabytes) is read sector by
// sector as chains need it.
constexpr std::uint64_t kWholeFatSectors = 256;

// Little-endian fields of bytes read whole, read through the bounds-checked
// cursor. A field that does not lie whole in the bytes reads as all bits set
// (a free or end-of-chain mark, never a sector) and marks the reading short.
class Fields {
public:
    explicit Fields(QByteArrayView bytes) : c_(bytes) {}
    std::uint16_t u16(qsizetype at) { return got(c_.peekU16LE(at)); }
    std::uint32_t u32(qsizetype at) { return got(c_.peekU32LE(at)); }
    std::uint64_t u64(qsizetype at) { return got(c_.peekU64LE(at)); }
    std::uint8_t u8(qsizetype at) { return got(c_.peekU8(at)); }
    // Whether every field read so far lay in the bytes.
    bool whole() const { return whole_; }

private:
    template <typename T>
    T got(std::optional<T> v)
    {
        if (v)
            return *v;
        whole_ = false;
        return T(~T(0));
    }
    ByteCursor c_;
    bool whole_ = true;
};

void put32(QByteArray& b, qsizetype at, std::uint32_t v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}
void put64(QByteArray& b, qsizetype at, std::uint64_t v)
{
    qToLittleEndian<quint64>(v, b.data() + at);
}

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// MS-CFB 2.6.4: names compare shorter-first, then by upper-cased UTF-16 units.
int compareNames(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Names in ASCII (nearly all) compare without upper-cased copies.
    const auto ascii = [](const QString& s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    if (ascii(a) && ascii(b)) {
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

std::uint64_t divideUp(std::uint64_t a, std::uint64_t b)
{
    return (a + b - 1) / b;
}

} // namespace

bool hasSignature(QByteArrayView firstBytes)
{
    return firstBytes.size() >= 8 && std::memcmp(firstBytes.data(), kSignature, 8) == 0;
}

std::optional<CompoundFile> CompoundFile::parse(const QByteArray& bytes, QString* error)
{
    CompoundFile f;
    f.data_ = bytes;
    if (!f.load(error))
        return std::nullopt;
    return f;
}

std::optional<CompoundFile> CompoundFile::parse(std::shared_ptr<ByteSource> source, QString* error)
{
    CompoundFile f;
    f.source_ = std::move(source);
    if (!f.load(error))
        return std::nullopt;
    return f;
}

// The bytes of a file being written, as they now stand, for reading it back.
class CompoundFile::LaidOver final : public ByteSource {
public:
    explicit LaidOver(const CompoundFile& file) : file_(file) {}
    std::int64_t size() const override { return std::int64_t(file_.fileSize()); }
    std::int64_t readAt(std::int64_t offset, char* into, std::int64_t n) override
    {
        if (offset < 0 || n < 0 || std::uint64_t(offset) > file_.fileSize())
            return 0;
        n = std::min<std::int64_t>(n, std::int64_t(file_.fileSize()) - offset);
        return file_.readInto(std::uint64_t(offset), into, std::uint64_t(n)) ? n : 0;
    }

private:
    const CompoundFile& file_;
};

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

std::uint64_t CompoundFile::fileSize() const
{
    if (overlay_)
        return size_;
    return source_ ? std::uint64_t(std::max<std::int64_t>(0, source_->size())) : std::uint64_t(data_.size());
}

bool CompoundFile::readInto(std::uint64_t offset, char* into, std::uint64_t length) const
{
    if (offset > fileSize() || length > fileSize() - offset)
        return false;
    if (length == 0)
        return true;
    if (!source_) {
        std::memcpy(into, data_.constData() + offset, std::size_t(length));
        return true;
    }
    if (!overlay_)
        return source_->readAt(std::int64_t(offset), into, std::int64_t(length)) == std::int64_t(length);
    // The source's bytes (zeros where the file has grown past them), with
    // the blocks written since laid over them.
    const std::uint64_t sourceSize = std::uint64_t(std::max<std::int64_t>(0, source_->size()));
    const std::uint64_t fromSource = offset < sourceSize ? std::min(length, sourceSize - offset) : 0;
    if (fromSource > 0
        && source_->readAt(std::int64_t(offset), into, std::int64_t(fromSource)) != std::int64_t(fromSource))
        return false;
    std::memset(into + fromSource, 0, std::size_t(length - fromSource));
    const std::uint64_t first = offset / sectorSize_;
    for (auto it = blocks_.lower_bound(first); it != blocks_.end() && it->first * sectorSize_ < offset + length; ++it) {
        const std::uint64_t blockStart = it->first * sectorSize_;
        const std::uint64_t from = std::max(offset, blockStart);
        const std::uint64_t to = std::min(offset + length, blockStart + sectorSize_);
        std::memcpy(into + (from - offset), it->second.now.constData() + (from - blockStart), std::size_t(to - from));
    }
    return true;
}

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

void CompoundFile::growTo(std::uint64_t size)
{
    if (overlay_)
        size_ = std::max(size_, size);
    else if (std::uint64_t(data_.size()) < size)
        data_.resize(static_cast<qsizetype>(size), '\0');
}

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
            if (start < sourceSize) {
                const std::int64_t n = std::int64_t(std::min<std::uint64_t>(sectorSize_, sourceSize - start));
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
    const QByteArray sector = readAt(sectorOffset(difat_[index]), sectorSize_);
    if (std::uint64_t(sector.size()) != sectorSize_)
        return std::nullopt;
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
    return (std::uint64_t(sector) + 1) * sectorSize_;
}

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
    // Sectors met so far: a table in memory marks them in a vector of its
    // size; one read as needed keeps them in a set as long as the chain.
    const bool small = entries <= (std::uint64_t(1) << 20);
    std::vector<bool> seenInTable(small ? std::size_t(entries) : 0, false);
    std::unordered_set<std::uint32_t> seenInSet;
    std::uint32_t s = start;
    while (s != ENDOFCHAIN && out->size() < limit) {
        if (s >= entries)
            return fail(error, QStringLiteral("%1 leaves the %2").arg(QLatin1String(what), tableName));
        const bool again = small ? seenInTable[s] : !seenInSet.insert(s).second;
        if (again)
            return fail(error, QStringLiteral("%1 loops").arg(QLatin1String(what)));
        if (small)
            seenInTable[s] = true;
        out->push_back(s);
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
        while (j < pieces.size() && pieces[j].offset == start + length) {
            length += pieces[j].length;
            ++j;
        }
        if (done + length > total || start > fileSize() || length > fileSize() - start)
            return {};
        if (!readInto(start, out.data() + done, length))
            return {};
        done += length;
        i = j;
    }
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
        const std::uint64_t take = std::min<std::uint64_t>(sectorSize_, size - planned);
        if (take == 0)
            break;
        pieces.push_back({sectorOffset(s), take});
        planned += take;
    }
    return readPieces(pieces, planned);
}

bool CompoundFile::load(QString* error)
{
    const QByteArray head = readAt(0, 512);
    if (head.size() < 512) {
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
    if (!((majorVersion_ == 3 && shift == 9) || (majorVersion_ == 4 && shift == 12)))
        return fail(error, QStringLiteral("unsupported version or sector size"));
    sectorSize_ = 1u << shift;
    if (h.u16(kMiniSectorShift) != 6)
        return fail(error, QStringLiteral("unsupported mini sector size"));
    miniSectorSize_ = 64;
    cutoff_ = h.u32(kMiniStreamCutoff);
    if (cutoff_ == 0 || cutoff_ > (1u << 20))
        return fail(error, QStringLiteral("bad mini stream cut-off"));

    const std::uint32_t sectors = sectorCountInFile();
    const std::uint32_t perSector = sectorSize_ / 4;

    // DIFAT: 109 entries in the header, then a chain of DIFAT sectors.
    const std::uint32_t fatCount = h.u32(kFatSectorCount);
    if (fatCount > sectors)
        return fail(error, QStringLiteral("more allocation-table sectors than the file holds"));
    for (std::uint32_t i = 0; i < fatCount && i < std::uint32_t(kHeaderDifatEntries); ++i)
        difat_.push_back(h.u32(kHeaderDifat + 4 * qsizetype(i)));
    std::uint32_t next = h.u32(kFirstDifatSector);
    const std::uint32_t difatCount = h.u32(kDifatSectorCount);
    std::unordered_set<std::uint32_t> difatSeen;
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
    for (qsizetype at = 0; at + kEntrySize <= directory.size(); at += kEntrySize) {
        DirectoryEntry e;
        e.raw = directory.mid(at, kEntrySize);
        Fields r(e.raw);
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
    if (entries_.isEmpty() || entries_[0].type != EntryType::Root)
        return fail(error, QStringLiteral("no root entry"));

    // Mini FAT and the mini stream (the root entry's chain).
    std::vector<std::uint32_t> miniFatChain;
    if (!chain(false, h.u32(kFirstMiniFatSector), fatEntries(), &miniFatChain, error,
               "the mini allocation table's chain"))
        return false;
    miniFatSectors_ = miniFatChain;
    const std::uint64_t miniFatBytes = std::uint64_t(miniFatSectors_.size()) * sectorSize_;
    const QByteArray miniFatData = readChain(miniFatSectors_, miniFatBytes);
    if (std::uint64_t(miniFatData.size()) != miniFatBytes)
        return fail(error, QStringLiteral("truncated mini allocation table"));
    Fields mf(miniFatData);
    miniFat_.resize(miniFatSectors_.size() * perSector);
    for (std::size_t i = 0; i < miniFat_.size(); ++i)
        miniFat_[i] = mf.u32(4 * qsizetype(i));
    miniFatWritten_ = miniFat_;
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
    for (qsizetype steps = 0; at != NOSTREAM && steps <= entries_.size(); ++steps) {
        if (at >= std::uint32_t(entries_.size()))
            return -1;
        const DirectoryEntry& e = entries_[int(at)];
        const int c = compareNames(name, e.name);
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
    if (e.size == 0)
        return pieces;
    if (e.type == EntryType::Stream && e.size < cutoff_) {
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
            const std::uint64_t pos = std::uint64_t(m) * miniSectorSize_;
            const std::uint64_t take = std::min<std::uint64_t>(miniSectorSize_, e.size - planned);
            const std::uint64_t regular = pos / sectorSize_;
            if (pos + take > entries_[0].size || regular >= miniStreamSectors_.size()) {
                fail(error, QStringLiteral("mini sector out of range"));
                return std::nullopt;
            }
            pieces.push_back({sectorOffset(miniStreamSectors_[regular]) + pos % sectorSize_, take});
            planned += take;
        }
        return pieces;
    }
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
    const std::uint64_t size = entries_[index].size;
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

// ---- Writing ----------------------------------------------------------------

void CompoundFile::writeSector(std::uint32_t sector, QByteArrayView content)
{
    QByteArray whole(qsizetype(sectorSize_), '\0');
    const qsizetype n = std::min<qsizetype>(content.size(), sectorSize_);
    if (n > 0)
        std::memcpy(whole.data(), content.data(), size_t(n));
    writeBytes(sectorOffset(sector), whole);
}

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
    while (s >= fat_.size()) {
        if (s >= MAXREGSECT - 2) {
            fail(error, QStringLiteral("the file is too large to grow"));
            return std::nullopt;
        }
        const std::size_t perDifatSector = sectorSize_ / 4 - 1;
        const bool needsDifatSector =
            difat_.size() + 1 > kHeaderDifatEntries + difatSectors_.size() * perDifatSector;
        fat_.resize(fat_.size() + sectorSize_ / 4, FREESECT);
        tableSectors.emplace_back(s, FATSECT);
        difat_.push_back(s);
        writeSector(s, QByteArray(int(sectorSize_), char(0xFF)));
        if (needsDifatSector) {
            const std::uint32_t d = s + 1;
            tableSectors.emplace_back(d, DIFSECT);
            QByteArray sector(int(sectorSize_), char(0xFF));
            put32(sector, sectorSize_ - 4, ENDOFCHAIN);
            writeSector(d, sector);
            difatSectors_.push_back(d);
        }
        s = sectorCountInFile();
    }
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
    fat_[s] = ENDOFCHAIN;
    freeSearchFrom_ = s + 1;
    ownSectors_ = s + 1;
    writeSector(s, {});
    return s;
}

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
    std::vector<std::uint32_t> miniOwner(miniFat_.size(), 0);
    std::uint32_t lastOwner = 0;
    enum class Walk { Ok, Leaves, Loops, Overlaps };
    const auto walk = [&](const std::vector<std::uint32_t>& table, std::vector<std::uint32_t>& owners,
                          std::uint32_t start, std::vector<std::uint32_t>* out) {
        const std::uint32_t me = ++lastOwner;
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
        const bool mini = e.size < cutoff_;
        std::vector<std::uint32_t> sectors;
        if (!walked(walk(mini ? miniFat_ : fat_, mini ? miniOwner : owner, e.start, &sectors),
                    QStringLiteral("a stream's chain"), mini ? QStringLiteral("mini allocation table") : fatName))
            return false;
        if (sectors.size() < divideUp(e.size, mini ? miniSectorSize_ : sectorSize_))
            return fail(error, QStringLiteral("a stream's chain is shorter than the stream"));
        for (std::uint32_t s : sectors) {
            if (mini ? (std::uint64_t(s) + 1) * miniSectorSize_ > std::uint64_t(rootChain.size()) * sectorSize_
                     : s >= inFile)
                return fail(error, QStringLiteral("a stream's chain leaves the file"));
        }
    }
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
    const CompoundFile before = *this;
    const auto undo = [&](QString* e) {
        const QString message = e ? *e : QString();
        *this = before;
        if (e)
            *e = message;
        return false;
    };

    const DirectoryEntry old = entries_[index];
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
                writeMiniSector(s, {}); // no old property text is left behind
            } else {
                fat_[s] = FREESECT;
                freeSearchFrom_ = std::min(freeSearchFrom_, s);
                writeSector(s, {});
            }
        }
    };

    std::vector<std::uint32_t> keep;
    if ((wasMini && isMini) || (wasRegular && !isMini && !content.isEmpty())) {
        keep = oldChain;
    } else {
        freeSectors(oldChain, wasMini);
    }

    const std::uint32_t unit = isMini ? miniSectorSize_ : sectorSize_;
    const std::size_t needed = std::size_t(divideUp(std::uint64_t(content.size()), unit));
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
    std::vector<std::uint32_t>& table = isMini ? miniFat_ : fat_;
    for (std::size_t i = 0; i < keep.size(); ++i)
        table[keep[i]] = i + 1 < keep.size() ? keep[i + 1] : ENDOFCHAIN;
    for (std::size_t i = 0; i < keep.size(); ++i) {
        const QByteArrayView part =
            QByteArrayView(content).sliced(qsizetype(i * unit),
                                           std::min<qsizetype>(unit, content.size() - qsizetype(i * unit)));
        if (isMini)
            writeMiniSector(keep[i], part);
        else
            writeSector(keep[i], part);
    }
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
