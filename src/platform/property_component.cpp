/*
 * Turns a user-defined property value into text according to its type, with the locale shaping
 * reals, dates and times.
 */
#include "platform/property_component.h"

#include <memory>

QString UserValue::toText(const QLocale& locale) const
{
    switch (type) {
    case Type::Empty:
        return {};
    case Type::Text:
        return text;
    case Type::Integer:
        return QString::number(integer);
    case Type::Real: {
        // Up to 15 significant digits, the locale's decimal separator.
        QString s = QString::number(real, 'g', 15);
        // The exponent is written with a capital E: 1.5e20 gives "1.5e+20", then "1.5E+20", and
        // "1,5E+20" in a locale whose decimal separator is a comma.
        s.replace(QLatin1Char('e'), QLatin1Char('E'));
        s.replace(QLatin1Char('.'), locale.decimalPoint());
        return s;
    }
    case Type::Date: {
        if (!date.isValid())
            return {};
        // The stored date and time as they are (a UTC value shown unconverted).
        const QDateTime dt = date.toUTC();
        QString out = locale.toString(dt.date(), QLocale::ShortFormat);
        if (dt.time() != QTime(0, 0)) {
            QString timeFormat = locale.timeFormat(QLocale::LongFormat);
            // Removes the time zone field 't' from the long time format; trimmed() then drops the
            // blank it leaves.
            timeFormat.remove(QLatin1Char('t'));
            out += QLatin1Char(' ') + locale.toString(dt.time(), timeFormat.trimmed());
        }
        return out;
    }
    case Type::Boolean:
        return boolean ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}
