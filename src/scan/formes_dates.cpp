/*
 * Formats dates as year/month/day hour:minute:second, every field zero-padded to two digits except
 * the year. File-system times are turned into local time first.
 */
#include "scan/formes_dates.h"

QString FormeDateDocument(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    const QDate d = date.date();
    const QTime t = date.time();
    // An invalid date gives an empty string; the year is not padded, so year 987 begins "987/".
    return QStringLiteral("%1/%2/%3 %4:%5:%6")
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString FormeDateFichier(const QDateTime& moment)
{
    // File-system times are shown in local time, in the documents' date form.
    return moment.isValid() ? FormeDateDocument(moment.toLocalTime()) : QString();
}
