#include "readers/html_reader.h"

#include "platform/windows1252.h"
#include "platform/xml_escape.h"
#include "readers/big5_decoder.h"
#include "readers/encoding_labels.h"
#include "readers/single_byte_indexes.h"
#include "readers/text_decoders.h"

#include <QLoggingCategory>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcWebPages, "vardolin.readers.html")

namespace {

using Member = QString ValeursHTMLType::*;

struct MetaRow {
    const char* exact[2];
    const char* prefix;
    Member member;
    const char* element;
};

// Tested in this order; the first row that matches decides.
const MetaRow kRows[] = {
    {{"TITLE", nullptr}, "DC.TITLE", &ValeursHTMLType::Title, "dc.title"},
    {{"AUTHOR", nullptr}, "DC.CREATOR", &ValeursHTMLType::Creator, "creator"},
    {{"KEYWORDS", "DC.SUBJECT.KEYWORDS"}, nullptr, &ValeursHTMLType::Keywords, "subject.keywords"},
    {{"SUBJECT", nullptr}, "DC.SUBJECT", &ValeursHTMLType::Keywords, "subject"},
    {{"DESCRIPTION", nullptr}, "DC.DESCRIPTION", &ValeursHTMLType::Description, "description"},
    {{"PUBLISHER", nullptr}, "DC.PUBLISHER", &ValeursHTMLType::Publisher, "publisher"},
    {{"CONTRIBUTOR", nullptr}, "DC.CONTRIBUTOR", &ValeursHTMLType::Contributor, "contributor"},
    {{"DATE", nullptr}, "DC.DATE", &ValeursHTMLType::Date, "date"},
    {{"TYPE", nullptr}, "DC.TYPE", &ValeursHTMLType::Type, "type"},
    {{"FORMAT", nullptr}, "DC.FORMAT", &ValeursHTMLType::Format, "format"},
    {{"IDENTIFIER", nullptr}, "DC.IDENTIFIER", &ValeursHTMLType::Identifier, "identifier"},
    {{"SOURCE", nullptr}, "DC.SOURCE", &ValeursHTMLType::Source, "source"},
    {{"LANGUAGE", nullptr}, "DC.LANGUAGE", &ValeursHTMLType::Language, "language"},
    {{"RELATION", nullptr}, "DC.RELATION", &ValeursHTMLType::Relation, "relation"},
    {{"COVERAGE", nullptr}, "DC.COVERAGE", &ValeursHTMLType::Coverage, "coverage"},
    {{"RIGHTS", nullptr}, "DC.RIGHTS", &ValeursHTMLType::Rights, "rights"},
    {{"GENERATOR", nullptr}, nullptr, &ValeursHTMLType::Generator, "generator"},
    {{"CATEGORY", nullptr}, nullptr, &ValeursHTMLType::Category, "category"},
};

// One character upper-cased by its simple mapping, so a text keeps its
// length and positions in an upper-cased copy match the text.
QChar upperChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= 'a' && u <= 'z') ? QChar(char16_t(u - 32)) : c;
    if (c.isSurrogate())
        return c;
    const char32_t up = QChar::toUpper(char32_t(u));
    return up <= 0xFFFF ? QChar(char16_t(up)) : c;
}

QString upperSameLength(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = upperChar(text[i]);
    return out;
}

// Blanks (U+0020 only) off both ends.
QStringView trimBlanks(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.sliced(b, e - b);
}

// Every pair of blanks becomes one blank, in one pass (three become two).
QString halveBlankPairs(QStringView text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        out.append(text[i]);
        if (text[i] == QLatin1Char(' ') && i + 1 < n && text[i + 1] == QLatin1Char(' '))
            ++i;
    }
    return out;
}

// The header text for the META search, changed in place (it may be as
// large as the file): every pair of blanks halved in one pass, then every
// " = " made "=".
void prepareHeader(QString& text)
{
    QChar* d = text.data();
    const qsizetype n = text.size();
    qsizetype w = 0;
    for (qsizetype r = 0; r < n; ++r) {
        d[w++] = d[r];
        if (d[r] == QLatin1Char(' ') && r + 1 < n && d[r + 1] == QLatin1Char(' '))
            ++r;
    }
    const qsizetype halved = w;
    w = 0;
    for (qsizetype r = 0; r < halved; ++r) {
        if (d[r] == QLatin1Char(' ') && r + 2 < halved && d[r + 1] == QLatin1Char('=') && d[r + 2] == QLatin1Char(' ')) {
            d[w++] = QLatin1Char('=');
            r += 2;
        } else {
            d[w++] = d[r];
        }
    }
    text.truncate(w);
}

// Tab, CR and LF to blanks, pairs halved, trimmed, entities decoded.
QString cleanValue(QStringView raw)
{
    QString t = raw.toString();
    for (QChar& c : t) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return DecoderEntitesHTML(trimBlanks(halveBlankPairs(t)));
}

// The first occurrence of a needle at or after a position that only grows
// from call to call: each stretch of the text is searched once.
class ForwardFinder {
public:
    ForwardFinder(QStringView text, QString needle) : text_(text), needle_(std::move(needle)) {}
    qsizetype find(qsizetype from)
    {
        if (cached_ == -1)
            return -1;
        if (cached_ >= from)
            return cached_;
        cached_ = text_.indexOf(needle_, from);
        return cached_;
    }
    qsizetype length() const { return needle_.size(); }

private:
    QStringView text_;
    QString needle_;
    qsizetype cached_ = -2;
};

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

// How the page's bytes become text.
struct PageCharset {
    enum Kind { Windows1252, Utf8, SingleByte, Big5, Other } kind = Windows1252;
    QByteArray name;                  // for Other: the converter's name
    const char16_t* upper = nullptr; // for SingleByte: what bytes 0x80-0xFF stand for
};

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
    if (!encoding->converter)
        return std::nullopt;
    if (name == "Big5") {
        if (!big5Available())
            return std::nullopt;
        return PageCharset{PageCharset::Big5, {}};
    }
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

// The labels a page declared that no decoder here reads, each said once.
using LabelsTold = std::vector<QByteArray>;

// Says in the log (once a page) that a page declares a label no decoder here
// reads: one that names no encoding, or one that cannot be read here.
void tellUnreadable(QByteArrayView label, LabelsTold& told)
{
    const WebEncoding* encoding = encodingOfLabel(label);
    // A label is at most a few dozen characters; a longer value is shown cut.
    QByteArray shown = label.first(std::min<qsizetype>(label.size(), 64)).toByteArray();
    for (char& c : shown) {
        if (c < 0x20 || c > 0x7E) // (the page's bytes: only printable ASCII goes to the log)
            c = '?';
    }
    if (std::find(told.begin(), told.end(), shown) != told.end())
        return;
    told.push_back(shown);
    const QString quoted = QLatin1Char('"') + QString::fromLatin1(shown) + QLatin1Char('"');
    if (!encoding)
        qCWarning(lcWebPages, "A web page declares the charset %ls, which names no encoding: the declaration is passed over",
                  qUtf16Printable(quoted));
    else
        qCWarning(lcWebPages, "A web page declares the charset %ls (%s), which cannot be read here: the declaration is passed over",
                  qUtf16Printable(quoted), encoding->name);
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
std::optional<PageCharset> metaCharset(QByteArrayView b, qsizetype& p, bool& dataEnd, LabelsTold& told)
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
                tellUnreadable(a.value, told);
        }
    }
    // A label in the content declares only beside http-equiv="content-type".
    if (state == None && gotPragma && unreadableInContent)
        tellUnreadable(*unreadableInContent, told);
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

// The charset a page declares in its head, searched as browsers search the
// bytes before they parse them: comments are skipped, the attributes of
// every tag are read as attributes (so a "<meta" inside a quoted value is
// not one), and only a META with a charset attribute, or one with
// http-equiv="content-type" and a content holding "charset=", declares. A
// declaration of a label no encoding here has gives way to the next one.
// Nothing when the head declares no usable charset.
std::optional<PageCharset> declaredCharset(QByteArrayView b)
{
    const qsizetype n = b.size();
    Attribute unused;
    LabelsTold told;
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
            if (std::optional<PageCharset> c = metaCharset(b, p, dataEnd, told))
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

// Whether the bytes are UTF-8 holding at least one non-ASCII character:
// well-formed sequences only (no overlong forms, surrogates or values past
// U+10FFFF). A sequence cut by the end of the bytes is allowed, as the header
// of a page may have been read only in part.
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

// Text of some of the page's bytes in its charset.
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

// Lines of the page's bytes ending at CR, CR LF or LF (the line ends are
// ASCII in both encodings a page may have); text after the last line end is
// a line when it is not empty.
class LineReader {
public:
    explicit LineReader(QByteArrayView bytes) : bytes_(bytes) {}
    std::optional<QByteArrayView> next()
    {
        const qsizetype n = bytes_.size();
        if (pos_ >= n)
            return std::nullopt;
        // The next CR and the next LF are kept from line to line, so a page
        // with only one kind of line end is not searched to its end each time.
        nextCr_ = nextAtOrAfter('\r', nextCr_);
        nextLf_ = nextAtOrAfter('\n', nextLf_);
        const qsizetype e = std::min(nextCr_, nextLf_);
        const QByteArrayView line = bytes_.sliced(pos_, e - pos_);
        if (e < n && bytes_[e] == '\r' && e + 1 < n && bytes_[e + 1] == '\n')
            pos_ = e + 2;
        else
            pos_ = std::min(e + 1, n);
        return line;
    }
    // Where the next line starts.
    qsizetype pos() const { return pos_; }

private:
    // Position of the first byte c at or after pos_ (the end when none),
    // searched again only when the one kept lies before pos_.
    qsizetype nextAtOrAfter(char c, qsizetype kept) const
    {
        if (kept >= pos_)
            return kept;
        const void* hit = std::memchr(bytes_.data() + pos_, c, size_t(bytes_.size() - pos_));
        return hit ? qsizetype(static_cast<const char*>(hit) - bytes_.data()) : bytes_.size();
    }

    QByteArrayView bytes_;
    qsizetype pos_ = 0;
    qsizetype nextCr_ = -1;
    qsizetype nextLf_ = -1;
};

// Whether the byte at i is a line end that joining drops: a CR, or the LF
// of a CR LF. A lone LF stays as a break between the joined lines (a value
// running over such lines is cleaned to one with a blank there).
bool droppedLineEnd(QByteArrayView bytes, qsizetype i)
{
    return bytes[i] == '\r' || (bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r');
}

// The page's bytes up to `end` as text: the lines read, joined with nothing
// between them but the lone LFs that ended some of them.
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

// Blanks (0x20) off both ends of a byte run.
QByteArrayView trimBlankBytes(QByteArrayView b)
{
    while (!b.isEmpty() && b.front() == ' ')
        b = b.sliced(1);
    while (!b.isEmpty() && b.back() == ' ')
        b.chop(1);
    return b;
}

// Whether the upper-cased text holds `upperNeedle` at p.
bool matchesUpperAt(QStringView text, qsizetype p, QLatin1StringView upperNeedle)
{
    if (p + upperNeedle.size() > text.size())
        return false;
    for (qsizetype k = 0; k < upperNeedle.size(); ++k) {
        if (upperChar(text[p + k]) != QLatin1Char(upperNeedle[k]))
            return false;
    }
    return true;
}

// The first position where the upper-cased text holds `upperNeedle`, which
// starts with "<"; the same as searching an upper-cased copy, without one.
qsizetype indexOfUpper(QStringView text, QLatin1StringView upperNeedle)
{
    for (qsizetype p = text.indexOf(QLatin1Char('<')); p >= 0; p = text.indexOf(QLatin1Char('<'), p + 1)) {
        if (matchesUpperAt(text, p, upperNeedle))
            return p;
    }
    return -1;
}

// What one header line holds, found in one pass over its "<". Tags are
// matched upper-cased; no byte other than an ASCII letter upper-cases to one
// (in Windows-1252, and UTF-8 letters are never single bytes).
struct LineMarks {
    qsizetype titleOpen = -1;  // first "<TITLE>"
    qsizetype titleClose = -1; // first "</TITLE>"
    bool endsHeader = false;   // holds "</HEAD>" or "<BODY>"
};

bool bytesUpperAt(QByteArrayView line, qsizetype p, QByteArrayView upperNeedle)
{
    if (p + upperNeedle.size() > line.size())
        return false;
    for (qsizetype k = 0; k < upperNeedle.size(); ++k) {
        char c = line[p + k];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != upperNeedle[k])
            return false;
    }
    return true;
}

LineMarks scanLine(QByteArrayView line)
{
    LineMarks marks;
    for (qsizetype p = line.indexOf('<'); p >= 0; p = line.indexOf('<', p + 1)) {
        if (marks.titleOpen < 0 && bytesUpperAt(line, p, "<TITLE>"))
            marks.titleOpen = p;
        else if (marks.titleClose < 0 && bytesUpperAt(line, p, "</TITLE>"))
            marks.titleClose = p;
        else if (!marks.endsHeader && (bytesUpperAt(line, p, "</HEAD>") || bytesUpperAt(line, p, "<BODY>")))
            marks.endsHeader = true;
    }
    return marks;
}

} // namespace

QString ExtraireContenuMeta(QStringView tag, QStringView tagUpper)
{
    const QLatin1StringView content("CONTENT=\"");
    const qsizetype c = tagUpper.indexOf(content);
    if (c < 0)
        return {};
    const qsizetype start = c + content.size();
    const qsizetype q = tagUpper.indexOf(QLatin1Char('"'), start);
    if (q <= start)
        return {};
    return cleanValue(tag.sliced(start, q - start));
}

namespace {

// A byte-order mark or a declared charset decides how the page reads; a page
// in UTF-16 is read as the same text in UTF-8 (held in `transcoded`, which
// `bytes` then views). `bytes` loses its byte-order mark. No value when the
// page says nothing of its charset.
std::optional<PageCharset> startingCharset(QByteArrayView& bytes, QByteArray& transcoded)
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
    return declaredCharset(bytes);
}

// The title that opens on `line` (its marks), into `rawTitle`: up to its
// close on that line, or trimmed pieces of the lines that follow joined by
// blanks up to the line that closes it. True when a following line it read
// ends the header.
bool readTitleLines(QByteArrayView line, const LineMarks& marks, LineReader& lines, QByteArray& rawTitle)
{
    const qsizetype valueStart = marks.titleOpen + 7; // past "<TITLE>"
    if (marks.titleClose >= valueStart) {
        rawTitle = trimBlankBytes(line.sliced(valueStart, marks.titleClose - valueStart)).toByteArray();
        return false;
    }
    rawTitle = trimBlankBytes(line.sliced(valueStart)).toByteArray();
    while (const std::optional<QByteArrayView> more = lines.next()) {
        const LineMarks moreMarks = scanLine(*more);
        rawTitle += ' ';
        if (moreMarks.titleClose >= 0) {
            rawTitle += trimBlankBytes(more->first(moreMarks.titleClose));
            return moreMarks.endsHeader;
        }
        rawTitle += trimBlankBytes(*more);
        if (moreMarks.endsHeader)
            return true;
    }
    return false;
}

// The header's lines: where they end and the title's bytes as they stand.
struct HeaderLines {
    qsizetype end = 0;
    QByteArray rawTitle;
};

// Reads the lines up to the one holding </HEAD> or <BODY>, the title among them.
HeaderLines readHeaderLines(QByteArrayView bytes)
{
    HeaderLines header;
    LineReader lines(bytes);
    while (const std::optional<QByteArrayView> line = lines.next()) {
        const LineMarks marks = scanLine(*line);
        if (marks.titleOpen >= 0 && readTitleLines(*line, marks, lines, header.rawTitle))
            break;
        // (The line that opened a title may also have ended the head.)
        if (marks.endsHeader)
            break;
    }
    header.end = lines.pos();
    return header;
}

// The title's text: decoded, tabs and line ends as blanks, blank pairs
// halved, trimmed, entities decoded.
QString titleText(QByteArrayView rawTitle, const PageCharset& charset)
{
    QString t = decodePage(rawTitle, charset);
    for (QChar& c : t) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return DecoderEntitesHTML(trimBlanks(halveBlankPairs(t)));
}

// The finders of one row's NAME values, and the CONTENT span that last gave
// its element.
struct RowFinders {
    std::vector<ForwardFinder> names;
    qsizetype lastStart = -1;
    qsizetype lastEnd = -1;
};

std::vector<RowFinders> rowFinders(QStringView upper)
{
    std::vector<RowFinders> rows;
    rows.reserve(std::size(kRows));
    for (const MetaRow& r : kRows) {
        RowFinders f;
        for (const char* e : r.exact) {
            if (e)
                f.names.emplace_back(upper, QStringLiteral("NAME=\"") + QLatin1StringView(e) + QLatin1Char('"'));
        }
        if (r.prefix)
            f.names.emplace_back(upper, QStringLiteral("NAME=\"") + QLatin1StringView(r.prefix));
        rows.push_back(std::move(f));
    }
    return rows;
}

// The finders of the user's own META names shown, with their slots.
std::vector<std::pair<int, ForwardFinder>> customFinders(QStringView upper, const ReaderContext& ctx)
{
    std::vector<std::pair<int, ForwardFinder>> slots;
    for (int i = 0; i < 14; ++i) {
        if (ctx.AffichePerso[size_t(i)]) {
            slots.emplace_back(i, ForwardFinder(upper, QStringLiteral("NAME=\"") + upperSameLength(ctx.NomPerso[size_t(i)])
                                                           + QLatin1Char('"')));
        }
    }
    return slots;
}

// The META tags of the header's text into the group's values and XmlHTML.
// The walk goes forward through the header once; each needle keeps its next
// occurrence, so nested or unclosed tags cost no second pass over the text.
void readMetaTags(QString header, GroupeHTML& g, const ReaderContext& ctx)
{
    prepareHeader(header);
    // Nothing before the first "<META" matters to the walk: only the rest is
    // upper-cased.
    const qsizetype firstMeta = indexOfUpper(header, QLatin1StringView("<META"));
    const QStringView text = firstMeta >= 0 ? QStringView(header).sliced(firstMeta) : QStringView();
    const QString upper = upperSameLength(text);

    std::vector<RowFinders> rows = rowFinders(upper);
    std::vector<std::pair<int, ForwardFinder>> slots = customFinders(upper, ctx);
    ForwardFinder metaFinder(upper, QStringLiteral("<META"));
    ForwardFinder endFinder(upper, QStringLiteral(">"));
    ForwardFinder contentFinder(upper, QStringLiteral("CONTENT=\""));
    ForwardFinder quoteFinder(upper, QStringLiteral("\""));
    qsizetype cachedStart = -1;
    qsizetype cachedEnd = -1;
    QString cachedValue;

    qsizetype pos = 0;
    for (;;) {
        const qsizetype s = metaFinder.find(pos);
        if (s < 0)
            break;
        const qsizetype e = endFinder.find(s + 5);
        if (e < 0)
            break;
        const auto inTag = [&](ForwardFinder& f) {
            const qsizetype at = f.find(s);
            return at >= 0 && at + f.length() <= e;
        };
        // ExtraireContenuMeta over the tag s..e, remembering the last value.
        qsizetype valueStart = -1;
        qsizetype valueEnd = -1;
        const auto value = [&]() -> QString {
            const qsizetype c = contentFinder.find(s);
            if (c < 0 || c + contentFinder.length() > e)
                return {};
            valueStart = c + contentFinder.length();
            const qsizetype q = quoteFinder.find(valueStart);
            if (q < 0 || q > e || q == valueStart)
                return {};
            valueEnd = q;
            if (valueStart != cachedStart || valueEnd != cachedEnd) {
                cachedStart = valueStart;
                cachedEnd = valueEnd;
                cachedValue = cleanValue(text.sliced(valueStart, valueEnd - valueStart));
            }
            return cachedValue;
        };

        bool matched = false;
        for (size_t r = 0; r < rows.size() && !matched; ++r) {
            for (ForwardFinder& f : rows[r].names) {
                if (!inTag(f))
                    continue;
                matched = true;
                const QString v = value();
                g.ValeursHTML.*(kRows[r].member) = v;
                // A "<META" nested inside another tag shares its CONTENT: the
                // element is written once for it.
                if (!v.isEmpty() && (valueStart != rows[r].lastStart || valueEnd != rows[r].lastEnd)) {
                    rows[r].lastStart = valueStart;
                    rows[r].lastEnd = valueEnd;
                    const QLatin1StringView element(kRows[r].element);
                    g.XmlHTML += QLatin1Char('<') + element + QLatin1Char('>') + EchapperXML(v) + QStringLiteral("</")
                                 + element + QLatin1Char('>');
                }
                break;
            }
        }
        if (!matched) {
            for (auto& [slot, finder] : slots) {
                if (inTag(finder))
                    g.ValeurPerso[size_t(slot)] = value();
            }
        }
        pos = s + 5;
    }
}

// An empty element for each META row the header gave no value.
void addEmptyMetaElements(GroupeHTML& g)
{
    for (const MetaRow& r : kRows) {
        const QLatin1StringView element(r.element);
        if (!g.XmlHTML.contains(QLatin1Char('<') + element + QLatin1Char('>')))
            g.XmlHTML += QLatin1Char('<') + element + QStringLiteral("/>");
    }
}

// Fills the HTML group from the bytes of a page's header (and what follows
// it): the title into TitrePage, the META values, and XmlHTML.
void readHeader(QByteArrayView bytes, MetadonneesFichier& m, const ReaderContext& ctx)
{
    GroupeHTML& g = m.Html;
    g.TitrePage.clear();
    g.XmlHTML.clear();

    QByteArray transcoded;
    std::optional<PageCharset> charset = startingCharset(bytes, transcoded);
    const HeaderLines lines = readHeaderLines(bytes);
    // Without a declaration, a header in UTF-8 holding non-ASCII bytes (most
    // pages written on Linux) reads as UTF-8, any other as Windows-1252.
    const QByteArrayView headerBytes = bytes.first(lines.end);
    if (!charset)
        charset = PageCharset{isNonAsciiUtf8(headerBytes) ? PageCharset::Utf8 : PageCharset::Windows1252, {}};

    g.TitrePage = titleText(lines.rawTitle, *charset);
    if (!g.TitrePage.isEmpty())
        g.XmlHTML = QStringLiteral("<title>") + EchapperXML(g.TitrePage) + QStringLiteral("</title>");
    else if (ctx.OptXMLVides)
        g.XmlHTML = QStringLiteral("<title/>");

    readMetaTags(decodeJoinedLines(headerBytes, *charset), g, ctx);
    if (ctx.OptXMLVides)
        addEmptyMetaElements(g);
}

// Whether the bytes read so far hold a whole line with "</HEAD>" or "<BODY>"
// (any case): the header reader never goes past that line. Each call looks
// only at what arrived since the last one.
class HeaderEndWatch {
public:
    bool operator()(QByteArrayView bytes)
    {
        if (marker_ < 0) {
            // A marker may straddle two pieces.
            const qsizetype from = std::max<qsizetype>(0, scanned_ - 6);
            for (qsizetype p = bytes.indexOf('<', from); p >= 0; p = bytes.indexOf('<', p + 1)) {
                if (bytesUpperAt(bytes, p, "</HEAD>") || bytesUpperAt(bytes, p, "<BODY>")) {
                    marker_ = p;
                    scanned_ = p;
                    break;
                }
            }
            if (marker_ < 0) {
                scanned_ = bytes.size();
                return false;
            }
        }
        for (qsizetype i = scanned_; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' || bytes[i] == '\n')
                return true;
        }
        scanned_ = bytes.size();
        return false;
    }

private:
    qsizetype scanned_ = 0;
    qsizetype marker_ = -1;
};

// The leading bytes of a page, read in pieces of 64 KiB up to the piece
// that holds the end of its header, and at most `holdCap` bytes.
QByteArray leadingBytes(ByteSource& source, qsizetype holdCap)
{
    constexpr qsizetype kPiece = 64 * 1024;
    HeaderEndWatch headerEnd;
    QByteArray bytes;
    while (bytes.size() < holdCap) {
        const qsizetype before = bytes.size();
        // (No more than the source holds: its size bounds every read.)
        const qsizetype want =
            qsizetype(std::min<std::int64_t>({kPiece, holdCap - before, std::max<std::int64_t>(0, source.size() - before)}));
        bytes.resize(before + want);
        const std::int64_t n = source.readAt(before, bytes.data() + before, want);
        bytes.truncate(before + (n > 0 ? qsizetype(n) : 0));
        if (n <= 0 || headerEnd(bytes))
            break;
    }
    return bytes;
}

} // namespace

void LireMetaHTML(ByteSource& source, MetadonneesFichier& m, const ReaderContext& ctx)
{
    // Only the header lines are read; a source that yields nothing counts as
    // an empty page. A header longer than the text cap is cut there (on a
    // character boundary) and read as far as it goes.
    QByteArray bytes = leadingBytes(source, ctx.plafondTexte + 1);
    if (bytes.size() > ctx.plafondTexte) {
        // Cut short of the header's end: said so.
        const bool whole = HeaderEndWatch()(QByteArrayView(bytes).first(ctx.plafondTexte));
        bytes.truncate(whole ? ctx.plafondTexte : utf8Boundary(bytes, ctx.plafondTexte));
        if (!whole && ctx.onTextCut)
            ctx.onTextCut(QStringLiteral("web page header"));
    }
    readHeader(bytes, m, ctx);
}
