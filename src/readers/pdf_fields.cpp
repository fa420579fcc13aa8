#include "readers/pdf_fields.h"

#include "platform/vb_strings.h"
#include "platform/windows1252.h"

#include <algorithm>

using pdffields::decodeUtf16BigEndian;
using pdffields::formatPdfDate;

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return c - 'a' + 10;
}

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

bool startsWithByteOrderMark(QByteArrayView bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE
           && static_cast<unsigned char>(bytes[1]) == 0xFF;
}

// Every escape of a literal string (PDF Reference 3.2.3), for text whose
// bytes are the string's own bytes (UTF-16BE strings).
QByteArray decodeLiteralEscapes(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\\') {
            out.append(c);
            continue;
        }
        if (i + 1 >= n)
            break; // a lone backslash at the end is dropped
        const char e = text[++i];
        switch (e) {
        case 'n': out.append('\n'); break;
        case 'r': out.append('\r'); break;
        case 't': out.append('\t'); break;
        case 'b': out.append('\b'); break;
        case 'f': out.append('\f'); break;
        case '(': case ')': case '\\': out.append(e); break;
        case '\r':
            if (i + 1 < n && text[i + 1] == '\n')
                ++i;
            break; // line continuation
        case '\n':
            break;
        default:
            if (isOctalDigit(e)) {
                int code = e - '0';
                for (int k = 0; k < 2 && i + 1 < n && isOctalDigit(text[i + 1]); ++k)
                    code = code * 8 + (text[++i] - '0');
                out.append(static_cast<char>(code & 0xFF));
            } else {
                out.append(e); // an unknown escape: the backslash is ignored
            }
        }
    }
    return out;
}

// The escapes of a literal string in one-byte text, as the information
// fields have always been read: "\n" dropped, "\\" made one backslash, a
// backslash and three characters that read as a number replaced by the code
// of their leading octal digits, "\(" and "\)" made parentheses; other
// escapes stay as written.
QByteArray decodeSingleByteEscapes(QByteArrayView text)
{
    QByteArray t = text.toByteArray();
    t.replace("\\n", "");
    QByteArray out;
    out.reserve(t.size());
    const qsizetype n = t.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = t[i];
        if (c != '\\') {
            out.append(c);
            ++i;
            continue;
        }
        if (i + 1 < n && t[i + 1] == '\\') {
            out.append('\\');
            i += 2;
            continue;
        }
        const QByteArrayView three = QByteArrayView(t).sliced(i + 1, qMin<qsizetype>(3, n - i - 1));
        // A number holds a decimal digit or starts a "&H"/"&O" form.
        const bool mayBeNumber = std::any_of(three.begin(), three.end(),
                                             [](char ch) { return (ch >= '0' && ch <= '9') || ch == '&'; });
        if (mayBeNumber && vb::isNumeric(QString::fromLatin1(three))) {
            int code = 0;
            for (qsizetype k = 0; k < three.size() && isOctalDigit(three[k]); ++k)
                code = code * 8 + (three[k] - '0');
            // \400 to \777 do not fit a byte: keep the low eight bits.
            code &= 0xFF;
            // Vertical tab, the PDFDocEncoding caron position and the
            // PDFDocEncoding trademark sign, as the fields have always shown them.
            if (code == 11)
                code = 32;
            else if (code == 25)
                code = 39;
            else if (code == 146)
                code = 153;
            out.append(static_cast<char>(code));
            i += 1 + three.size();
            continue;
        }
        out.append('\\');
        ++i;
    }
    out.replace("\\(", "(");
    out.replace("\\)", ")");
    return out;
}

// The one-line preparation of a single-byte value: line continuations go,
// escaped parentheses become codes 1 and 2 so that they survive as
// parentheses, and line ends are removed.
QByteArray prepareSingleByteText(QByteArrayView text)
{
    QByteArray t = text.toByteArray();
    t.replace("\\\r\n", "");
    t.replace("\\\r", "");
    t.replace("\\\n", "");
    t.replace("\\(", "\x01");
    t.replace("\\)", "\x02");
    t.replace("\r", "");
    t.replace("\n", "");
    return t;
}

// A literal string's contents, as cut from the original bytes. A UTF-16BE
// string (its byte-order mark written as bytes or as escapes) is decoded
// from its own bytes, so that bytes 01, 02, 0A and 0D of its characters
// stay; any other string gets the one-line preparation first.
QString decodeLiteralString(QByteArrayView contents)
{
    const QByteArray bytes = decodeLiteralEscapes(contents);
    if (startsWithByteOrderMark(bytes))
        return decodeUtf16BigEndian(QByteArrayView(bytes).sliced(2));
    QByteArray prepared = prepareSingleByteText(contents);
    RestaurerParentheses(prepared);
    return DecoderChainePDF(prepared);
}

// The text a string value gives: a literal string through its escapes, a
// hexadecimal string through its digits. The bytes of a hexadecimal string
// are the string itself: a UTF-16BE one is decoded as it stands.
QString textOfString(const pdfsyntax::Value& v)
{
    QString text;
    if (v.kind == pdfsyntax::Value::Kind::LiteralString) {
        text = decodeLiteralString(v.bytes);
    } else {
        const QByteArray bytes = HexVersTexte(v.bytes);
        text = startsWithByteOrderMark(bytes) ? decodeUtf16BigEndian(QByteArrayView(bytes).sliced(2))
                                              : DecoderChainePDF(bytes);
    }
    // A string cut short may end inside a surrogate pair: its first half,
    // alone, is not a character of the text.
    if (v.cut && !text.isEmpty() && text.back() == QChar(QChar::ReplacementCharacter))
        text.chop(1);
    return text;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

struct Field {
    QByteArrayView key; // without "/"
    QString GroupePDF::*slot;
    QString ValeursPDFType::*value;
    bool date;
};

// The entries of the information dictionary (PDF Reference 10.2.1) in the
// order they are taken.
const Field kFields[] = {
    {"Author", &GroupePDF::AuteurPDF, nullptr, false},
    {"CreationDate", nullptr, &ValeursPDFType::CreationDate, true},
    {"ModDate", nullptr, &ValeursPDFType::ModDate, true},
    {"Creator", nullptr, &ValeursPDFType::Creator, false},
    {"Producer", nullptr, &ValeursPDFType::Producer, false},
    {"Title", nullptr, &ValeursPDFType::Title, false},
    {"Subject", nullptr, &ValeursPDFType::Subject, false},
    {"Keywords", nullptr, &ValeursPDFType::Keywords, false},
};
constexpr size_t kFieldCount = sizeof(kFields) / sizeof(kFields[0]);

QString& slotOf(GroupePDF& pdf, const Field& f) { return f.slot ? pdf.*f.slot : pdf.ValeursPDF.*f.value; }

} // namespace

QByteArray HexVersTexte(QByteArrayView hex)
{
    QByteArray out;
    out.reserve(hex.size() / 2);
    int high = -1;
    for (const char c : hex) {
        if (pdfsyntax::isWhiteSpace(c))
            continue;
        if (!isHexDigit(c))
            break;
        if (high < 0) {
            high = hexValue(c);
        } else {
            out.append(static_cast<char>(high * 16 + hexValue(c)));
            high = -1;
        }
    }
    return out;
}

QByteArray RestaurerParentheses(QByteArray& text)
{
    for (char& c : text) {
        if (c == '\x01')
            c = '(';
        else if (c == '\x02')
            c = ')';
    }
    return text;
}

QString pdffields::decodeUtf16BigEndian(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size() / 2);
    const qsizetype units = bytes.size() / 2;
    auto unitAt = [&](qsizetype k) {
        return static_cast<char16_t>((static_cast<unsigned char>(bytes[2 * k]) << 8)
                                     | static_cast<unsigned char>(bytes[2 * k + 1]));
    };
    for (qsizetype k = 0; k < units; ++k) {
        const char16_t u = unitAt(k);
        if (QChar::isHighSurrogate(u)) {
            if (k + 1 < units && QChar::isLowSurrogate(unitAt(k + 1))) {
                out.append(QChar(u));
                out.append(QChar(unitAt(k + 1)));
                ++k;
            } else {
                out.append(QChar(QChar::ReplacementCharacter));
            }
        } else if (QChar::isLowSurrogate(u)) {
            out.append(QChar(QChar::ReplacementCharacter));
        } else if (u != 0 && u != u'\r' && u != u'\n') {
            out.append(QChar(u));
        }
    }
    return out;
}

QString DecoderChainePDF(QByteArrayView text)
{
    // PDF Reference 3.8.1: a text string that begins with FE FF is UTF-16BE.
    // The mark may be written as bytes or as escapes ("\376\377").
    if (text.size() >= 2 && (startsWithByteOrderMark(text) || text.front() == '\\')) {
        const QByteArray bytes = decodeLiteralEscapes(text);
        if (startsWithByteOrderMark(bytes))
            return decodeUtf16BigEndian(QByteArrayView(bytes).sliced(2));
    }
    return windows1252::decode(decodeSingleByteEscapes(text));
}

QString pdffields::formatPdfDate(const QString& value)
{
    // PDF Reference 3.8.3: "D:YYYYMMDDHHmmSSOHH'mm'", where every part after
    // the year may be left out; a missing month or day is 01, a missing
    // hour, minute or second 00. The time-zone part is dropped.
    QString v = value;
    if (v.startsWith(u"D:"))
        v.remove(0, 2);
    if (v.size() < 4 || !std::all_of(v.begin(), v.begin() + 4, isAsciiDigit))
        return v;
    QString year = v.first(4);
    // Year 0 is no date: PDF readers show such a value as written.
    if (year == u"0000")
        return v;
    qsizetype i = 4;
    // A writer's year-2000 fault: "19" then the years since 1900 in three
    // digits ("D:191011008000652" for 2001), read as PDF readers read it
    // when fifteen digits lead and the year would be before 1930.
    if (v.size() >= 15 && year.toInt() < 1930 && std::all_of(v.begin(), v.begin() + 15, isAsciiDigit)) {
        year = QString::number(v.first(2).toInt() * 100 + v.mid(2, 3).toInt());
        i = 5;
    }
    QString parts[5] = {QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("00"), QStringLiteral("00"),
                        QStringLiteral("00")};
    int given = 0;
    for (QString& part : parts) {
        if (i >= v.size() || !isAsciiDigit(v[i]))
            break;
        // A part of one digit, where the digits end, is read as that number
        // ("D:20231" is January 2023): it is the last part.
        const bool one = i + 1 >= v.size() || !isAsciiDigit(v[i + 1]);
        part = one ? QString(u'0') + v[i] : v.mid(i, 2);
        i += one ? 1 : 2;
        ++given;
        if (one)
            break;
    }
    // After the parts only the time zone may follow ("Z", "+" or "-"), and
    // only after the day: "2021-05-29" is no date of this form. Digits past
    // the seconds are left out, as PDF readers leave them.
    const bool zone = i < v.size() && (v[i] == u'Z' || v[i] == u'+' || v[i] == u'-');
    if (i < v.size() && (given < 2 || !zone) && !(given == 5 && isAsciiDigit(v[i])))
        return v;
    return year + u'/' + parts[0] + u'/' + parts[1] + u' ' + parts[2] + u':' + parts[3] + u':' + parts[4];
}

void ExtraireChampsPDF(QByteArrayView text, GroupePDF& pdf) { ExtraireChampsPDF(text, pdf, nullptr); }

void ExtraireChampsPDF(QByteArrayView text, GroupePDF& pdf, const ValeursIndirectes& indirect)
{
    pdfsyntax::Tokenizer t(text);
    ExtraireChampsPDF(t, pdf, indirect, nullptr);
}

void ExtraireChampsPDF(pdfsyntax::Tokenizer& dictionary, GroupePDF& pdf, const ValeursIndirectes& indirect,
                       const ChampCoupe& cut)
{
    // The first entry of each key, as written.
    pdfsyntax::Value values[kFieldCount];
    bool seen[kFieldCount] = {};
    size_t missing = kFieldCount;
    pdfsyntax::readDictionary(dictionary, [&](const QByteArray& key, const pdfsyntax::Value& v) {
        for (size_t i = 0; i < kFieldCount; ++i) {
            if (!seen[i] && key == kFields[i].key) {
                seen[i] = true;
                values[i] = v;
                --missing;
            }
        }
        return missing > 0;
    });

    // Values given as indirect references are the values of the objects they
    // name (PDF Reference 3.2.9), looked up together.
    std::vector<pdfsyntax::ObjectRef> refs;
    for (size_t i = 0; i < kFieldCount; ++i) {
        if (seen[i] && values[i].kind == pdfsyntax::Value::Kind::Reference)
            refs.push_back(values[i].reference());
    }
    if (!refs.empty()) {
        std::vector<std::optional<pdfsyntax::Value>> found;
        if (indirect)
            found = indirect(refs);
        size_t k = 0;
        for (size_t i = 0; i < kFieldCount; ++i) {
            if (!seen[i] || values[i].kind != pdfsyntax::Value::Kind::Reference)
                continue;
            if (k < found.size() && found[k])
                values[i] = *found[k];
            else
                values[i] = pdfsyntax::Value{};
            ++k;
        }
    }

    // Only strings are text (PDF Reference 10.2.1); any other value leaves
    // its slot as it was.
    for (size_t i = 0; i < kFieldCount; ++i) {
        if (!seen[i] || !values[i].isString())
            continue;
        const QString t = textOfString(values[i]);
        slotOf(pdf, kFields[i]) = kFields[i].date ? formatPdfDate(t) : t;
        if (values[i].cut && cut)
            cut(kFields[i].key.toByteArray());
    }
}
