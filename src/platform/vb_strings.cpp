/*
 * BASIC-style string and number helpers over QStringView. Trimming counts only U+0020, and Left,
 * Right, Mid and InStr clamp their 1-based arguments instead of failing. val and numericValue
 * share two scanners, scanRadix for "&H"/"&O" integers and scanDecimal for signed decimals, and
 * each scanner reports how much it read and whether it succeeded. val keeps any leading number,
 * while numericValue requires the whole trimmed text. cint and clng round before the range check.
 */
#include "platform/vb_strings.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace vb {
namespace {

const QChar kSpace(u' ');

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The value of one hexadecimal digit, or -1; scanRadix also rejects digits not below its base.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// One scanner's result: value is 0 whenever ok is false, and used counts characters from the start
// of the scanned view.
struct Scan {
    double value = 0;
    qsizetype used = 0; // characters taken
    bool ok = false;    // a number was found and fits
};

// "&H..." or "&O..." at the start of s.
Scan scanRadix(QStringView s)
{
    Scan r;
    if (s.size() < 2 || s.at(0) != QLatin1Char('&'))
        return r;
    const QChar kind = s.at(1).toUpper();
    const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
    if (base == 0)
        return r;
    quint64 v = 0;
    qsizetype i = 2;
    // Counts digits from the first nonzero one, so leading zeros keep a value 16-bit: "&H0000FFFF"
    // counts 4 and gives -1.
    int significant = 0;
    bool overflow = false;
    for (; i < s.size(); ++i) {
        const int d = hexDigit(s.at(i));
        if (d < 0 || d >= base)
            break;
        v = v * base + quint64(d);
        if (v != 0)
            ++significant;
        // Past 32 bits the whole scan fails, and val then reads 0 because scanDecimal cannot start
        // at "&".
        if (v > 0xFFFFFFFFull)
            overflow = true;
    }
    // No digit after the prefix, as in "&H" or "&HZ", is no number.
    if (i == 2 || overflow)
        return r;
    r.used = i;
    r.ok = true;
    // Up to four hexadecimal digits (or a value under 0x10000 in octal) is a 16-bit
    // integer, so &HFFFF is -1; longer is a 32-bit integer, so &H8000000D is negative.
    const bool small = base == 16 ? significant <= 4 : v <= 0xFFFF;
    // Worked: "&O177777" is 0xFFFF, so -1; "&H8000000D" has 8 significant digits, so -2147483635.
    if (small)
        r.value = double(qint16(quint16(v)));
    else
        r.value = double(qint32(quint32(v)));
    return r;
}

// A decimal number at the start of s: sign, digits, point, digits, exponent.
Scan scanDecimal(QStringView s)
{
    Scan r;
    qsizetype i = 0;
    // Only accepted characters are copied, so the C-locale parse below sees a plain number
    // whatever the user's locale.
    QString text;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        text += s.at(i++);
    int digits = 0;
    while (i < s.size() && isDigit(s.at(i))) {
        text += s.at(i++);
        ++digits;
    }
    if (i < s.size() && s.at(i) == QLatin1Char('.')) {
        text += s.at(i++);
        while (i < s.size() && isDigit(s.at(i))) {
            text += s.at(i++);
            ++digits;
        }
    }
    // A lone sign or point is no number; ".5" and "5." are.
    if (digits == 0)
        return r;
    if (i < s.size()) {
        const QChar e = s.at(i).toUpper();
        if (e == QLatin1Char('E') || e == QLatin1Char('D')) {
            qsizetype j = i + 1;
            QString exp = QStringLiteral("e");
            if (j < s.size() && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-')))
                exp += s.at(j++);
            const qsizetype firstDigit = j;
            while (j < s.size() && isDigit(s.at(j)))
                exp += s.at(j++);
            // An exponent letter without digits is left unread: "1E" gives 1 with used 1, while
            // "2.5D3" becomes "2.5e3", 2500.
            if (j > firstDigit) {
                text += exp;
                i = j;
            }
        }
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    r.used = i;
    r.ok = ok && std::isfinite(v);
    r.value = r.ok ? v : 0;
    return r;
}

} // namespace

QString trim(QStringView s)
{
    return trimmedView(s).toString();
}

QStringView trimmedView(QStringView s)
{
    qsizetype debut = 0;
    qsizetype fin = s.size();
    while (debut < fin && s.at(debut) == kSpace)
        ++debut;
    while (fin > debut && s.at(fin - 1) == kSpace)
        --fin;
    return s.sliced(debut, fin - debut);
}

QString ltrim(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == kSpace)
        ++i;
    return s.sliced(i).toString();
}

QString rtrim(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == kSpace)
        --n;
    return s.first(n).toString();
}

QString ucase(QStringView s)
{
    QString out = s.toString();
    for (QChar& c : out) {
        // Surrogate halves are left as they are, so characters outside the BMP keep their case and
        // each unit maps to one unit.
        if (!c.isSurrogate())
            c = c.toUpper();
    }
    return out;
}

QString lcase(QStringView s)
{
    QString out = s.toString();
    for (QChar& c : out) {
        if (!c.isSurrogate())
            c = c.toLower();
    }
    return out;
}

QString left(QStringView s, qsizetype n)
{
    if (n <= 0)
        return {};
    return s.first(std::min(n, s.size())).toString();
}

QString right(QStringView s, qsizetype n)
{
    if (n <= 0)
        return {};
    return s.last(std::min(n, s.size())).toString();
}

QString mid(QStringView s, qsizetype start, qsizetype length)
{
    // Worked: mid("abcdef", 3, 2) slices from index 2 to "cdef", then keeps "cd"; a start past the
    // end gives empty.
    if (start < 1)
        start = 1;
    if (start > s.size())
        return {};
    QStringView rest = s.sliced(start - 1);
    if (length >= 0 && length < rest.size())
        rest = rest.first(length);
    return rest.toString();
}

qsizetype instr(QStringView s, QStringView find, qsizetype start, Qt::CaseSensitivity cs)
{
    if (start < 1)
        start = 1;
    // Start may equal Len(s) + 1; instr("abcabc", "c", 4) searches from index 3 and gives 6.
    if (start > s.size() + 1)
        return 0;
    if (find.isEmpty())
        return start;
    const qsizetype at = s.indexOf(find, start - 1, cs);
    return at < 0 ? 0 : at + 1;
}

qsizetype instrRev(QStringView s, QStringView find, Qt::CaseSensitivity cs)
{
    // An empty find gives Len(s), so 0 for an empty s.
    if (find.isEmpty())
        return s.size();
    const qsizetype at = s.lastIndexOf(find, -1, cs);
    return at < 0 ? 0 : at + 1;
}

double val(QStringView s)
{
    QString compact;
    compact.reserve(s.size());
    // Blanks are dropped anywhere before scanning, so "1 2 3" reads 123 and "& H10" reads 16.
    for (QChar c : s) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            compact += c;
    }
    const Scan radix = scanRadix(compact);
    if (radix.ok)
        return radix.value;
    const Scan dec = scanDecimal(compact);
    return dec.ok ? dec.value : 0.0;
}

std::optional<double> numericValue(QStringView s)
{
    qsizetype a = 0;
    qsizetype b = s.size();
    // Unlike val, only blanks at the ends go, so "1 2" keeps an inner space that stops the scan
    // short.
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (a < b && blank(s.at(a)))
        ++a;
    while (b > a && blank(s.at(b - 1)))
        --b;
    const QStringView t = s.sliced(a, b - a);
    if (t.isEmpty())
        return std::nullopt;
    Scan r = scanRadix(t);
    if (!r.ok)
        r = scanDecimal(t);
    // Every character must be taken: "12abc" and "1E" give no value.
    if (!r.ok || r.used != t.size())
        return std::nullopt;
    return r.value;
}

std::optional<qint16> cint(double d)
{
    if (!std::isfinite(d))
        return std::nullopt;
    // Worked: 2.5 rounds to 2 and 3.5 to 4; 32767.5 rounds to 32768 and so fails the range check
    // that follows.
    const double r = std::nearbyint(d); // the default rounding mode: half to even
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(r);
}

std::optional<qint32> clng(double d)
{
    if (!std::isfinite(d))
        return std::nullopt;
    const double r = std::nearbyint(d);
    // The check is on the rounded value: 2147483647.5 rounds to 2147483648 and fails.
    if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(r);
}

} // namespace vb
