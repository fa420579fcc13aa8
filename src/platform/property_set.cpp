#include "platform/property_set.h"

#include "platform/byte_cursor.h"
#include "platform/windows1252.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace oleps {

namespace {

// Little-endian fields at an offset, read through the bounds-checked cursor.
// Every caller checks the bytes' size first; a field that still does not lie
// whole in them reads as 0 rather than past their end.
std::uint16_t u16(QByteArrayView b, qsizetype at)
{
    return ByteCursor(b).peekU16LE(at).value_or(0);
}
std::uint32_t u32(QByteArrayView b, qsizetype at)
{
    return ByteCursor(b).peekU32LE(at).value_or(0);
}
std::uint64_t u64(QByteArrayView b, qsizetype at)
{
    return ByteCursor(b).peekU64LE(at).value_or(0);
}
void add16(QByteArray& b, std::uint16_t v)
{
    char c[2];
    qToLittleEndian<quint16>(v, c);
    b.append(c, 2);
}
void add32(QByteArray& b, std::uint32_t v)
{
    char c[4];
    qToLittleEndian<quint32>(v, c);
    b.append(c, 4);
}
void add64(QByteArray& b, std::uint64_t v)
{
    char c[8];
    qToLittleEndian<quint64>(v, c);
    b.append(c, 8);
}
void padTo4(QByteArray& b)
{
    while (b.size() % 4 != 0)
        b.append('\0');
}
bool fail(QString* error, const char* message)
{
    if (error)
        *error = QString::fromLatin1(message);
    return false;
}

QByteArray guid(const unsigned char (&b)[16])
{
    return QByteArray(reinterpret_cast<const char*>(b), 16);
}

// Name of a code page for the platform's converters (when it has them).
QByteArray converterName(std::uint16_t codePage)
{
    if (codePage == 10000)
        return "macintosh";
    if (codePage == 20127)
        return "US-ASCII";
    if (codePage == 28591)
        return "ISO-8859-1";
    if (codePage == 874 || (codePage >= 1250 && codePage <= 1258))
        return "windows-" + QByteArray::number(codePage);
    return "CP" + QByteArray::number(codePage);
}

QString cutAtNul(QString s)
{
    const qsizetype nul = s.indexOf(QChar(0));
    if (nul >= 0)
        s.truncate(nul);
    return s;
}

QString fromUtf16Le(QByteArrayView bytes)
{
    QString out(bytes.size() / 2, Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        *d++ = QChar(u16(bytes, i));
    return out;
}

QByteArray toUtf16Le(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text)
        add16(out, c.unicode());
    return out;
}

// An existing property holds the same value when its bytes are the new ones
// followed by nothing but zero padding.
bool sameBytes(const QByteArray& stored, const QByteArray& wanted)
{
    if (!stored.startsWith(wanted))
        return false;
    for (qsizetype i = wanted.size(); i < stored.size(); ++i) {
        if (stored[i] != '\0')
            return false;
    }
    return true;
}

} // namespace

QByteArray fmtidSummaryInformation()
{
    static const unsigned char b[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                        0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
    return guid(b);
}
QByteArray fmtidDocSummaryInformation()
{
    static const unsigned char b[16] = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                        0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};
    return guid(b);
}
QByteArray fmtidUserDefinedProperties()
{
    static const unsigned char b[16] = {0x05, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                        0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};
    return guid(b);
}

bool isFormat(const QByteArray& stored, const QByteArray& fmtid)
{
    if (stored == fmtid)
        return true;
    if (stored.size() != 16 || fmtid.size() != 16)
        return false;
    // The GUID's first three fields (4, 2 and 2 bytes) in big-endian order.
    QByteArray swapped = fmtid;
    std::reverse(swapped.begin(), swapped.begin() + 4);
    std::reverse(swapped.begin() + 4, swapped.begin() + 6);
    std::reverse(swapped.begin() + 6, swapped.begin() + 8);
    return stored == swapped;
}

const Property* Section::find(std::uint32_t id) const
{
    for (const Property& p : properties) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

bool Section::declaresCodePage() const
{
    const Property* p = find(PID_CODEPAGE);
    return p && p->raw.size() >= 6 && u16(p->raw, 0) == VT_I2;
}

std::uint16_t Section::codePage() const
{
    return declaresCodePage() ? u16(find(PID_CODEPAGE)->raw, 4) : CP_WINDOWS_1252;
}

QString PropertySet::problem() const
{
    if (!listProblem.isEmpty())
        return listProblem;
    for (const Section& s : sections) {
        if (!s.problem.isEmpty())
            return s.problem;
    }
    return {};
}

QString PropertySet::unreadProblem() const
{
    for (const Section& s : sections) {
        if (s.unread)
            return s.problem;
    }
    return {};
}

Section* PropertySet::section(const QByteArray& fmtid)
{
    for (Section& s : sections) {
        if (isFormat(s.fmtid, fmtid))
            return &s;
    }
    return nullptr;
}

const Section* PropertySet::section(const QByteArray& fmtid) const
{
    return const_cast<PropertySet*>(this)->section(fmtid);
}

namespace {

// Whether a property's value lies whole in its bytes, for the types whose
// length its bytes tell (the dictionary by its entries); false for others.
bool valueIsWhole(const Section& s, const Property& p)
{
    if (p.id == PID_DICTIONARY)
        return dictionary(s).has_value();
    const QByteArray& raw = p.raw;
    if (raw.size() < 4)
        return false;
    std::uint64_t length = 0;
    switch (u16(raw, 0)) {
    case VT_EMPTY: case VT_NULL: length = 4; break;
    case VT_I1: case VT_UI1: length = 5; break;
    case VT_I2: case VT_UI2: case VT_BOOL: length = 6; break;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: length = 8; break;
    case VT_I8: case VT_UI8: case VT_R8: case VT_CY: case VT_DATE: case VT_FILETIME: length = 12; break;
    case VT_CLSID: length = 20; break;
    case VT_LPSTR: case VT_BSTR: case VT_BLOB: case VT_CF:
        if (raw.size() < 8)
            return false;
        length = 8 + std::uint64_t(u32(raw, 4));
        break;
    case VT_LPWSTR:
        if (raw.size() < 8)
            return false;
        length = 8 + 2 * std::uint64_t(u32(raw, 4));
        break;
    default:
        return false;
    }
    return length <= std::uint64_t(raw.size());
}

// Why a set read without a defect still may not be written back: bytes
// other than zeros that neither its header, its list of sections nor any of
// its sections hold (a rewrite would drop them), and "" when there are none.
// `listEnd` is where the list read ends, `starts` where its sections start.
QString bytesOutsideSections(const PropertySet& set, qsizetype listEnd, const std::vector<std::uint32_t>& starts)
{
    std::vector<std::pair<qsizetype, qsizetype>> held{{0, listEnd}};
    for (qsizetype i = 0; i < set.sections.size() && std::size_t(i) < starts.size(); ++i)
        held.emplace_back(qsizetype(starts[std::size_t(i)]), qsizetype(starts[std::size_t(i)]) + set.sections[i].raw.size());
    std::sort(held.begin(), held.end());
    const QByteArray& raw = set.raw;
    const auto nonZero = [&](qsizetype from, qsizetype to) {
        for (qsizetype at = from; at < to; ++at) {
            if (raw[at] != '\0')
                return true;
        }
        return false;
    };
    qsizetype at = 0;
    bool outside = false;
    for (const auto& [from, to] : held) {
        if (from > at && nonZero(at, qMin(from, raw.size())))
            outside = true;
        at = qMax(at, to);
    }
    if (at < raw.size() && nonZero(at, raw.size()))
        outside = true;
    if (!outside)
        return {};
    // An entry right after the counted ones, outside every section: the
    // count leaves out a section the stream still lists.
    const bool entryPastCount = raw.size() - listEnd >= 20 && nonZero(listEnd, listEnd + 20)
        && std::none_of(held.begin(), held.end(),
                        [&](const auto& h) { return h.first < listEnd + 20 && h.second > listEnd; });
    return entryPastCount ? QStringLiteral("the stream lists more sections than it counts")
                          : QStringLiteral("the stream holds bytes outside its sections");
}

} // namespace

std::optional<PropertySet> parse(QByteArrayView bytes, QString* error)
{
    // MS-OLEPS 2.21: PropertySetStream header, then FMTID/offset pairs.
    if (bytes.size() < 28) {
        fail(error, "property set stream too short");
        return std::nullopt;
    }
    if (u16(bytes, 0) != 0xFFFE) {
        fail(error, "bad property set byte order");
        return std::nullopt;
    }
    PropertySet set;
    set.raw = bytes.toByteArray();
    set.header = set.raw.left(24);
    const std::uint32_t count = u32(bytes, 24);
    if (count == 0) {
        fail(error, "bad number of property sets");
        return std::nullopt;
    }
    // A count larger than the list has room for: the list is read as far as
    // its entries fit, in the stream and before the first section they
    // name (a list does not run into a section), and the set is read only.
    const QString countTooLarge = QStringLiteral("more sections counted than the stream holds");
    const std::uint32_t fit = std::uint32_t((bytes.size() - 28) / 20);
    if (count > fit)
        set.listProblem = countTooLarge;
    std::uint32_t firstSection = std::numeric_limits<std::uint32_t>::max();
    set.sections.reserve(qsizetype(qMin(count, fit)));
    // Where each listed section starts, to tell which one runs to the
    // stream's end.
    std::vector<std::uint32_t> starts;
    // Each section is read on its own: one that cannot be read at all (its
    // offset or its table past the stream) is kept empty, with its problem,
    // and the others are read all the same.
    QString unread;
    bool anyRead = false;
    qsizetype listEnd = 28;
    struct PastStream {
        qsizetype index;
        std::uint32_t offset;
        bool lastWhole;
    };
    std::vector<PastStream> pastStreamSections;
    for (std::uint32_t i = 0; i < qMin(count, fit); ++i) {
        const qsizetype entry = 28 + 20 * qsizetype(i);
        if (entry + 20 > firstSection) {
            set.listProblem = countTooLarge;
            break;
        }
        listEnd = entry + 20;
        firstSection = qMin(firstSection, u32(bytes, entry + 16));
        starts.push_back(u32(bytes, entry + 16));
        Section s;
        s.fmtid = set.raw.mid(entry, 16);
        const auto skip = [&](const char* why) {
            s.problem = QString::fromLatin1(why);
            s.unread = true;
            if (unread.isEmpty())
                unread = s.problem;
            set.sections.append(std::move(s));
        };
        const std::uint32_t offset = u32(bytes, entry + 16);
        if (offset > std::uint32_t(bytes.size()) || bytes.size() - offset < 8) {
            skip("section offset out of range");
            continue;
        }
        // MS-OLEPS 2.20: Size, NumProperties, then the (id, offset) table.
        // The size is taken as far as the stream holds the section; the
        // table must lie in the stream.
        const std::uint32_t inStream = std::uint32_t(bytes.size() - offset);
        const std::uint32_t declared = u32(bytes, offset);
        const std::uint32_t props = u32(bytes, offset + 4);
        if (props > (inStream - 8) / 8) {
            skip("too many properties for the section size");
            continue;
        }
        anyRead = true;
        const std::uint32_t tableEnd = 8 + 8 * props;
        std::uint32_t size = declared;
        // A size past the stream's end: the section is read to that end, and
        // judged once every section is known (see below).
        const bool pastStream = declared > inStream;
        if (pastStream)
            size = inStream;
        if (size < tableEnd) {
            s.problem = QStringLiteral("a section is smaller than its own table");
            size = inStream;
        }
        std::vector<std::uint32_t> offsets;
        offsets.reserve(props);
        std::vector<std::uint32_t> ids;
        ids.reserve(props);
        for (std::uint32_t k = 0; k < props; ++k) {
            const qsizetype at = qsizetype(offset) + 8 + 8 * qsizetype(k);
            const std::uint32_t o = u32(bytes, at + 4);
            if (o < tableEnd || o > inStream || inStream - o < 4) {
                // Inside the table or past the stream: nothing to read.
                s.problem = QStringLiteral("a property lies outside its section");
                continue;
            }
            if (o > size || size - o < 4) {
                // Past the section's size but in the stream: read to the
                // stream's end.
                s.problem = QStringLiteral("a property lies past its section's size");
                size = inStream;
            }
            ids.push_back(u32(bytes, at));
            offsets.push_back(o);
        }
        s.raw = set.raw.mid(offset, size);
        // Each property runs from its offset to the next property's offset
        // (or the section's end), so its bytes come back exactly as stored.
        std::vector<std::uint32_t> sorted = offsets;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        s.properties.reserve(qsizetype(offsets.size()));
        for (std::size_t k = 0; k < offsets.size(); ++k) {
            Property p;
            p.id = ids[k];
            const std::uint32_t o = offsets[k];
            const auto next = std::upper_bound(sorted.begin(), sorted.end(), o);
            const std::uint32_t end = next == sorted.end() ? size : *next;
            p.raw = s.raw.mid(o, end - o);
            s.properties.append(std::move(p));
        }
        // Bytes between the table and the first value belong to no property:
        // kept for a rebuilt section where they are more than zeros.
        const std::uint32_t firstValue = sorted.empty() ? size : qMin(sorted.front(), size);
        if (firstValue > tableEnd) {
            const QByteArray slack = s.raw.mid(tableEnd, firstValue - tableEnd);
            if (slack.count('\0') != slack.size())
                s.beforeValues = slack;
        }
        if (pastStream) {
            // A section that claims more than the stream holds is written
            // back only where it is the last one in the stream and its last
            // value lies whole inside it: nothing of it is then missing but
            // what its size field counts.
            const auto lastAt = std::max_element(offsets.begin(), offsets.end());
            const bool lastWhole = lastAt == offsets.end()
                || valueIsWhole(s, s.properties[qsizetype(lastAt - offsets.begin())]);
            pastStreamSections.push_back({set.sections.size(), offset, lastWhole});
        }
        set.sections.append(std::move(s));
    }
    if (!anyRead) {
        if (error)
            *error = unread;
        return std::nullopt;
    }
    for (const PastStream& k : pastStreamSections) {
        const bool last = std::none_of(starts.begin(), starts.end(), [&](std::uint32_t at) { return at > k.offset; });
        Section& s = set.sections[k.index];
        if (!last || !k.lastWhole)
            s.problem = QStringLiteral("a section is larger than its stream");
    }
    if (set.problem().isEmpty())
        set.listProblem = bytesOutsideSections(set, listEnd, starts);
    return set;
}

QByteArray serialize(const PropertySet& set)
{
    bool changed = set.changed;
    for (const Section& s : set.sections)
        changed = changed || s.changed;
    if (!changed)
        return set.raw;

    QList<QByteArray> bodies;
    for (const Section& s : set.sections)
        bodies.append(sectionBytes(s));
    QByteArray out = set.header;
    add32(out, std::uint32_t(set.sections.size()));
    std::uint32_t offset = 28 + 20 * std::uint32_t(set.sections.size());
    for (qsizetype i = 0; i < set.sections.size(); ++i) {
        out.append(set.sections[i].fmtid);
        add32(out, offset);
        offset += std::uint32_t(bodies[i].size());
    }
    for (const QByteArray& b : bodies)
        out.append(b);
    return out;
}

QByteArray sectionBytes(const Section& s)
{
    if (!s.changed) {
        // A reader may find the next section where this one ends by its size
        // field: the padding counts in it, and a size that claimed more than
        // the stream held says what it holds.
        QByteArray body = s.raw;
        padTo4(body);
        if (body.size() >= 4 && u32(body, 0) != std::uint32_t(body.size()))
            qToLittleEndian<quint32>(std::uint32_t(body.size()), body.data());
        return body;
    }
    QByteArray table;
    QByteArray values = s.beforeValues;
    padTo4(values);
    const std::uint32_t start = 8 + 8 * std::uint32_t(s.properties.size());
    for (const Property& p : s.properties) {
        add32(table, p.id);
        add32(table, start + std::uint32_t(values.size()));
        values.append(p.raw);
        padTo4(values);
    }
    QByteArray body;
    add32(body, 8 + std::uint32_t(table.size() + values.size()));
    add32(body, std::uint32_t(s.properties.size()));
    body.append(table);
    body.append(values);
    return body;
}

// ---- Values -------------------------------------------------------------

QString decodeText(QByteArrayView bytes, std::uint16_t codePage)
{
    switch (codePage) {
    case CP_WINUNICODE:
        return fromUtf16Le(bytes);
    case CP_UTF8:
        return QString::fromUtf8(bytes);
    case CP_WINDOWS_1252:
        return windows1252::decode(bytes);
    default:
        break;
    }
    QStringDecoder decoder(converterName(codePage).constData());
    if (decoder.isValid()) {
        QString s = decoder.decode(bytes);
        if (!decoder.hasError())
            return s;
    }
    return windows1252::decode(bytes);
}

bool codePageKnown(std::uint16_t codePage)
{
    if (codePage == CP_WINUNICODE || codePage == CP_UTF8 || codePage == CP_WINDOWS_1252)
        return true;
    return QStringEncoder(converterName(codePage).constData()).isValid();
}

std::optional<QByteArray> encodeText(const QString& text, std::uint16_t codePage)
{
    switch (codePage) {
    case CP_WINUNICODE:
        return toUtf16Le(text);
    case CP_UTF8:
        return text.toUtf8();
    case CP_WINDOWS_1252: {
        bool exact = true;
        QByteArray b = windows1252::encode(text, &exact);
        if (!exact)
            return std::nullopt;
        return b;
    }
    default:
        break;
    }
    QStringEncoder encoder(converterName(codePage).constData());
    if (!encoder.isValid())
        return std::nullopt;
    QByteArray b = encoder.encode(text);
    if (encoder.hasError() || decodeText(b, codePage) != text)
        return std::nullopt;
    return b;
}

std::optional<QString> textValue(const Property& p, std::uint16_t codePage)
{
    if (p.raw.size() < 8)
        return std::nullopt;
    const std::uint16_t type = u16(p.raw, 0);
    const std::uint32_t length = u32(p.raw, 4);
    if (type == VT_LPSTR || type == VT_BSTR) {
        if (length > std::uint32_t(p.raw.size() - 8))
            return std::nullopt;
        return cutAtNul(decodeText(QByteArrayView(p.raw).sliced(8, length), codePage));
    }
    if (type == VT_LPWSTR) {
        if (length > std::uint32_t((p.raw.size() - 8) / 2))
            return std::nullopt;
        return cutAtNul(fromUtf16Le(QByteArrayView(p.raw).sliced(8, 2 * qsizetype(length))));
    }
    return std::nullopt;
}

std::optional<std::int64_t> integerValue(const Property& p)
{
    if (p.raw.size() < 8)
        return std::nullopt;
    switch (u16(p.raw, 0)) {
    case VT_I1: return std::int8_t(p.raw[4]);
    case VT_UI1: return std::uint8_t(p.raw[4]);
    case VT_I2: return std::int16_t(u16(p.raw, 4));
    case VT_UI2: return u16(p.raw, 4);
    case VT_I4:
    case VT_INT: return std::int32_t(u32(p.raw, 4));
    case VT_UI4:
    case VT_UINT: return u32(p.raw, 4);
    case VT_I8:
        if (p.raw.size() < 12)
            return std::nullopt;
        return std::int64_t(u64(p.raw, 4));
    case VT_UI8:
        if (p.raw.size() < 12 || u64(p.raw, 4) > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return std::int64_t(u64(p.raw, 4));
    default: return std::nullopt;
    }
}

std::optional<std::uint64_t> fileTimeValue(const Property& p)
{
    if (p.raw.size() < 12 || u16(p.raw, 0) != VT_FILETIME)
        return std::nullopt;
    return u64(p.raw, 4);
}

QDateTime fileTimeToDate(std::uint64_t fileTime)
{
    if (fileTime == 0)
        return {};
    static const QDateTime base(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
    return base.addMSecs(qint64(fileTime / 10000));
}

std::uint64_t dateToFileTime(const QDateTime& date)
{
    if (!date.isValid())
        return 0;
    static const QDateTime base(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
    const qint64 ms = base.msecsTo(date.toUTC());
    return ms <= 0 ? 0 : std::uint64_t(ms) * 10000;
}

namespace {

// An automation date: days since 1899-12-30; the fraction is the time of day
// whatever the sign of the day.
QDateTime automationDate(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 3e6)
        return {};
    static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    return base.addDays(qint64(whole)).addMSecs(qint64(std::llround(fraction * 86400000.0)));
}

} // namespace

UserValue userValue(const Property& p, std::uint16_t codePage)
{
    if (const auto text = textValue(p, codePage))
        return UserValue::fromText(*text);
    if (const auto n = integerValue(p))
        return UserValue::fromInteger(*n);
    if (p.raw.size() < 8)
        return {};
    switch (u16(p.raw, 0)) {
    case VT_BOOL:
        return UserValue::fromBoolean(u16(p.raw, 4) != 0);
    case VT_R4: {
        float f;
        const std::uint32_t bits = u32(p.raw, 4);
        std::memcpy(&f, &bits, 4);
        return UserValue::fromReal(double(f));
    }
    case VT_R8:
    case VT_DATE: {
        if (p.raw.size() < 12)
            return {};
        double d;
        const std::uint64_t bits = u64(p.raw, 4);
        std::memcpy(&d, &bits, 8);
        if (u16(p.raw, 0) == VT_R8)
            return UserValue::fromReal(d);
        UserValue v;
        v.type = UserValue::Type::Date;
        v.date = automationDate(d);
        return v;
    }
    case VT_CY:
        if (p.raw.size() < 12)
            return {};
        return UserValue::fromReal(double(std::int64_t(u64(p.raw, 4))) / 10000.0);
    case VT_FILETIME: {
        if (p.raw.size() < 12)
            return {};
        UserValue v;
        v.type = UserValue::Type::Date;
        v.date = fileTimeToDate(u64(p.raw, 4));
        return v;
    }
    default:
        return {};
    }
}

std::optional<QByteArray> lpstrProperty(const QString& text, std::uint16_t codePage)
{
    auto bytes = encodeText(text, codePage);
    if (!bytes)
        return std::nullopt;
    bytes->append(codePage == CP_WINUNICODE ? QByteArray(2, '\0') : QByteArray(1, '\0'));
    QByteArray raw;
    add16(raw, VT_LPSTR);
    add16(raw, 0);
    add32(raw, std::uint32_t(bytes->size()));
    raw.append(*bytes);
    padTo4(raw);
    return raw;
}

QByteArray lpwstrProperty(const QString& text)
{
    QByteArray raw;
    add16(raw, VT_LPWSTR);
    add16(raw, 0);
    add32(raw, std::uint32_t(text.size() + 1));
    raw.append(toUtf16Le(text));
    add16(raw, 0);
    padTo4(raw);
    return raw;
}

QByteArray i4Property(std::int32_t value)
{
    QByteArray raw;
    add16(raw, VT_I4);
    add16(raw, 0);
    add32(raw, std::uint32_t(value));
    return raw;
}

QByteArray textProperty(const Section& s, std::uint32_t id, const QString& text)
{
    const Property* old = s.find(id);
    if (old && u16(old->raw, 0) == VT_LPWSTR)
        return lpwstrProperty(text);
    if (!s.declaresCodePage()) {
        const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
        return ascii ? *lpstrProperty(text, CP_WINDOWS_1252) : lpwstrProperty(text);
    }
    if (auto narrow = lpstrProperty(text, s.codePage()))
        return *narrow;
    return lpwstrProperty(text);
}

std::optional<QByteArray> userValueProperty(const UserValue& value, std::uint16_t codePage)
{
    QByteArray raw;
    switch (value.type) {
    case UserValue::Type::Empty:
        return std::nullopt;
    case UserValue::Type::Text:
        if (auto lp = lpstrProperty(value.text, codePage))
            return lp;
        return lpwstrProperty(value.text);
    case UserValue::Type::Integer:
        if (value.integer >= std::numeric_limits<std::int32_t>::min()
            && value.integer <= std::numeric_limits<std::int32_t>::max())
            return i4Property(std::int32_t(value.integer));
        return userValueProperty(UserValue::fromReal(double(value.integer)), codePage);
    case UserValue::Type::Real: {
        add16(raw, VT_R8);
        add16(raw, 0);
        std::uint64_t bits;
        std::memcpy(&bits, &value.real, 8);
        add64(raw, bits);
        return raw;
    }
    case UserValue::Type::Boolean:
        add16(raw, VT_BOOL);
        add16(raw, 0);
        add16(raw, value.boolean ? 0xFFFF : 0);
        add16(raw, 0);
        return raw;
    case UserValue::Type::Date:
        add16(raw, VT_FILETIME);
        add16(raw, 0);
        add64(raw, dateToFileTime(value.date));
        return raw;
    }
    return std::nullopt;
}

std::optional<QList<DictionaryEntry>> dictionary(const Section& s)
{
    QList<DictionaryEntry> out;
    const Property* p = s.find(PID_DICTIONARY);
    if (!p)
        return out;
    const QByteArray& raw = p->raw;
    const std::uint16_t cp = s.codePage();
    if (raw.size() < 4)
        return std::nullopt;
    const std::uint32_t count = u32(raw, 0);
    if (count > std::uint32_t((raw.size() - 4) / 8))
        return std::nullopt;
    qsizetype at = 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (raw.size() - at < 8)
            return std::nullopt;
        DictionaryEntry e;
        e.id = u32(raw, at);
        const std::uint32_t length = u32(raw, at + 4);
        // MS-OLEPS 2.16: Length counts characters (UTF-16 sections, whose
        // names are padded to 4 bytes) or bytes (any other code page).
        const std::uint64_t nameBytes = cp == CP_WINUNICODE ? std::uint64_t(length) * 2 : length;
        if (nameBytes > std::uint64_t(raw.size() - at - 8))
            return std::nullopt;
        e.name = cutAtNul(decodeText(QByteArrayView(raw).sliced(at + 8, qsizetype(nameBytes)), cp));
        qsizetype end = at + 8 + qsizetype(nameBytes);
        if (cp == CP_WINUNICODE)
            end = std::min<qsizetype>(raw.size(), (end + 3) & ~qsizetype(3));
        e.raw = raw.mid(at, end - at);
        out.append(e);
        at = end;
    }
    return out;
}

std::optional<QByteArray> dictionaryBytes(const QList<DictionaryEntry>& entries, std::uint16_t codePage)
{
    QByteArray out;
    add32(out, std::uint32_t(entries.size()));
    for (const DictionaryEntry& e : entries) {
        if (!e.raw.isEmpty()) {
            out.append(e.raw);
            continue;
        }
        auto name = encodeText(e.name, codePage);
        if (!name || e.name.isEmpty() || e.name.contains(QChar(0)))
            return std::nullopt;
        QByteArray entry;
        add32(entry, e.id);
        if (codePage == CP_WINUNICODE) {
            add32(entry, std::uint32_t(e.name.size() + 1));
            entry.append(*name);
            add16(entry, 0);
            padTo4(entry);
        } else {
            add32(entry, std::uint32_t(name->size() + 1));
            entry.append(*name);
            entry.append('\0');
        }
        out.append(entry);
    }
    padTo4(out);
    return out;
}

void setProperty(Section& s, std::uint32_t id, const QByteArray& raw)
{
    for (Property& p : s.properties) {
        if (p.id == id) {
            if (sameBytes(p.raw, raw))
                return;
            p.raw = raw;
            s.changed = true;
            return;
        }
    }
    s.properties.append(Property{id, raw});
    s.changed = true;
}

void removeProperty(Section& s, std::uint32_t id)
{
    const auto removed = s.properties.removeIf([id](const Property& p) { return p.id == id; });
    if (removed > 0)
        s.changed = true;
}

} // namespace oleps
