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

// White space of PDF Reference 3.1.1.
bool isPdfWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

bool startsWithByteOrderMark(QByteArrayView bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE
           && static_cast<unsigned char>(bytes[1]) == 0xFF;
}

// Blanks (U+0020 only) removed at both ends.
QByteArrayView trimBlanks(QByteArrayView v)
{
    qsizetype a = 0;
    qsizetype b = v.size();
    while (a < b && v[a] == ' ')
        ++a;
    while (b > a && v[b - 1] == ' ')
        --b;
    return v.sliced(a, b - a);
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

// The first `closer` at or after `from` that the next key follows: a "/"
// after it, blanks allowed between (PDF Reference 3.1.1 lets white space
// separate any two tokens). Each candidate looks only at the blanks after
// it, so the search stays linear.
qsizetype findCloserBeforeKey(const QByteArray& t, qsizetype from, char closer)
{
    qsizetype i = t.indexOf(closer, from);
    while (i >= 0) {
        qsizetype j = i + 1;
        while (j < t.size() && t[j] == ' ')
            ++j;
        if (j < t.size() && t[j] == '/')
            return i;
        i = t.indexOf(closer, j);
    }
    return -1;
}

// Where the literal string that opens at `open` ends: the position of its
// balancing ")", with nested parentheses counted and escaped ones skipped
// (PDF Reference 3.2.3); -1 when the text ends first.
qsizetype findLiteralStringEnd(QByteArrayView o, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < o.size(); ++i) {
        const char c = o[i];
        if (c == '\\') {
            ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0)
                return i;
        }
    }
    return -1;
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

bool isBlankOrLineEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// A value that is a literal string: the key is followed by "(" (blanks
// allowed), the string ends at its balancing ")", and the next key or the
// dictionary's end follows it (blanks, tabs and line ends allowed between).
// Returns false when the value is not written that way.
bool takeLiteralString(QByteArrayView o, QByteArrayView key, QString& slot)
{
    const qsizetype k = o.indexOf(key);
    if (k < 0)
        return false;
    qsizetype open = k + key.size();
    while (open < o.size() && isBlankOrLineEnd(o[open]))
        ++open;
    if (open >= o.size() || o[open] != '(')
        return false;
    const qsizetype close = findLiteralStringEnd(o, open);
    if (close < 0)
        return false;
    qsizetype next = close + 1;
    while (next < o.size() && isBlankOrLineEnd(o[next]))
        ++next;
    if (next >= o.size() || (o[next] != '/' && o[next] != '>'))
        return false;
    slot = decodeLiteralString(o.sliced(open + 1, close - open - 1));
    return true;
}

// The text of a field found by its key: the key's first occurrence, the
// value up to the ")" or ">" that the next key follows. `o` is the original
// text, `t` the prepared one-line text.
void takeStringField(QByteArrayView o, const QByteArray& t, QByteArrayView key, QString& slot)
{
    if (takeLiteralString(o, key, slot))
        return;
    const qsizetype k = t.indexOf(key);
    if (k < 0)
        return;
    const qsizetype n = k + key.size();
    qsizetype e = findCloserBeforeKey(t, n, ')');
    const qsizetype g = findCloserBeforeKey(t, n, '>');
    if (g >= 0 && e >= 0 && e >= g)
        e = g;
    if (e < 0) {
        e = t.indexOf('>', n);
        if (e < 0)
            return;
    }
    // A literal string closed by ">>" ends at its ")". When the value ends
    // at ")/" the ")" at E is already the string's own closing parenthesis,
    // so a nested ")" just before it belongs to the value.
    if (t[e] == '>') {
        qsizetype j = e - 1;
        while (j >= n && t[j] == ' ')
            --j;
        if (j >= n && t[j] == ')')
            e = j;
    }
    const QByteArrayView raw = QByteArrayView(t).sliced(n, qMax<qsizetype>(0, e - n + 1));
    if (raw.size() < 2)
        return;
    const QByteArrayView value = trimBlanks(raw);
    if (value.size() < 2) {
        slot = QString();
        return;
    }
    if (value.front() == '<' && value.back() == '>') {
        const QByteArray bytes = HexVersTexte(value.sliced(1, value.size() - 2));
        // The bytes of a hexadecimal string are the string itself: a
        // UTF-16BE string is decoded as it stands, without escapes.
        slot = startsWithByteOrderMark(bytes) ? decodeUtf16BigEndian(QByteArrayView(bytes).sliced(2))
                                              : DecoderChainePDF(bytes);
        return;
    }
    QByteArray inner = value.sliced(1, value.size() - 2).toByteArray();
    RestaurerParentheses(inner);
    slot = DecoderChainePDF(inner);
}

void takeDateField(const QByteArray& t, QByteArrayView key, QString& slot)
{
    const qsizetype k = t.indexOf(key);
    if (k < 0)
        return;
    const qsizetype open = t.indexOf('(', k + 1);
    const qsizetype close = t.indexOf(')', k + 1);
    if (open < 0 || close < 0 || close < open)
        return;
    slot = formatPdfDate(DecoderChainePDF(QByteArrayView(t).sliced(open + 1, close - open - 1)));
}

} // namespace

QByteArray HexVersTexte(QByteArrayView hex)
{
    QByteArray out;
    out.reserve(hex.size() / 2);
    int high = -1;
    for (const char c : hex) {
        if (isPdfWhiteSpace(c))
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
    QString v = value;
    if (v.startsWith(u"D:"))
        v.remove(0, 2);
    if (v.size() < 5 || !vb::isNumeric(QStringView(v).first(4)))
        return v;
    return v.mid(0, 4) + u'/' + v.mid(4, 2) + u'/' + v.mid(6, 2) + u' ' + v.mid(8, 2) + u':' + v.mid(10, 2)
           + u':' + v.mid(12, 2);
}

void ExtraireChampsPDF(QByteArrayView text, GroupePDF& pdf)
{
    // Literal strings are cut from the original bytes; values written
    // otherwise are found in the one-line text, where escaped parentheses
    // cannot end a value.
    const QByteArray t = prepareSingleByteText(text);

    takeStringField(text, t, "/Author", pdf.AuteurPDF);
    takeDateField(t, "/CreationDate", pdf.ValeursPDF.CreationDate);
    takeDateField(t, "/ModDate", pdf.ValeursPDF.ModDate);
    takeStringField(text, t, "/Creator", pdf.ValeursPDF.Creator);
    takeStringField(text, t, "/Producer", pdf.ValeursPDF.Producer);
    takeStringField(text, t, "/Title", pdf.ValeursPDF.Title);
    takeStringField(text, t, "/Subject", pdf.ValeursPDF.Subject);
    takeStringField(text, t, "/Keywords", pdf.ValeursPDF.Keywords);
}
