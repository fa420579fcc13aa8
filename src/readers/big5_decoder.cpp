/*
 * Turns Big5 bytes into text one or two bytes at a time. ASCII passes through. A lead and trail
 * pair becomes a pointer, which is looked up first among the four two-character pointers and then
 * in the index. Anything else gives U+FFFD. Pairs whose lead is below 0x87 fall before the index
 * and give U+FFFD.
 */
#include "readers/big5_decoder.h"

#include "readers/big5_index.h"

namespace {

// The four pointers that stand for a letter and a combining mark.
struct TwoCharacters {
    int pointer;
    char16_t first;
    char16_t second;
};
constexpr TwoCharacters kTwoCharacters[] = {
    {1133, 0x00CA, 0x0304},
    {1135, 0x00CA, 0x030C},
    {1164, 0x00EA, 0x0304},
    {1166, 0x00EA, 0x030C},
};

bool isTrail(unsigned byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
}

int pointerOf(unsigned lead, unsigned trail)
{
    // Trails 0x40 to 0x7E take 0 to 62 and 0xA1 to 0xFE take 63 to 156; for example lead 0x87 with
    // trail 0xA1 gives 6 * 157 + 63 = 1005.
    return int(lead - 0x81) * kBig5Trails + int(trail - (trail < 0x7F ? 0x40 : 0x62));
}

// The code point of a pointer in the index; 0 for none.
char32_t codePointOf(int pointer)
{
    const int at = pointer - kBig5FirstPointer;
    return at >= 0 && at < kBig5IndexSize ? kBig5Index[at] : 0;
}

void appendCharacter(QString& out, char32_t c)
{
    // Code points above U+FFFF take two UTF-16 units.
    if (QChar::requiresSurrogates(c)) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(char16_t(c)));
    }
}

} // namespace

QString decodeBig5(QByteArrayView bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const unsigned lead = b[i];
        if (lead < 0x80) {
            out.append(QChar(char16_t(lead)));
            ++i;
            continue;
        }
        // A lead byte with no byte after it gives one U+FFFD and ends the text.
        if (lead == 0x80 || lead == 0xFF || i + 1 >= n) {
            out.append(QChar(0xFFFD));
            ++i;
            continue;
        }
        const unsigned trail = b[i + 1];
        if (isTrail(trail)) {
            const int pointer = pointerOf(lead, trail);
            const TwoCharacters* two = nullptr;
            for (const TwoCharacters& t : kTwoCharacters) {
                if (t.pointer == pointer)
                    two = &t;
            }
            if (two) {
                out.append(QChar(two->first)).append(QChar(two->second));
                i += 2;
                continue;
            }
            // Zero means the index has no entry, which includes pointers below the table's start,
            // so the pair falls through to U+FFFD.
            if (const char32_t c = codePointOf(pointer)) {
                appendCharacter(out, c);
                i += 2;
                continue;
            }
        }
        out.append(QChar(0xFFFD));
        // An ASCII trail byte is not taken: it is read again, as itself.
        i += trail < 0x80 ? 1 : 2;
    }
    return out;
}
