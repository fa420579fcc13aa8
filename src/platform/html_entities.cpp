/*
 * Looks up an HTML named character reference in libxml2's entity table, copying the name into a
 * zero-ended buffer because that lookup takes a C string.
 */
#include "platform/html_entities.h"

#include <libxml/HTMLparser.h>

namespace htmlentities {

std::optional<char32_t> lookup(QByteArrayView name)
{
    // The longest HTML 4 name ("thetasym") has 8 letters.
    constexpr qsizetype kLongest = 16;
    if (name.isEmpty() || name.size() > kLongest)
        return std::nullopt;
    char zeroEnded[kLongest + 1];
    for (qsizetype i = 0; i < name.size(); ++i) {
        // An embedded zero would end the C string early and match a shorter name, so it is refused
        // instead.
        if (name[i] == '\0')
            return std::nullopt;
        zeroEnded[i] = name[i];
    }
    zeroEnded[name.size()] = '\0';
    const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(zeroEnded));
    if (!entity)
        return std::nullopt;
    return char32_t(entity->value);
}

} // namespace htmlentities
