#include "platform/xml_escape.h"

#include <algorithm>

namespace {

// Characters XML 1.0 allows: #x9 | #xA | #xD | [#x20-#xD7FF] | [#xE000-#xFFFD]
// | [#x10000-#x10FFFF] (pairs of surrogates are checked by the caller).
bool allowedBmp(char16_t u)
{
    if (u < 0x20)
        return u == 0x09 || u == 0x0A || u == 0x0D;
    return u != 0xFFFE && u != 0xFFFF;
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
    // Most texts need nothing changed: they are copied as they are.
    const auto changes = [](char16_t u) {
        return QChar::isSurrogate(u) || !allowedBmp(u) || u == 0x2013 || u == u'&' || u == u'"'
               || u == u'\'' || u == u'<' || u == u'>';
    };
    if (std::none_of(text.begin(), text.end(), [&](QChar c) { return changes(c.unicode()); })) {
        out.append(text);
        return;
    }
    out.reserve(out.size() + text.size() + text.size() / 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
                out.append(text[i]);
                out.append(text[i + 1]);
                ++i;
            } else {
                out.append(QLatin1Char(' '));
            }
            continue;
        }
        if (QChar::isLowSurrogate(u) || !allowedBmp(u)) {
            out.append(QLatin1Char(' '));
            continue;
        }
        switch (u) {
        case 0x2013: out.append(QLatin1Char('-')); break;
        case u'&': out.append(QLatin1StringView("&amp;")); break;
        case u'"': out.append(QLatin1StringView("&quot;")); break;
        case u'\'': out.append(QLatin1StringView("&apos;")); break;
        case u'<': out.append(QLatin1StringView("&lt;")); break;
        case u'>': out.append(QLatin1StringView("&gt;")); break;
        default: out.append(QChar(u)); break;
        }
    }
}
