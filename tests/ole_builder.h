// Small compound files built by the tests: property sets (MS-OLEPS) in a
// container (MS-CFB) laid out the simple way (regular streams, the mini
// stream, the mini allocation table, the directory, then the allocation
// table), with switches for the careless layouts other writers produce.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace olebuilder {

inline constexpr std::uint32_t kFree = 0xFFFFFFFF;
inline constexpr std::uint32_t kEnd = 0xFFFFFFFE;
inline constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
inline constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

inline QByteArray le16(std::uint16_t v)
{
    char b[2];
    qToLittleEndian<quint16>(v, b);
    return QByteArray(b, 2);
}
inline QByteArray le32(std::uint32_t v)
{
    char b[4];
    qToLittleEndian<quint32>(v, b);
    return QByteArray(b, 4);
}
inline QByteArray le64(std::uint64_t v)
{
    char b[8];
    qToLittleEndian<quint64>(v, b);
    return QByteArray(b, 8);
}
inline std::uint32_t get32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
inline void put32(QByteArray& b, qsizetype at, std::uint32_t v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}
inline QByteArray pad4(QByteArray b)
{
    while (b.size() % 4 != 0)
        b.append('\0');
    return b;
}

// ---- Format identifiers -----------------------------------------------------

inline QByteArray fmtidSummary() { return QByteArray::fromHex("e0859ff2f94f6810ab9108002b27b3d9"); }
inline QByteArray fmtidDocSummary() { return QByteArray::fromHex("02d5cdd59c2e1b10939708002b2cf9ae"); }
inline QByteArray fmtidUser() { return QByteArray::fromHex("05d5cdd59c2e1b10939708002b2cf9ae"); }
// A format identifier with its first three fields in big-endian order.
inline QByteArray byteSwapped(QByteArray fmtid)
{
    std::reverse(fmtid.begin(), fmtid.begin() + 4);
    std::reverse(fmtid.begin() + 4, fmtid.begin() + 6);
    std::reverse(fmtid.begin() + 6, fmtid.begin() + 8);
    return fmtid;
}

// ---- Property values (unpadded; section() pads them) --------------------------

inline QByteArray i2(std::int16_t v) { return le16(2) + le16(0) + le16(std::uint16_t(v)) + le16(0); }
inline QByteArray i4(std::int32_t v) { return le16(3) + le16(0) + le32(std::uint32_t(v)); }
inline QByteArray fileTime(std::uint64_t v) { return le16(64) + le16(0) + le64(v); }
// VT_LPSTR of bytes already in the section's code page, with its NUL.
inline QByteArray lpstr(const QByteArray& text)
{
    return le16(30) + le16(0) + le32(std::uint32_t(text.size() + 1)) + text + QByteArray(1, '\0');
}
inline QByteArray lpwstr(const QString& text)
{
    QByteArray out = le16(31) + le16(0) + le32(std::uint32_t(text.size() + 1));
    for (QChar c : text)
        out += le16(c.unicode());
    return out + le16(0);
}
// A dictionary of names in a single-byte code page.
inline QByteArray dictionary(const QList<std::pair<std::uint32_t, QByteArray>>& entries)
{
    QByteArray out = le32(std::uint32_t(entries.size()));
    for (const auto& [id, name] : entries)
        out += le32(id) + le32(std::uint32_t(name.size() + 1)) + name + QByteArray(1, '\0');
    return out;
}

struct Property {
    std::uint32_t id;
    QByteArray value;
};

// A section: its size, the count, the (id, offset) table and the values, each
// padded to 4 bytes unless `padded` is false (values at odd offsets, as some
// writers lay them out).
inline QByteArray section(const QList<Property>& props, bool padded = true)
{
    QByteArray table;
    QByteArray values;
    const std::uint32_t start = 8 + 8 * std::uint32_t(props.size());
    for (const Property& p : props) {
        table += le32(p.id) + le32(start + std::uint32_t(values.size()));
        values += padded ? pad4(p.value) : p.value;
    }
    return le32(8 + std::uint32_t(table.size() + values.size())) + le32(std::uint32_t(props.size())) + table
           + values;
}

// The stream: header, the (FMTID, offset) list, then the sections as given.
inline QByteArray propertySet(const QList<std::pair<QByteArray, QByteArray>>& sections)
{
    QByteArray out = le16(0xFFFE) + le16(0) + le32(0x00020006) + QByteArray(16, '\0')
                     + le32(std::uint32_t(sections.size()));
    std::uint32_t offset = 28 + 20 * std::uint32_t(sections.size());
    QByteArray bodies;
    for (const auto& [fmtid, body] : sections) {
        out += fmtid + le32(offset + std::uint32_t(bodies.size()));
        bodies += body;
    }
    return out + bodies;
}

// A document summary section in code page 1252 whose writer laid its
// properties end to end: 65 bytes, ending off a 4-byte boundary.
inline QByteArray unpaddedDocSummarySection()
{
    return section({{1, i2(1252)}, {15, lpstr("ACME")}, {2, lpstr("Cat")}}, false);
}
// A user-defined section in code page 1252: "Client" is "Initech".
inline QByteArray userSection1252()
{
    return section({{0, dictionary({{2, "Client"}})}, {1, i2(1252)}, {2, lpstr("Initech")}});
}

// A document summary set of two sections: the first holds the company
// "ACME", 12 lines and 3 paragraphs; the user-defined one ("Client" is
// "Initech") is damaged, as `what` says, in one of the ways a reader meets.
struct DamagedUserSection {
    const char* what;
    QByteArray set;
    bool unread;     // the damaged section cannot be read at all
    QString problem; // what the reader notes of it
};
inline QList<DamagedUserSection> docSummaryWithDamagedUserSection()
{
    const QByteArray first = section({{1, i2(1252)}, {15, lpstr("ACME")}, {5, i4(12)}, {6, i4(3)}});
    const QByteArray sound = propertySet({{fmtidDocSummary(), first}, {fmtidUser(), userSection1252()}});
    // The second entry of the section list holds the user section's offset.
    constexpr qsizetype kOffsetField = 28 + 20 + 16;
    const qsizetype user = get32(sound, kOffsetField);
    const auto changed = [&](qsizetype at, std::uint32_t value) {
        QByteArray b = sound;
        put32(b, at, value);
        return b;
    };
    // The same two sections, the user-defined one first in the stream though
    // listed second, its size running past the stream (over the other).
    QByteArray userFirst = propertySet({{fmtidUser(), userSection1252()}, {fmtidDocSummary(), first}});
    userFirst = userFirst.left(28) + userFirst.mid(48, 20) + userFirst.mid(28, 20) + userFirst.mid(68);
    put32(userFirst, get32(userFirst, kOffsetField), 0xFFFFFFF0);
    return {
        {"it claims 50 million properties", changed(user + 4, 50'000'000), true,
         QStringLiteral("too many properties for the section size")},
        {"its offset lies past the stream", changed(kOffsetField, 0x7FFFFFF0), true,
         QStringLiteral("section offset out of range")},
        {"its size field is cut by the stream's end", changed(kOffsetField, std::uint32_t(sound.size() - 4)), true,
         QStringLiteral("section offset out of range")},
        {"its size runs past the stream over the other section", userFirst, false,
         QStringLiteral("a section is larger than its stream")},
        {"its size is short of its own table", changed(user, 8), false,
         QStringLiteral("a section is smaller than its own table")},
    };
}

// A text that each of these code pages holds, and its bytes there; none of
// them holds "Bericht – Grüße".
struct HeldText {
    std::uint16_t codePage;
    QString text;
    QByteArray bytes;
};
inline QList<HeldText> kHeldTexts()
{
    return {
        {1251, QStringLiteral("Отчёт – итоги"), QByteArray::fromHex("cef2f7b8f2209620e8f2eee3e8")},
        {1253, QStringLiteral("Αναφορά"), QByteArray::fromHex("c1ede1f6eff1dc")},
        {932, QStringLiteral("報告書"), QByteArray::fromHex("95f18d908f91")},
        {936, QStringLiteral("报告"), QByteArray::fromHex("b1a8b8e6")},
        {950, QStringLiteral("報告"), QByteArray::fromHex("b3f8a769")},
        {1255, QStringLiteral("דוח"), QByteArray::fromHex("e3e5e7")},
        {1256, QStringLiteral("تقرير"), QByteArray::fromHex("caded1edd1")},
        {874, QStringLiteral("รายงาน"), QByteArray::fromHex("c3d2c2a7d2b9")},
    };
}

// ---- The container ------------------------------------------------------------

struct Stream {
    QString name;
    QByteArray data;
};

struct Layout {
    // Allocation-table entries after the file's last sector marked end of
    // chain, though no chain reaches them.
    int endOfChainPastTheEnd = 0;
    // Unused mini allocation-table entries marked 0 instead of free.
    bool freeMiniEntriesZero = false;
};

inline const QString kSummaryStream = QChar(5) + QStringLiteral("SummaryInformation");
inline const QString kDocSummaryStream = QChar(5) + QStringLiteral("DocumentSummaryInformation");

// A version 3 compound file (512-byte sectors) holding `streams` in its root.
inline QByteArray compoundFile(const QList<Stream>& streams, const Layout& layout = {})
{
    constexpr std::uint32_t kSector = 512;
    constexpr std::uint32_t kPer = kSector / 4;
    constexpr std::uint32_t kCutoff = 4096;
    constexpr std::uint32_t kMini = 64;
    QList<QByteArray> sectors;
    QList<std::uint32_t> fat;
    const auto chain = [&](const QByteArray& data) -> std::uint32_t {
        const std::uint32_t n = (std::uint32_t(data.size()) + kSector - 1) / kSector;
        if (n == 0)
            return kEnd;
        const std::uint32_t first = std::uint32_t(sectors.size());
        for (std::uint32_t i = 0; i < n; ++i) {
            QByteArray s = data.mid(qsizetype(i) * kSector, kSector);
            s.append(QByteArray(kSector - s.size(), '\0'));
            sectors << s;
            fat << (i + 1 < n ? first + i + 1 : kEnd);
        }
        return first;
    };

    QList<Stream> ordered = streams;
    std::sort(ordered.begin(), ordered.end(), [](const Stream& a, const Stream& b) {
        if (a.name.size() != b.name.size())
            return a.name.size() < b.name.size();
        return a.name.toUpper() < b.name.toUpper();
    });
    QList<std::uint32_t> starts;
    QByteArray miniStream;
    QList<std::uint32_t> miniFat;
    for (const Stream& s : ordered) {
        if (s.data.size() >= qsizetype(kCutoff)) {
            starts << chain(s.data);
            continue;
        }
        const std::uint32_t n = (std::uint32_t(s.data.size()) + kMini - 1) / kMini;
        const std::uint32_t first = std::uint32_t(miniFat.size());
        for (std::uint32_t i = 0; i < n; ++i)
            miniFat << (i + 1 < n ? first + i + 1 : kEnd);
        starts << (n ? first : kEnd);
        QByteArray d = s.data;
        d.append(QByteArray(qsizetype(n * kMini) - d.size(), '\0'));
        miniStream += d;
    }
    const std::uint32_t rootStart = chain(miniStream);
    QByteArray miniFatBytes;
    for (std::uint32_t v : miniFat)
        miniFatBytes += le32(v);
    while (miniFatBytes.size() % kSector != 0)
        miniFatBytes += le32(layout.freeMiniEntriesZero ? 0 : kFree);
    const std::uint32_t miniFatStart = miniFat.isEmpty() ? kEnd : chain(miniFatBytes);
    const std::uint32_t miniFatCount = miniFat.isEmpty() ? 0 : std::uint32_t(miniFatBytes.size()) / kSector;

    const auto entry = [](const QString& name, std::uint8_t type, std::uint32_t start, std::uint64_t size,
                          std::uint32_t child, std::uint32_t right) {
        QByteArray raw;
        for (QChar c : name)
            raw += le16(c.unicode());
        raw.append(QByteArray(64 - raw.size(), '\0'));
        raw += le16(std::uint16_t((name.size() + 1) * 2));
        raw += char(type);
        raw += char(1); // black
        raw += le32(kNoStream) + le32(right) + le32(child);
        raw += QByteArray(16 + 4 + 16, '\0'); // class, state bits, times
        return raw + le32(start) + le64(size);
    };
    // A right-leaning chain in name order is a valid search tree.
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, miniStream.isEmpty() ? kEnd : rootStart,
                                 std::uint64_t(miniStream.size()), ordered.isEmpty() ? kNoStream : 1, kNoStream);
    for (qsizetype i = 0; i < ordered.size(); ++i)
        directory += entry(ordered[i].name, 2, starts[i], std::uint64_t(ordered[i].data.size()), kNoStream,
                           i + 1 < ordered.size() ? std::uint32_t(i + 2) : kNoStream);
    while (directory.size() % kSector != 0)
        directory += QByteArray(64, '\0') + le16(0) + QByteArray(2, '\0') + le32(kNoStream) + le32(kNoStream)
                     + le32(kNoStream) + QByteArray(48, '\0');
    const std::uint32_t directoryStart = chain(directory);

    std::uint32_t fatCount = 1;
    while (fatCount * kPer < std::uint32_t(sectors.size()) + fatCount + std::uint32_t(layout.endOfChainPastTheEnd))
        ++fatCount;
    const std::uint32_t fatStart = std::uint32_t(sectors.size());
    for (std::uint32_t i = 0; i < fatCount; ++i)
        fat << kFatSector;
    for (int i = 0; i < layout.endOfChainPastTheEnd; ++i)
        fat << kEnd;
    while (std::uint32_t(fat.size()) < fatCount * kPer)
        fat << kFree;
    for (std::uint32_t i = 0; i < fatCount; ++i) {
        QByteArray s;
        for (std::uint32_t k = 0; k < kPer; ++k)
            s += le32(fat[qsizetype(i * kPer + k)]);
        sectors << s;
    }

    QByteArray header = QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(16, '\0');
    header += le16(0x3E) + le16(3) + le16(0xFFFE) + le16(9) + le16(6) + QByteArray(6, '\0');
    header += le32(0) + le32(fatCount) + le32(directoryStart) + le32(0) + le32(kCutoff) + le32(miniFatStart)
              + le32(miniFatCount) + le32(kEnd) + le32(0);
    for (std::uint32_t i = 0; i < 109; ++i)
        header += le32(i < fatCount ? fatStart + i : kFree);
    QByteArray out = header;
    for (const QByteArray& s : sectors)
        out += s;
    return out;
}

// Bytes standing for a document's body: not a property set, easy to tell apart.
inline QByteArray body(int size, int seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 31 + seed) % 251);
    return b;
}

} // namespace olebuilder
