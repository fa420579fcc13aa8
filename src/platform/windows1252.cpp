/*
 * Converts between Windows-1252 bytes and QString one character at a time: bytes 0x80 to 0x9F go
 * through the 32-entry table, and every other byte equals its code point. decode and encode loop
 * over toChar and fromChar, and decodeUtf8OrWindows1252 tries strict UTF-8 before falling back to
 * decode.
 */
#include "platform/windows1252.h"

#include <QStringDecoder>
#include <array>

namespace windows1252 {
namespace {

// Code points of bytes 0x80 to 0x9F; the rest equal their byte value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QChar toChar(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F)
        return QChar(kHigh[b - 0x80]);
    return QChar(char16_t(b));
}

QString decode(QByteArrayView bytes)
{
    // The output has the input's length, since each byte gives exactly one UTF-16 unit, and every
    // slot is written below.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = toChar(static_cast<unsigned char>(bytes[i]));
    return out;
}

bool fromChar(QChar c, unsigned char* byte)
{
    const char16_t u = c.unicode();
    // Below 0x80 and from 0xA0 to 0xFF the byte equals the code point: é, which is U+00E9, gives
    // 0xE9.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        *byte = static_cast<unsigned char>(u);
        return true;
    }
    // Any other character is looked up in the table, and its position i gives the byte 0x80 + i.
    for (size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == u) {
            *byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

QByteArray encode(QStringView text, bool* exact)
{
    QByteArray out;
    out.reserve(text.size());
    bool all = true;
    for (QChar c : text) {
        unsigned char b = 0;
        if (fromChar(c, &b)) {
            out.append(static_cast<char>(b));
        } else {
            out.append('?');
            all = false;
        }
    }
    if (exact)
        *exact = all;
    return out;
}

QString decodeUtf8OrWindows1252(QByteArrayView bytes)
{
    // A leading byte-order mark is dropped first, and the Windows-1252 fallback also decodes the
    // bytes without it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Any invalid sequence sends the whole input to Windows-1252; the two encodings are never
    // mixed within one text.
    if (!utf8.hasError())
        return text;
    return decode(bytes);
}

} // namespace windows1252
