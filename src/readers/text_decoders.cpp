#include "readers/text_decoders.h"

#include "platform/html_entities.h"
#include "platform/windows1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace {

bool isContinuation(unsigned char b)
{
    return b >= 0x80 && b <= 0xBF;
}

// Code point of the three-byte sequence at p, or -1 when there is none.
int threeByteAt(QByteArrayView bytes, qsizetype p)
{
    if (p + 2 >= bytes.size())
        return -1;
    const auto b0 = static_cast<unsigned char>(bytes[p]);
    const auto b1 = static_cast<unsigned char>(bytes[p + 1]);
    const auto b2 = static_cast<unsigned char>(bytes[p + 2]);
    if (b0 < 0xE0 || b0 > 0xEF || !isContinuation(b1) || !isContinuation(b2))
        return -1;
    return ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
}

// One left-to-right pass replacing every occurrence of `from` by `to`;
// the text put in is not scanned again.
void replaceAll(QString& text, QLatin1StringView from, QStringView to)
{
    if (text.contains(from))
        text.replace(from, to.toString());
}

} // namespace

QString DecoderUTF8(QByteArrayView bytes, QStringView replacement)
{
    // At most one character per byte, or the replacement per byte.
    const qsizetype n = bytes.size();
    QString out(n * std::max<qsizetype>(1, replacement.size()), Qt::Uninitialized);
    QChar* d = out.data();
    qsizetype w = 0;
    qsizetype p = 0;
    while (p < n) {
        const auto b = static_cast<unsigned char>(bytes[p]);
        if (b < 0x80) {
            d[w++] = QChar(char16_t(b));
            ++p;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF && p + 1 < n && isContinuation(static_cast<unsigned char>(bytes[p + 1]))) {
            d[w++] = QChar(char16_t(((b & 0x1F) << 6) | (static_cast<unsigned char>(bytes[p + 1]) & 0x3F)));
            p += 2;
            continue;
        }
        const int cp = threeByteAt(bytes, p);
        if (cp >= 0) {
            if (!QChar::isSurrogate(char32_t(cp))) {
                d[w++] = QChar(char16_t(cp));
                p += 3;
                continue;
            }
            // A surrogate written as three bytes (CESU-8) is text only as the
            // high half of a pair whose low half follows.
            if (QChar::isHighSurrogate(char32_t(cp))) {
                const int low = threeByteAt(bytes, p + 3);
                if (low >= 0 && QChar::isLowSurrogate(char32_t(low))) {
                    d[w++] = QChar(char16_t(cp));
                    d[w++] = QChar(char16_t(low));
                    p += 6;
                    continue;
                }
            }
        }
        for (QChar c : replacement)
            d[w++] = c;
        ++p;
    }
    out.truncate(w);
    return out;
}

QString DecoderEntitesXML(QStringView text)
{
    return DecoderEntitesXML(text.toString());
}

QString DecoderEntitesXML(QString&& text)
{
    QString out = std::move(text);
    replaceAll(out, QLatin1StringView("&amp;"), u"&");
    replaceAll(out, QLatin1StringView("&quot;"), u"\"");
    replaceAll(out, QLatin1StringView("&apos;"), u"'");
    replaceAll(out, QLatin1StringView("&lt;"), u"<");
    replaceAll(out, QLatin1StringView("&gt;"), u">");
    return out;
}

QString DecoderEntitesHTML(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0)
        return text.toString();
    QString out;
    out.reserve(n);
    qsizetype copied = 0;
    const auto isDigit = [](char16_t c, bool hex) {
        return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    };
    const auto isAsciiLetter = [](char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (; amp >= 0; amp = text.indexOf(QLatin1Char('&'), amp)) {
        qsizetype p = amp + 1;
        char32_t value = 0;
        bool found = false;
        if (p < n && text[p] == QLatin1Char('#')) {
            // A numeric reference: "&#" and decimal digits, or "&#x" and hex
            // digits; the ";" may be missing, as browsers accept.
            ++p;
            const bool hex = p < n && (text[p] == QLatin1Char('x') || text[p] == QLatin1Char('X'));
            if (hex)
                ++p;
            const qsizetype digits = p;
            std::uint32_t code = 0;
            for (; p < n && isDigit(text[p].unicode(), hex); ++p) {
                const char16_t c = text[p].unicode();
                const std::uint32_t d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
                // Past the last code point the value only needs to stay invalid.
                code = std::min<std::uint32_t>(code * (hex ? 16 : 10) + d, 0x110000);
            }
            if (p > digits) {
                found = true;
                if (p < n && text[p] == QLatin1Char(';'))
                    ++p;
                if (code == 0 || code > 0x10FFFF || QChar::isSurrogate(code))
                    value = 0xFFFD;
                else if (code >= 0x80 && code <= 0x9F)
                    value = windows1252::toChar(static_cast<unsigned char>(code)).unicode(); // as browsers read them
                else
                    value = code;
            }
        } else if (p < n && isAsciiLetter(text[p].unicode())) {
            // A named reference, "&" name ";", looked up with its exact case.
            qsizetype e = p;
            while (e < n && e - p < 32 && (isAsciiLetter(text[e].unicode()) || isDigit(text[e].unicode(), false)))
                ++e;
            if (e < n && text[e] == QLatin1Char(';')) {
                const QByteArray name = text.sliced(p, e - p).toLatin1();
                if (name == "nbsp") {
                    value = U' ';
                    found = true;
                } else if (const std::optional<char32_t> v = htmlentities::lookup(name)) {
                    value = *v;
                    found = true;
                }
                if (found)
                    p = e + 1;
            }
        }
        if (!found) {
            ++amp;
            continue;
        }
        // Tab, line ends and the other controls a reference may name become a
        // blank, as the same characters written out do in titles and values.
        if (value < 0x20 || value == 0x7F)
            value = U' ';
        out.append(text.sliced(copied, amp - copied));
        if (QChar::requiresSurrogates(value)) {
            out.append(QChar(QChar::highSurrogate(value)));
            out.append(QChar(QChar::lowSurrogate(value)));
        } else {
            out.append(QChar(char16_t(value)));
        }
        copied = p;
        amp = p;
    }
    out.append(text.sliced(copied));
    return out;
}

QString ConvertirAccentsMac(QStringView text, bool OptAccentsMac)
{
    if (!OptAccentsMac)
        return text.toString();

    // Macintosh Roman byte -> meaning; 189 and 213 are taken as the plain
    // double quote and apostrophe.
    static const std::array<char16_t, 256> kTable = [] {
        std::array<char16_t, 256> t{};
        const std::pair<int, char16_t> entries[] = {
            {128, u'\u00C4'}, {131, u'\u00C9'}, {133, u'\u00D6'}, {134, u'\u00DC'},
            {136, u'\u00E0'}, {137, u'\u00E2'}, {138, u'\u00E4'}, {139, u'\u00E3'},
            {141, u'\u00E7'}, {142, u'\u00E9'}, {143, u'\u00E8'}, {144, u'\u00EA'},
            {145, u'\u00EB'}, {148, u'\u00EE'}, {149, u'\u00EF'}, {150, u'\u00F1'},
            {153, u'\u00F4'}, {154, u'\u00F6'}, {155, u'\u00F5'}, {157, u'\u00F9'},
            {158, u'\u00FB'}, {159, u'\u00FC'}, {161, u'\u00B0'}, {189, u'"'},
            {199, u'\u00AB'}, {200, u'\u00BB'}, {213, u'\''},     {229, u'\u00C2'},
            {230, u'\u00CA'}, {231, u'\u00C1'}, {232, u'\u00CB'}, {233, u'\u00C8'},
            {235, u'\u00CE'}, {236, u'\u00CF'}, {239, u'\u00D4'}, {243, u'\u00DB'},
            {244, u'\u00D9'},
        };
        for (const auto& [code, c] : entries)
            t[size_t(code)] = c;
        return t;
    }();
    struct Entity {
        const char* name;
        char16_t value;
    };
    static constexpr Entity kEntities[] = {
        {"&ccedil;", u'\u00E7'}, {"&eacute;", u'\u00E9'}, {"&egrave;", u'\u00E8'},
        {"&euml;", u'\u00EB'},   {"&iuml;", u'\u00EF'},   {"&ocirc;", u'\u00F4'},
    };

    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('&')) {
            bool matched = false;
            for (const Entity& e : kEntities) {
                const QLatin1StringView name(e.name);
                if (text.sliced(i).startsWith(name)) {
                    out.append(QChar(e.value));
                    i += name.size() - 1;
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        }
        unsigned char code = 0;
        if (windows1252::fromChar(c, &code) && kTable[code] != 0)
            out.append(QChar(kTable[code]));
        else
            out.append(c);
    }
    return out;
}

QString CorrigerUTF8(QStringView text)
{
    const QChar kA2(u'\u00C2');
    const QChar kA3(u'\u00C3');
    if (!text.contains(kA2) && !text.contains(kA3))
        return text.toString();

    // Step 1: every "Â" goes.
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        if (c != kA2)
            t.append(c);
    }
    // Step 2, in one pass: each "Ã" and the character after it become the
    // character 64 codes higher. When that character is itself "Ã" it is the
    // first one left, so it takes the next character in turn. A trailing "Ã"
    // goes. A code above 255 (or a character with no Windows-1252 code)
    // gives up the repair.
    QString out;
    out.reserve(t.size());
    const qsizetype n = t.size();
    qsizetype i = 0;
    while (i < n) {
        if (t[i] != kA3) {
            out.append(t[i]);
            ++i;
            continue;
        }
        QChar current = kA3;
        qsizetype j = i + 1;
        bool dropped = false;
        while (current == kA3) {
            if (j >= n) {
                dropped = true;
                break;
            }
            unsigned char code = 0;
            if (!windows1252::fromChar(t[j], &code) || code + 64 > 255)
                return text.toString();
            current = windows1252::toChar(static_cast<unsigned char>(code + 64));
            ++j;
        }
        if (!dropped)
            out.append(current);
        i = j;
    }
    return out;
}
