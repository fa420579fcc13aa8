/*
 * Builds a long date in words from the language texts, in one of two orders.
 */
#include "config/date_longue.h"

QString DateLongue(const QDate& date, const TextesInterface& textes)
{
    // Month 1 to 12 maps to TexteHTML(21) to (32): March gives 23.
    const QString mois = textes.TexteHTML(20 + date.month());
    const QString jour = QString::number(date.day());
    // The year is zero-padded to four digits: 999 gives "0999".
    const QString annee = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    if (textes.TexteHTML(33) == QLatin1String("DDMMYYYY"))
        return jour + QLatin1Char(' ') + mois + QLatin1Char(' ') + annee;
    return mois + QLatin1Char(' ') + jour + QLatin1String(", ") + annee;
}

QString DateLongue()
{
    return DateLongue(QDate::currentDate());
}
