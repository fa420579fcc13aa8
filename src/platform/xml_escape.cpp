#include "platform/xml_escape.h"

#include <array>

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
    qsizetype i = 0;
    while (i < n && !changes(begin[i].unicode()))
        ++i;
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
        while (i < n && !changes(begin[i].unicode()))
            ++i;
    }
    out.append(begin + run, n - run);
}
