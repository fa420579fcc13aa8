// Temporary: HTML escaping until the shared helpers land.
#pragma once
#include <QString>
#include <QUrl>
// Takes its argument by value and returns the edited copy.
inline QString EchapperHTML(QString t)
{
    for (QChar& c : t) {
        const char16_t u = c.unicode();
        // These code units become blanks and the en dash becomes a hyphen.
        if (u == 0 || u == 1 || u == 2 || u == 3 || u == 12 || u == 21 || u == 27 || u == 28)
            c = QLatin1Char(' ');
        else if (u == 0x2013)
            c = QLatin1Char('-');
    }
    // The ampersand goes first, so that the entities added after it are not escaped a second time.
    t.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    t.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return t;
}
