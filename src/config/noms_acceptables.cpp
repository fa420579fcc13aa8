#include "config/noms_acceptables.h"

#include <string_view>

std::optional<QChar> caractereInterdit(QStringView nom, bool listeExtensions)
{
    static constexpr char16_t kInterdits[] = u"\\/:*?\"<>|";
    for (char16_t c : std::u16string_view(kInterdits)) {
        if (nom.contains(QChar(c)))
            return QChar(c);
    }
    // A control character (NUL, a line break, a tab, DEL...) has no place in a name
    // the user gives to a file: no file name can hold NUL, and the others make names
    // that cannot be typed or shown.
    for (QChar c : nom) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return c;
    }
    if (listeExtensions && nom.contains(QLatin1Char(' ')))
        return QLatin1Char(' ');
    return std::nullopt;
}
