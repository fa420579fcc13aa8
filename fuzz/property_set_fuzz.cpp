// Fuzzes the property-set stream parser, the value decoders and the
// dictionary, and checks that an unchanged set serialises to its own bytes
// and a changed one parses back (a sound one as sound, with the texts set in
// it, its sections one after another by their sizes); a sound one leaves no
// byte but zeros outside its header, list and sections.
#include "platform/property_set.h"

#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto set = oleps::parse(bytes);
    if (!set)
        return 0;
    if (oleps::serialize(*set) != bytes)
        std::abort();
    const bool sound = set->problem().isEmpty();
    if (sound) {
        // A set that may be written holds every byte of its stream but
        // zeros: in its header, its list, or a section where the list puts it.
        const auto field = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.data() + at); };
        std::vector<bool> held(size, false);
        const qsizetype listEnd = 28 + 20 * set->sections.size();
        if (listEnd > qsizetype(size))
            std::abort();
        std::fill(held.begin(), held.begin() + listEnd, true);
        for (qsizetype i = 0; i < set->sections.size(); ++i) {
            const qsizetype offset = field(28 + 20 * i + 16);
            const QByteArray& raw = set->sections[i].raw;
            if (offset + raw.size() > qsizetype(size) || bytes.sliced(offset, raw.size()) != raw)
                std::abort();
            std::fill(held.begin() + offset, held.begin() + offset + raw.size(), true);
        }
        for (std::size_t at = 0; at < size; ++at) {
            if (!held[at] && data[at] != 0)
                std::abort();
        }
    }
    // A text no single-byte code page holds whole, set in some sections
    // only, so that others are copied as they were.
    const QString text = QStringLiteral("Bericht – Grüße Ωmega 報告");
    std::vector<bool> textSet;
    for (qsizetype i = 0; i < set->sections.size(); ++i) {
        oleps::Section& s = set->sections[i];
        const std::uint16_t cp = s.codePage();
        for (const oleps::Property& p : s.properties) {
            (void)oleps::textValue(p, cp);
            (void)oleps::integerValue(p);
            (void)oleps::fileTimeValue(p);
            (void)oleps::userValue(p, cp).toText(QLocale::c());
        }
        (void)oleps::dictionary(s);
        const auto raw = (i + qsizetype(size)) % 2 == 0 ? std::optional(oleps::textProperty(s, 2, text)) : std::nullopt;
        if (raw)
            oleps::setProperty(s, 2, *raw);
        textSet.push_back(raw.has_value());
    }
    const QByteArray written = oleps::serialize(*set);
    auto again = oleps::parse(written);
    if (!again || again->sections.size() != set->sections.size())
        std::abort();
    if (!sound)
        return 0;
    // What was sound stays sound once rewritten, and every text set reads
    // back in its section's code page.
    if (!again->problem().isEmpty())
        std::abort();
    for (qsizetype i = 0; i < again->sections.size(); ++i) {
        const oleps::Section& s = again->sections[i];
        const oleps::Property* p = s.find(2);
        if (textSet[std::size_t(i)] && (!p || oleps::textValue(*p, s.codePage()) != text))
            std::abort();
    }
    // Each section starts where the one before ends by its size, on a 4-byte
    // boundary, when the set was laid out again.
    if (written != bytes) {
        const auto field = [&](qsizetype at) { return qFromLittleEndian<quint32>(written.constData() + at); };
        std::uint32_t next = 28 + 20 * std::uint32_t(again->sections.size());
        for (qsizetype i = 0; i < again->sections.size(); ++i) {
            const std::uint32_t offset = field(28 + 20 * i + 16);
            if (offset != next || offset % 4 != 0)
                std::abort();
            next = offset + field(offset);
        }
        if (next != std::uint32_t(written.size()))
            std::abort();
    }
    return 0;
}
