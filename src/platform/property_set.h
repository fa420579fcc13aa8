// Property set streams (MS-OLEPS): parse, change and serialise.
//
// A property is kept as the bytes it was stored with (type, value and
// padding), so a property nobody changed is written back byte for byte, even
// of a type this program does not decode. A section nobody changed is written
// back whole as it was, but for the zeros that bring it to a multiple of 4
// bytes, which its size field then counts. Text is decoded by the section's
// code page.
//
// Reading is lenient where writers are known to be careless: a section whose
// size field is smaller or larger than what it holds is read as far as the
// stream goes, and every property that lies inside the stream is kept. Such a
// set notes its problem and must not be written back (but see below for a
// size past the stream's end).
//
// Sections are read each on its own: one whose offset or table lies past the
// stream is kept without its properties (unread, with its problem), and the
// set's other sections are read all the same. A set none of whose sections
// can be read is not read at all. A list of sections that counts more than
// the stream holds, or than there is room for before its first section, is
// read as far as its entries fit (see parse).
//
// A set is written back only with every byte of its stream kept: bytes other
// than zeros that no counted section holds (a section the list names past
// its count, bytes before the first section or after the last) are a
// problem of the set, which is then read and never written. Zeros outside
// the sections are padding, not kept. A section whose size claims more than
// the stream holds is written back, with its true size, where it is the
// last one in the stream and its last value lies whole inside the stream.
#pragma once

#include "platform/property_component.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace oleps {

// Property types (MS-OLEPS 2.15, the VARENUM values used in property sets).
enum VarType : std::uint16_t {
    VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_CY = 6,
    VT_DATE = 7, VT_BSTR = 8, VT_ERROR = 10, VT_BOOL = 11, VT_VARIANT = 12, VT_I1 = 16,
    VT_UI1 = 17, VT_UI2 = 18, VT_UI4 = 19, VT_I8 = 20, VT_UI8 = 21, VT_INT = 22, VT_UINT = 23,
    VT_LPSTR = 30, VT_LPWSTR = 31, VT_FILETIME = 64, VT_BLOB = 65, VT_CF = 71, VT_CLSID = 72,
    VT_VECTOR = 0x1000,
};

// Property identifiers with a fixed meaning in every section.
inline constexpr std::uint32_t PID_DICTIONARY = 0;
inline constexpr std::uint32_t PID_CODEPAGE = 1;
inline constexpr std::uint32_t PID_LOCALE = 0x80000000;
inline constexpr std::uint32_t PID_BEHAVIOR = 0x80000003;
// The bit Office sets on a user-defined property that holds the link source
// of the property with the same identifier without it.
inline constexpr std::uint32_t PID_LINK_BIT = 0x01000000;

inline constexpr std::uint16_t CP_WINUNICODE = 1200;
inline constexpr std::uint16_t CP_UTF8 = 65001;
inline constexpr std::uint16_t CP_WINDOWS_1252 = 1252;

// The 16 bytes of the format identifiers as they are stored.
QByteArray fmtidSummaryInformation();
QByteArray fmtidDocSummaryInformation();
QByteArray fmtidUserDefinedProperties();
// Whether a stored format identifier is `fmtid`, as stored or with its first
// three fields in the wrong byte order (as some writers store it).
bool isFormat(const QByteArray& stored, const QByteArray& fmtid);

struct Property {
    std::uint32_t id = 0;
    QByteArray raw; // from the property's offset: type, padding, value (the dictionary: its entries)
    friend bool operator==(const Property&, const Property&) = default;
};

struct DictionaryEntry {
    std::uint32_t id = 0;
    QString name;
    QByteArray raw; // id, length and name as stored
};

struct Section {
    QByteArray fmtid;            // 16 bytes
    QList<Property> properties;  // in the order of the section's table
    QByteArray raw;              // the section as stored; written back when `changed` is false
    bool changed = false;
    QString problem;             // what was wrong with it when read; "" when it is sound
    bool unread = false;         // it could not be read at all: it holds none of its properties
    QByteArray beforeValues;     // bytes other than zeros between its table and its first value, as stored

    const Property* find(std::uint32_t id) const;
    // The section's code page (property 1); 1252 when it has none.
    std::uint16_t codePage() const;
    // Whether the section names its code page (property 1, a VT_I2).
    bool declaresCodePage() const;
};

struct PropertySet {
    QByteArray header; // byte order, version, system identifier, CLSID (24 bytes)
    QList<Section> sections;
    QByteArray raw;    // the stream as stored
    bool changed = false; // a section was added
    QString listProblem;  // what was wrong with its list of sections when read; "" when it is sound

    // The problem of its list, else the first problem of its sections; ""
    // when every one is sound. A set with a problem is read, never written.
    QString problem() const;
    // The problem of the first section that could not be read at all; ""
    // when every section was read.
    QString unreadProblem() const;
    // The section of that format (see isFormat).
    Section* section(const QByteArray& fmtid);
    const Section* section(const QByteArray& fmtid) const;
};

// Parses a property set stream; std::nullopt (and *error) when it cannot be
// read at all, or none of its sections can (see the top of this file for
// what is read leniently).
std::optional<PropertySet> parse(QByteArrayView bytes, QString* error = nullptr);

// The stream bytes of `set`: the stored bytes when nothing changed, else the
// sections laid out again, one after the other, each at the offset where the
// one before it ends by its size field, all 4-byte aligned (see sectionBytes).
QByteArray serialize(const PropertySet& set);
// The bytes of a section as serialize() lays it out: an unchanged one as
// stored, padded to a multiple of 4 bytes with its size field counting the
// padding (and no more); a changed one built again from its properties, the
// bytes its writer left between its table and its first value kept after
// the new table.
QByteArray sectionBytes(const Section& s);

// ---- Values -------------------------------------------------------------

// Text of a string property (VT_LPSTR, VT_BSTR in the code page; VT_LPWSTR);
// std::nullopt when the property is not text or is malformed.
std::optional<QString> textValue(const Property& p, std::uint16_t codePage);
// A whole number property (VT_I2, VT_I4, VT_UI2, VT_UI4, VT_INT, VT_UINT, ...).
std::optional<std::int64_t> integerValue(const Property& p);
// A VT_FILETIME property: 100-ns units since 1601-01-01 UTC (or a duration).
std::optional<std::uint64_t> fileTimeValue(const Property& p);
// The value of any property as a user-defined value: Empty for types not decoded.
UserValue userValue(const Property& p, std::uint16_t codePage);

// FILETIME to a UTC date; FILETIME 0 gives the invalid (absent) date.
QDateTime fileTimeToDate(std::uint64_t fileTime);
std::uint64_t dateToFileTime(const QDateTime& date);

// Whether text can be encoded in a code page: 1252, 65001, 1200, or one the
// platform has a converter for.
bool codePageKnown(std::uint16_t codePage);
// Encodes text in a code page (1252, 65001, 1200, or one the platform knows);
// std::nullopt when the code page cannot represent it.
std::optional<QByteArray> encodeText(const QString& text, std::uint16_t codePage);
QString decodeText(QByteArrayView bytes, std::uint16_t codePage);

// Property bytes: VT_LPSTR in the code page (std::nullopt when the text does
// not fit the code page), VT_LPWSTR, VT_I4, VT_FILETIME.
std::optional<QByteArray> lpstrProperty(const QString& text, std::uint16_t codePage);
QByteArray lpwstrProperty(const QString& text);
QByteArray i4Property(std::int32_t value);
// Text property `id` of a section as the section can hold it: in its code
// page (VT_LPSTR) where that code page holds every character, else wide
// (VT_LPWSTR), which leaves the code page and the other properties as they
// are. Wide too where the property is already wide, where the section names
// a code page nothing here converts (0, or one unknown), and where it names
// no code page and the text is not plain ASCII (single bytes would be read
// in whatever code page the reader guesses).
QByteArray textProperty(const Section& s, std::uint32_t id, const QString& text);
// A user-defined value as Office stores one: text as VT_LPSTR (VT_LPWSTR when
// the code page lacks a character), whole numbers VT_I4 (VT_R8 beyond 32
// bits), reals VT_R8, Booleans VT_BOOL, dates VT_FILETIME.
std::optional<QByteArray> userValueProperty(const UserValue& value, std::uint16_t codePage);

// The dictionary (property 0) of a section: its entries in stored order.
std::optional<QList<DictionaryEntry>> dictionary(const Section& s);
// Dictionary bytes from entries; entries with a raw form keep it.
std::optional<QByteArray> dictionaryBytes(const QList<DictionaryEntry>& entries, std::uint16_t codePage);

// Sets property `id` of a section (appended to its table when new); marks the
// section changed only when the bytes differ.
void setProperty(Section& s, std::uint32_t id, const QByteArray& raw);
void removeProperty(Section& s, std::uint32_t id);

} // namespace oleps
