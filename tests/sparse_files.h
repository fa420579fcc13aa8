// Large files that take almost no disk: a few real bytes at the start, a
// hole, and a few real bytes at the end, the way a file system keeps a file
// whose middle was never written. Readers that hold or scan whole files need
// the full size; readers that read the pieces they need do not.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sparsefiles {

inline constexpr std::int64_t kMiB = std::int64_t(1) << 20;
// The two sizes the large-file tests use: just over a gibibyte (1,100 MiB)
// and 5 GB.
inline constexpr std::int64_t kJustOverOneGiB = 1100 * kMiB;
inline constexpr std::int64_t kFiveGB = std::int64_t(5) * 1000 * 1000 * 1000;

// Writes `head` at the start of `path` and `tail` so that it ends the file at
// `size` bytes, leaving a hole between. False when the file cannot be written
// so, or when the file system fills the hole with blocks (no sparse files):
// the caller then skips its test.
// The file is named by the bytes `name` (which need not be UTF-8).
inline bool writeNamed(const QByteArray& name, const QByteArray& head, std::int64_t size, const QByteArray& tail)
{
    if (head.size() + tail.size() > size)
        return false;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::pwrite(fd, head.constData(), size_t(head.size()), 0) == head.size()
              && ::pwrite(fd, tail.constData(), size_t(tail.size()), off_t(size - tail.size())) == tail.size();
    struct stat st {};
    ok = ok && ::fstat(fd, &st) == 0 && st.st_size == size
         && std::int64_t(st.st_blocks) * 512 < head.size() + tail.size() + 64 * kMiB;
    ::close(fd);
    if (!ok)
        ::unlink(name.constData());
    return ok;
}
inline bool write(const QString& path, const QByteArray& head, std::int64_t size, const QByteArray& tail)
{
    return writeNamed(QFile::encodeName(path), head, size, tail);
}

// A PDF file of `size` bytes: its header, catalog, page tree and information
// dictionary at the start, one stream object whose data is the hole, then the
// cross-reference table, trailer and startxref at the end.
struct Pdf {
    QByteArray head;
    QByteArray tail;
};
inline Pdf pdf(std::int64_t size, const QByteArray& title)
{
    Pdf p;
    QList<std::int64_t> offsets;
    p.head = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    const QByteArray objects[] = {
        "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n",
        "2 0 obj\n<< /Type /Pages /Kids [] /Count 7 >>\nendobj\n",
        "3 0 obj\n<< /Title (" + title + ") /Author (Sparse) >>\nendobj\n",
    };
    for (const QByteArray& o : objects) {
        offsets << p.head.size();
        p.head += o;
    }
    offsets << p.head.size();
    const QByteArray streamEnd = "\nendstream\nendobj\n";
    // The table's offsets are known now; only startxref depends on the size.
    QByteArray table = "xref\n0 5\n0000000000 65535 f \n";
    for (std::int64_t off : offsets)
        table += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    table += "trailer\n<< /Size 5 /Root 1 0 R /Info 3 0 R >>\nstartxref\n";
    const QByteArray eof = "\n%%EOF\n";
    // The stream's length and startxref's offset are chosen so that the file
    // ends at `size` exactly (each number's width is settled by trying).
    std::int64_t length = 0;
    std::int64_t xref = 0;
    QByteArray streamHead;
    for (int pass = 0; pass < 4; ++pass) {
        streamHead = "4 0 obj\n<< /Length " + QByteArray::number(length) + " >>\nstream\n";
        const std::int64_t tailSize = streamEnd.size() + table.size() + QByteArray::number(xref).size() + eof.size();
        length = size - p.head.size() - streamHead.size() - tailSize;
        xref = size - tailSize + streamEnd.size();
    }
    p.head += streamHead;
    p.tail = streamEnd + table + QByteArray::number(xref) + eof;
    return p;
}

// A version 4 compound file (4096-byte sectors) of about `size` bytes (a
// whole number of sectors) whose one stream, `name` holding `data` (under
// 4096 bytes, so in the mini stream), and every structure lie at the end:
// allocation-table sectors, DIFAT sectors, directory, mini allocation table
// and mini stream. Only the header is at the start; the sectors between are
// the hole, never reached by a chain.
struct Compound {
    QByteArray head;
    QByteArray tail;
    std::int64_t size = 0;
};
// With `longStream`, the sectors between are no hole for the tables: they
// are one stream, "Data", chained from the first to the last, as a document's
// long content stream lies (their bytes still a hole on the disk).
inline Compound compound(std::int64_t size, const QString& name, const QByteArray& data, bool longStream = false)
{
    constexpr std::uint32_t kSector = 4096;
    constexpr std::uint32_t kPer = kSector / 4;
    constexpr std::uint32_t kEnd = 0xFFFFFFFE;
    constexpr std::uint32_t kFree = 0xFFFFFFFF;
    const auto le16 = [](std::uint16_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    const auto le32 = [](std::uint32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    const auto le64 = [](std::uint64_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 8); };
    const auto pad = [](QByteArray b) {
        b.append(QByteArray((kSector - b.size() % kSector) % kSector, '\0'));
        return b;
    };
    const std::uint32_t sectors = std::uint32_t((size - kSector) / kSector);
    const std::uint32_t fatCount = (sectors + kPer - 1) / kPer;
    const std::uint32_t difatCount = fatCount > 109 ? (fatCount - 109 + kPer - 2) / (kPer - 1) : 0;
    // The last sectors, in order: allocation table, DIFAT, directory, mini
    // allocation table, mini stream.
    const std::uint32_t miniStream = sectors - 1;
    const std::uint32_t miniFat = sectors - 2;
    const std::uint32_t directory = sectors - 3;
    const std::uint32_t firstDifat = directory - difatCount;
    const std::uint32_t firstFat = firstDifat - fatCount;

    std::vector<std::uint32_t> fat(std::size_t(fatCount) * kPer, kFree);
    for (std::uint32_t i = 0; i < fatCount; ++i)
        fat[firstFat + i] = 0xFFFFFFFD;
    for (std::uint32_t i = 0; i < difatCount; ++i)
        fat[firstDifat + i] = 0xFFFFFFFC;
    fat[directory] = fat[miniFat] = fat[miniStream] = kEnd;
    if (longStream && firstFat > 0) {
        for (std::uint32_t i = 0; i + 1 < firstFat; ++i)
            fat[i] = i + 1;
        fat[firstFat - 1] = kEnd;
    }

    QByteArray header = QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(16, '\0');
    header += le16(0x3E) + le16(4) + le16(0xFFFE) + le16(12) + le16(6) + QByteArray(6, '\0');
    header += le32(1) + le32(fatCount) + le32(directory) + le32(0) + le32(4096) + le32(miniFat) + le32(1)
              + le32(difatCount ? firstDifat : kEnd) + le32(difatCount);
    for (std::uint32_t i = 0; i < 109; ++i)
        header += le32(i < fatCount ? firstFat + i : kFree);

    QByteArray tail;
    for (std::uint32_t v : fat)
        tail += le32(v);
    for (std::uint32_t d = 0; d < difatCount; ++d) {
        QByteArray sector;
        for (std::uint32_t k = 0; k + 1 < kPer; ++k) {
            const std::uint32_t i = 109 + d * (kPer - 1) + k;
            sector += le32(i < fatCount ? firstFat + i : kFree);
        }
        sector += le32(d + 1 < difatCount ? firstDifat + d + 1 : kEnd);
        tail += sector;
    }
    const auto entry = [&](const QString& entryName, std::uint8_t type, std::uint32_t start, std::uint64_t length,
                           std::uint32_t child, std::uint32_t left = 0xFFFFFFFF) {
        QByteArray raw;
        for (QChar c : entryName)
            raw += le16(c.unicode());
        raw.append(QByteArray(64 - raw.size(), '\0'));
        raw += le16(std::uint16_t((entryName.size() + 1) * 2)) + char(type) + char(1);
        raw += le32(left) + le32(0xFFFFFFFF) + le32(child) + QByteArray(36, '\0');
        return raw + le32(start) + le64(length);
    };
    const std::uint32_t miniSectors = std::uint32_t((data.size() + 63) / 64);
    QByteArray entries = entry(QStringLiteral("Root Entry"), 5, miniStream, std::uint64_t(miniSectors) * 64, 1)
                         + entry(name, 2, 0, std::uint64_t(data.size()), 0xFFFFFFFF, longStream ? 2 : 0xFFFFFFFF);
    if (longStream)
        entries += entry(QStringLiteral("Data"), 2, 0, std::uint64_t(firstFat) * kSector, 0xFFFFFFFF);
    tail += pad(entries);
    QByteArray miniFatBytes;
    for (std::uint32_t i = 0; i < kPer; ++i)
        miniFatBytes += le32(i + 1 < miniSectors ? i + 1 : (i + 1 == miniSectors ? kEnd : kFree));
    tail += miniFatBytes + pad(data);

    Compound c;
    c.head = pad(header);
    c.size = std::int64_t(sectors + 1) * kSector;
    c.tail = tail;
    // The tail must begin at the first allocation-table sector.
    Q_ASSERT(c.size - c.tail.size() == std::int64_t(firstFat + 1) * kSector);
    return c;
}

} // namespace sparsefiles
