#include "platform/xml_escape.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Characters XML 1.0 allows: #x9 | #xA | #xD | [#x20-#xD7FF] | [#xE000-#xFFFD]
// | [#x10000-#x10FFFF] (pairs of surrogates are checked by the caller).
bool allowedBmp(char16_t u)
{
    if (u < 0x20)
        return u == 0x09 || u == 0x0A || u == 0x0D;
    return u != 0xFFFE && u != 0xFFFF;
}

// Whether a character is written otherwise than as it stands: markup
// characters, the en dash, and what XML 1.0 does not allow (surrogates are
// looked at in pairs). One table look-up for ASCII.
constexpr std::array<bool, 128> kAsciiChanges = [] {
    std::array<bool, 128> t{};
    for (int c = 0; c < 0x20; ++c)
        t[std::size_t(c)] = c != 0x09 && c != 0x0A && c != 0x0D;
    for (char c : {'&', '"', '\'', '<', '>'})
        t[std::size_t(c)] = true;
    return t;
}();

inline bool changes(char16_t u)
{
    if (u < 0x80)
        return kAsciiChanges[u];
    return u == 0x2013 || (u >= 0xD800 && (u < 0xE000 || u >= 0xFFFE));
}

// The index of the first character from `i` on that changes, or `n`.
// Eight characters at a time while they are printable ASCII and no markup.
qsizetype nextChange(const QChar* text, qsizetype i, qsizetype n)
{
#if defined(__SSE2__)
    // Signed 16-bit compares on units shifted by 0x8000 compare them unsigned.
    const __m128i shift = _mm_set1_epi16(short(-0x8000));
    const __m128i belowPrintable = _mm_set1_epi16(short(0x1F - 0x8000));
    const __m128i aboveAscii = _mm_set1_epi16(short(0x7F - 0x8000));
    const __m128i amp = _mm_set1_epi16('&');
    const __m128i quot = _mm_set1_epi16('"');
    const __m128i apos = _mm_set1_epi16('\'');
    const __m128i lt = _mm_set1_epi16('<');
    const __m128i gt = _mm_set1_epi16('>');
    while (i + 8 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i s = _mm_add_epi16(v, shift);
        __m128i bad = _mm_or_si128(_mm_cmpgt_epi16(belowPrintable, s), _mm_cmpeq_epi16(belowPrintable, s));
        bad = _mm_or_si128(bad, _mm_cmpgt_epi16(s, aboveAscii));
        bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmpeq_epi16(v, amp), _mm_cmpeq_epi16(v, quot)));
        bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmpeq_epi16(v, apos), _mm_cmpeq_epi16(v, lt)));
        bad = _mm_or_si128(bad, _mm_cmpeq_epi16(v, gt));
        if (_mm_movemask_epi8(bad) != 0)
            break;
        i += 8;
    }
#endif
    while (i < n && !changes(text[i].unicode()))
        ++i;
    return i;
}

} // namespace

QString EchapperXML(QStringView text)
{
    QString out;
    appendEscapedXml(out, text);
    return out;
}

void appendEscapedXml(QString& out, QStringView text)
{
    // Runs of characters that need nothing are copied whole; most texts are
    // one such run.
    const QChar* const begin = text.data();
    const qsizetype n = text.size();
    qsizetype i = nextChange(begin, 0, n);
    if (i == n) {
        out.append(text);
        return;
    }
    out.reserve(out.size() + n + n / 8 + 8);
    qsizetype run = 0;
    while (i < n) {
        out.append(begin + run, i - run);
        const char16_t u = begin[i].unicode();
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 < n && QChar::isLowSurrogate(begin[i + 1].unicode())) {
                out.append(begin + i, 2);
                ++i;
            } else {
                out.append(QLatin1Char(' '));
            }
        } else if (QChar::isLowSurrogate(u) || !allowedBmp(u)) {
            out.append(QLatin1Char(' '));
        } else {
            switch (u) {
            case 0x2013: out.append(QLatin1Char('-')); break;
            case u'&': out.append(QLatin1StringView("&amp;")); break;
            case u'"': out.append(QLatin1StringView("&quot;")); break;
            case u'\'': out.append(QLatin1StringView("&apos;")); break;
            case u'<': out.append(QLatin1StringView("&lt;")); break;
            default: out.append(QLatin1StringView("&gt;")); break;
            }
        }
        ++i;
        run = i;
        i = nextChange(begin, i, n);
    }
    out.append(begin + run, n - run);
}
