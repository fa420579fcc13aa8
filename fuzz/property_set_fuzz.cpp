// Fuzzes the property-set stream parser, the value decoders and the
// dictionary, and checks that an unchanged set serialises to its own bytes
// and a changed one parses back (a sound one as sound).
#include "platform/property_set.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto set = oleps::parse(bytes);
    if (!set)
        return 0;
    if (oleps::serialize(*set) != bytes)
        std::abort();
    const bool sound = set->problem().isEmpty();
    for (oleps::Section& s : set->sections) {
        const std::uint16_t cp = s.codePage();
        for (const oleps::Property& p : s.properties) {
            (void)oleps::textValue(p, cp);
            (void)oleps::integerValue(p);
            (void)oleps::fileTimeValue(p);
            (void)oleps::userValue(p, cp).toText(QLocale::c());
        }
        (void)oleps::dictionary(s);
        oleps::setProperty(s, 2, oleps::lpwstrProperty(QStringLiteral("fuzz")));
    }
    const QByteArray written = oleps::serialize(*set);
    auto again = oleps::parse(written);
    if (!again || again->sections.size() != set->sections.size())
        std::abort();
    // What was sound stays sound once rewritten.
    if (sound && !again->problem().isEmpty())
        std::abort();
    return 0;
}
