#include "readers/html_charset.h"

#include "platform/windows1252.h"
#include "readers/big5_decoder.h"
#include "readers/single_byte_indexes.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <utility>

namespace {

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Whether the bytes at p start with `lower` (lower-case ASCII), ignoring case.
bool startsWithNoCase(QByteArrayView bytes, qsizetype p, QByteArrayView lower)
{
    if (p + lower.size() > bytes.size())
        return false;
    for (qsizetype k = 0; k < lower.size(); ++k) {
        if (asciiLower(bytes[p + k]) != lower[k])
            return false;
    }
    return true;
}

// The blanks of markup: tab, LF, FF, CR and space.
bool isMarkupBlank(char c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The first position from p that is not a markup blank (or the end).
qsizetype pastBlanks(QByteArrayView b, qsizetype p)
{
    while (p < b.size() && isMarkupBlank(b[p]))
        ++p;
    return p;
}

// The charset an encoding of the web reads as here. UTF-8 and Windows-1252
// (which Latin-1 and ASCII labels name too) are ours; a page that declares
// UTF-16 in a META readable as ASCII is not UTF-16, and is read as UTF-8, as
// browsers do; one that declares x-user-defined reads as Windows-1252. Any
// other needs the system's converter, which must read as ASCII the ASCII the
// reader's searches rely on (some Japanese converters read the backslash and
// the tilde as other signs, which is no matter here).
// Nothing for an encoding that cannot be read here, nor for the labels of
// encodings browsers refuse to read.
std::optional<PageCharset> charsetOf(const WebEncoding* encoding)
{
    if (!encoding)
        return std::nullopt;
    const QByteArrayView name(encoding->name);
    if (name == "UTF-8" || name == "UTF-16BE" || name == "UTF-16LE")
        return PageCharset{PageCharset::Utf8, {}};
    if (name == "windows-1252" || name == "x-user-defined")
        return PageCharset{PageCharset::Windows1252, {}};
    if (const char16_t* upper = upperHalfOf(name))
        return PageCharset{PageCharset::SingleByte, {}, upper};
    if (name == "Big5")
        return PageCharset{PageCharset::Big5, {}};
    if (!encoding->converter)
        return std::nullopt;
    QStringDecoder decoder(encoding->converter);
    if (!decoder.isValid())
        return std::nullopt;
    static const QByteArray kAscii = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                     " !\"'#-./:;<=>?\r\n\t";
    const QString asText = decoder.decode(kAscii);
    if (decoder.hasError() || asText != QLatin1StringView(kAscii))
        return std::nullopt;
    return PageCharset{PageCharset::Other, QByteArray(encoding->converter)};
}

// Notes a label the page declares that no decoder here reads (one that names
// no encoding, or one that cannot be read here), once however often declared.
void notePassedOver(QByteArrayView label, LabelsPassedOver& passedOver)
{
    // A label is at most a few dozen characters; a longer value is shown cut.
    QByteArray shown = label.first(std::min<qsizetype>(label.size(), 64)).toByteArray();
    for (char& c : shown) {
        if (c < 0x20 || c > 0x7E) // (the page's bytes: only printable ASCII is shown)
            c = '?';
    }
    for (const LabelPassedOver& l : passedOver) {
        if (l.shown == shown)
            return;
    }
    passedOver.push_back({shown, encodingOfLabel(label)});
}

// One attribute of a tag, as the charset search reads it: the name and the
// value in lower case (kept only when asked for).
struct Attribute {
    QByteArray name;
    QByteArray value;
};

enum class AttributeRead { Found, TagEnd, DataEnd };

// Reads the attribute at p, moving p past it: the name up to "=", a blank,
// "/" or ">", then a value in double or single quotes, or unquoted up to a
// blank or ">". TagEnd at the ">" that ends the tag (p stays there).
AttributeRead readAttribute(QByteArrayView b, qsizetype& p, Attribute& a, bool keep)
{
    const qsizetype n = b.size();
    a.name.clear();
    a.value.clear();
    while (p < n && (isMarkupBlank(b[p]) || b[p] == '/'))
        ++p;
    if (p >= n)
        return AttributeRead::DataEnd;
    if (b[p] == '>')
        return AttributeRead::TagEnd;
    bool named = false; // the name holds a byte (a first "=" is part of it)
    for (;; ++p) {
        if (p >= n)
            return AttributeRead::DataEnd;
        const char c = b[p];
        if (c == '=' && named) {
            ++p;
            break;
        }
        if (isMarkupBlank(c)) {
            p = pastBlanks(b, p);
            if (p >= n)
                return AttributeRead::DataEnd;
            if (b[p] != '=')
                return AttributeRead::Found;
            ++p;
            break;
        }
        if (c == '/' || c == '>')
            return AttributeRead::Found;
        if (keep)
            a.name.append(asciiLower(c));
        named = true;
    }
    p = pastBlanks(b, p);
    if (p >= n)
        return AttributeRead::DataEnd;
    if (b[p] == '"' || b[p] == '\'') {
        const qsizetype close = b.indexOf(b[p], p + 1);
        if (close < 0)
            return AttributeRead::DataEnd;
        if (keep) {
            for (qsizetype k = p + 1; k < close; ++k)
                a.value.append(asciiLower(b[k]));
        }
        p = close + 1;
        return AttributeRead::Found;
    }
    for (; p < n && !isMarkupBlank(b[p]) && b[p] != '>'; ++p) {
        if (keep)
            a.value.append(asciiLower(b[p]));
    }
    return p < n ? AttributeRead::Found : AttributeRead::DataEnd;
}

// The label after "charset=" in the content of a Content-Type META ("text/html;
// charset=koi8-r"): quoted, or up to a blank or ";". Nothing when there is
// none, or when its opening quote is not closed.
std::optional<QByteArrayView> labelInContent(QByteArrayView content)
{
    const qsizetype n = content.size();
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = content.indexOf("charset", from);
        if (at < 0)
            return std::nullopt;
        qsizetype p = at + 7;
        p = pastBlanks(content, p);
        if (p >= n || content[p] != '=') {
            from = at + 7;
            continue;
        }
        ++p;
        p = pastBlanks(content, p);
        if (p >= n)
            return std::nullopt;
        if (content[p] == '"' || content[p] == '\'') {
            const qsizetype close = content.indexOf(content[p], p + 1);
            if (close < 0)
                return std::nullopt;
            return content.sliced(p + 1, close - p - 1);
        }
        qsizetype e = p;
        while (e < n && !isMarkupBlank(content[e]) && content[e] != ';')
            ++e;
        return content.sliced(p, e - p);
    }
}

// The charset a META declares, from the attributes read from p (moved to
// the ">" that ends it): a charset attribute, or an http-equiv of
// "content-type" with a content that holds "charset=". A repeated attribute
// counts the first time only. Nothing when it declares none, or a label no
// encoding here has.
std::optional<PageCharset> metaCharset(QByteArrayView b, qsizetype& p, bool& dataEnd, LabelsPassedOver& passedOver)
{
    // The attributes that count, each taken the first time only.
    bool seenHttpEquiv = false;
    bool seenContent = false;
    bool seenCharset = false;
    bool gotPragma = false;
    std::optional<bool> needPragma;
    enum { None, Failed, Declared } state = None;
    std::optional<PageCharset> charset;
    std::optional<QByteArray> unreadableInContent;
    Attribute a;
    for (;;) {
        const AttributeRead r = readAttribute(b, p, a, true);
        if (r == AttributeRead::DataEnd) {
            dataEnd = true;
            return std::nullopt;
        }
        if (r == AttributeRead::TagEnd)
            break;
        if (a.name == "http-equiv" && !std::exchange(seenHttpEquiv, true)) {
            if (a.value == "content-type")
                gotPragma = true;
        } else if (a.name == "content" && !std::exchange(seenContent, true)) {
            if (state == None) {
                if (const std::optional<QByteArrayView> label = labelInContent(a.value)) {
                    charset = charsetOf(encodingOfLabel(*label));
                    if (charset) {
                        state = Declared;
                        needPragma = true;
                    } else {
                        unreadableInContent = label->toByteArray();
                    }
                }
            }
        } else if (a.name == "charset" && !std::exchange(seenCharset, true)) {
            charset = charsetOf(encodingOfLabel(a.value));
            state = charset ? Declared : Failed;
            needPragma = false;
            if (!charset)
                notePassedOver(a.value, passedOver);
        }
    }
    // A label in the content declares only beside http-equiv="content-type".
    if (state == None && gotPragma && unreadableInContent)
        notePassedOver(*unreadableInContent, passedOver);
    if (!needPragma || (*needPragma && !gotPragma) || state != Declared)
        return std::nullopt;
    return charset;
}

// Whether the tag at p opens the body or closes the head: the charset
// search goes no further.
bool endsHead(QByteArrayView b, qsizetype p)
{
    const auto named = [&](QByteArrayView lower) {
        if (!startsWithNoCase(b, p, lower))
            return false;
        const qsizetype after = p + lower.size();
        return after >= b.size() || isMarkupBlank(b[after]) || b[after] == '/' || b[after] == '>';
    };
    return named("</head") || named("<body");
}

} // namespace

std::optional<PageCharset> declaredCharset(QByteArrayView b, LabelsPassedOver& passedOver)
{
    const qsizetype n = b.size();
    Attribute unused;
    for (qsizetype p = b.indexOf('<'); p >= 0 && p < n; p = b.indexOf('<', p)) {
        if (startsWithNoCase(b, p, "<!--")) {
            // The dashes that end a comment may be those that opened it ("<!-->").
            const qsizetype e = b.indexOf("-->", p + 2);
            if (e < 0)
                return std::nullopt;
            p = e + 3;
            continue;
        }
        if (startsWithNoCase(b, p, "<meta") && p + 5 < n && (isMarkupBlank(b[p + 5]) || b[p + 5] == '/')) {
            p += 6;
            bool dataEnd = false;
            if (std::optional<PageCharset> c = metaCharset(b, p, dataEnd, passedOver))
                return c;
            if (dataEnd)
                return std::nullopt;
            ++p;
            continue;
        }
        const bool tag = p + 1 < n && (isAsciiLetter(b[p + 1]) || (b[p + 1] == '/' && p + 2 < n && isAsciiLetter(b[p + 2])));
        if (tag) {
            if (endsHead(b, p))
                return std::nullopt;
            while (p < n && !isMarkupBlank(b[p]) && b[p] != '>')
                ++p;
            AttributeRead r;
            while ((r = readAttribute(b, p, unused, false)) == AttributeRead::Found) {
            }
            if (r == AttributeRead::DataEnd)
                return std::nullopt;
            ++p;
            continue;
        }
        if (p + 1 < n && (b[p + 1] == '!' || b[p + 1] == '/' || b[p + 1] == '?')) {
            const qsizetype e = b.indexOf('>', p + 1);
            if (e < 0)
                return std::nullopt;
            p = e + 1;
            continue;
        }
        ++p;
    }
    return std::nullopt;
}

bool isNonAsciiUtf8(QByteArrayView bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    bool nonAscii = false;
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        nonAscii = true;
        int more = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        ++i;
        for (int k = 0; k < more; ++k, ++i) {
            if (i >= n)
                return true;
            const unsigned char t = b[i];
            if (t < (k == 0 ? lo : 0x80) || t > (k == 0 ? hi : 0xBF))
                return false;
        }
    }
    return nonAscii;
}

namespace {

// GB18030 bytes with each byte 0x80 that stands where a character starts
// written as the two-byte form of the euro sign: browsers read the lone byte
// as that sign (as Windows code page 936 has it), the system's GB18030
// converter as an invalid byte. A lead byte takes one to three bytes after
// it when they are those of a two- or four-byte form.
QByteArray withGbEuroSigns(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 16);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    const auto in = [](unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; };
    qsizetype copied = 0;
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = b[i];
        if (c == 0x80) {
            out.append(bytes.sliced(copied, i - copied)).append("\xA2\xE3");
            copied = ++i;
        } else if (in(c, 0x81, 0xFE) && i + 1 < n) {
            const unsigned char c2 = b[i + 1];
            if (in(c2, 0x30, 0x39))
                i += i + 3 < n && in(b[i + 2], 0x81, 0xFE) && in(b[i + 3], 0x30, 0x39) ? 4 : 1;
            else
                i += in(c2, 0x40, 0x7E) || in(c2, 0x80, 0xFE) ? 2 : 1;
        } else {
            ++i;
        }
    }
    out.append(bytes.sliced(copied));
    return out;
}

// What each byte stands for in a charset read one byte at a time: Windows-1252,
// or ASCII and the upper half a single-byte table gives.
const std::array<char16_t, 256>& byteTable(const PageCharset& charset)
{
    static const std::array<char16_t, 256> kWindows1252 = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = windows1252::toChar(static_cast<unsigned char>(b)).unicode();
        return t;
    }();
    if (charset.kind != PageCharset::SingleByte)
        return kWindows1252;
    // The tables are few, and fixed: each is made once.
    static std::mutex lock;
    static std::vector<std::pair<const char16_t*, std::unique_ptr<std::array<char16_t, 256>>>> made;
    const std::lock_guard<std::mutex> l(lock);
    for (const auto& [upper, table] : made) {
        if (upper == charset.upper)
            return *table;
    }
    auto table = std::make_unique<std::array<char16_t, 256>>();
    for (int b = 0; b < 128; ++b)
        (*table)[size_t(b)] = char16_t(b);
    for (int b = 0; b < 128; ++b)
        (*table)[size_t(128 + b)] = charset.upper[b];
    made.emplace_back(charset.upper, std::move(table));
    return *made.back().second;
}

bool readByteByByte(const PageCharset& charset)
{
    return charset.kind == PageCharset::Windows1252 || charset.kind == PageCharset::SingleByte;
}

} // namespace

QString decodePage(QByteArrayView bytes, const PageCharset& charset)
{
    if (readByteByByte(charset)) {
        const std::array<char16_t, 256>& table = byteTable(charset);
        QString out(bytes.size(), Qt::Uninitialized);
        QChar* d = out.data();
        for (qsizetype i = 0; i < bytes.size(); ++i)
            d[i] = QChar(table[static_cast<unsigned char>(bytes[i])]);
        return out;
    }
    if (charset.kind == PageCharset::Utf8)
        return QString::fromUtf8(bytes);
    if (charset.kind == PageCharset::Big5)
        return decodeBig5(bytes);
    QStringDecoder decoder(charset.name.constData(), QStringConverter::Flag::Stateless);
    if (charset.name == "GB18030" && bytes.contains('\x80'))
        return decoder.decode(withGbEuroSigns(bytes));
    return decoder.decode(bytes);
}

namespace {

// Whether the byte at i is a line end that joining drops: a CR, or the LF
// of a CR LF. A lone LF stays as a break between the joined lines (a value
// running over such lines is cleaned to one with a blank there).
bool droppedLineEnd(QByteArrayView bytes, qsizetype i)
{
    return bytes[i] == '\r' || (bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r');
}

} // namespace

QString decodeJoinedLines(QByteArrayView bytes, const PageCharset& charset)
{
    if (!readByteByByte(charset)) {
        // CR and LF are single bytes in every charset a page may declare
        // (the converter reads ASCII as ASCII), never part of a character.
        QByteArray joined;
        joined.reserve(bytes.size());
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (!droppedLineEnd(bytes, i))
                joined.append(bytes[i]);
        }
        return decodePage(joined, charset);
    }
    const std::array<char16_t, 256>& kTable = byteTable(charset);
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    qsizetype w = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (!droppedLineEnd(bytes, i))
            d[w++] = QChar(kTable[static_cast<unsigned char>(bytes[i])]);
    }
    out.truncate(w);
    return out;
}

std::optional<PageCharset> startingCharset(QByteArrayView& bytes, QByteArray& transcoded, LabelsPassedOver& passedOver)
{
    if (bytes.startsWith(QByteArrayView("\xEF\xBB\xBF"))) {
        bytes = bytes.sliced(3);
        return PageCharset{PageCharset::Utf8, {}};
    }
    if (bytes.startsWith(QByteArrayView("\xFF\xFE")) || bytes.startsWith(QByteArrayView("\xFE\xFF"))) {
        QStringDecoder fromUtf16(bytes.startsWith(QByteArrayView("\xFF\xFE")) ? QStringConverter::Utf16LE
                                                                               : QStringConverter::Utf16BE);
        transcoded = QString(fromUtf16.decode(bytes.sliced(2))).toUtf8();
        bytes = transcoded;
        return PageCharset{PageCharset::Utf8, {}};
    }
    return declaredCharset(bytes, passedOver);
}
