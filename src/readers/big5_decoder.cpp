#include "readers/big5_decoder.h"

#include <QStringDecoder>

#include <array>
#include <memory>

namespace {

constexpr int kTrails = 157; // 0x40-0x7E and 0xA1-0xFE
constexpr int kPairs = 126 * kTrails;
// Leads below 0x87 (pointers below this) stand for nothing on the web.
constexpr int kFirstPointer = (0x87 - 0x81) * kTrails;

// The four pairs that stand for a letter and a combining mark.
struct TwoCharacters {
    int pointer;
    char16_t first;
    char16_t second;
};
constexpr TwoCharacters kTwoCharacters[] = {
    {(0x88 - 0x81) * kTrails + (0x62 - 0x40), 0x00CA, 0x0304},
    {(0x88 - 0x81) * kTrails + (0x64 - 0x40), 0x00CA, 0x030C},
    {(0x88 - 0x81) * kTrails + (0xA3 - 0x62), 0x00EA, 0x0304},
    {(0x88 - 0x81) * kTrails + (0xA5 - 0x62), 0x00EA, 0x030C},
};

// Hong Kong characters that the system's converter gives as private-use
// characters or not at all, with the characters Unicode has given them since.
struct Added {
    unsigned short pair; // lead and trail byte
    char16_t character;
};
constexpr Added kAdded[] = {
    {0x87A4, 0x9F97}, {0x87AC, 0x9F96}, {0x8840, 0x31C0}, {0x8841, 0x31C1}, {0x8842, 0x31C2},
    {0x8843, 0x31C3}, {0x8844, 0x31C4}, {0x8846, 0x31C5}, {0x8849, 0x31C6}, {0x884A, 0x31C7},
    {0x884D, 0x31C8}, {0x884F, 0x31C9}, {0x8850, 0x31CA}, {0x8851, 0x31CB}, {0x8852, 0x31CC},
    {0x8854, 0x31CD}, {0x8855, 0x31CE}, {0x88A9, 0x23DA}, {0x88AA, 0x23DB}, {0x8C43, 0x9FA6},
    {0x8C6D, 0x9FA7}, {0x8C74, 0x9FA8}, {0x8CB7, 0x9FA9}, {0x8CB9, 0x9FAA}, {0x8CBB, 0x9FAB},
    {0x8CC0, 0x9FAC}, {0x8CD7, 0x9FAD}, {0x8CD8, 0x9FAE}, {0x8CDA, 0x9FAF}, {0x8CED, 0x9FB2},
    {0x8D48, 0x9FB3}, {0xC879, 0x31CF}, {0xC8A1, 0x9FB0}, {0xC8A3, 0x9FB1},
};

constexpr const char* kConverter = "Big5-HKSCS";

int pointerOf(unsigned lead, unsigned trail)
{
    return int(lead - 0x81) * kTrails + int(trail - (trail < 0x7F ? 0x40 : 0x62));
}

bool isPrivateUse(char32_t c)
{
    return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

// The character of each pair (0: none), from the system's converter: every
// pair, each followed by a line feed, decoded in one call.
const std::array<char32_t, kPairs>* pairTable()
{
    static const std::unique_ptr<const std::array<char32_t, kPairs>> table = []() {
        std::unique_ptr<std::array<char32_t, kPairs>> t;
        QStringDecoder decoder(kConverter, QStringConverter::Flag::Stateless);
        if (!decoder.isValid())
            return std::unique_ptr<const std::array<char32_t, kPairs>>();
        t = std::make_unique<std::array<char32_t, kPairs>>();
        t->fill(0);
        QByteArray all;
        all.reserve(3 * (kPairs - kFirstPointer));
        for (unsigned lead = 0x87; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail > 0x7E && trail < 0xA1)
                    continue;
                all.append(char(lead)).append(char(trail)).append('\n');
            }
        }
        const QString text = decoder.decode(all);
        // One line per pair, in order; a pair the converter drops gives an
        // empty line.
        int pointer = kFirstPointer;
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size() && pointer < kPairs; ++i) {
            if (text[i] != QLatin1Char('\n'))
                continue;
            const QStringView line = QStringView(text).sliced(start, i - start);
            char32_t c = 0;
            if (line.size() == 1 && !line[0].isSurrogate())
                c = line[0].unicode();
            else if (line.size() == 2 && line[0].isHighSurrogate() && line[1].isLowSurrogate())
                c = QChar::surrogateToUcs4(line[0], line[1]);
            if (c == 0xFFFD || isPrivateUse(c))
                c = 0;
            (*t)[size_t(pointer++)] = c;
            start = i + 1;
        }
        for (const Added& a : kAdded)
            (*t)[size_t(pointerOf(a.pair >> 8, a.pair & 0xFF))] = a.character;
        return std::unique_ptr<const std::array<char32_t, kPairs>>(std::move(t));
    }();
    return table.get();
}

void appendCharacter(QString& out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(char16_t(c)));
    }
}

} // namespace

bool big5Available()
{
    return pairTable() != nullptr;
}

QString decodeBig5(QByteArrayView bytes)
{
    const auto* table = pairTable();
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
        if (lead == 0x80 || lead == 0xFF || i + 1 >= n) {
            out.append(QChar(0xFFFD));
            ++i;
            continue;
        }
        const unsigned trail = b[i + 1];
        if ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE)) {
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
            const char32_t c = table ? (*table)[size_t(pointer)] : 0;
            if (c != 0) {
                appendCharacter(out, c);
                i += 2;
                continue;
            }
        }
        out.append(QChar(0xFFFD));
        // An ASCII trail byte is read again, as itself.
        i += trail < 0x80 ? 1 : 2;
    }
    return out;
}
