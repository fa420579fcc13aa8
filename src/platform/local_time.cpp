#include "platform/local_time.h"

#include <ctime>

namespace localtime_fields {

namespace {

LocalFields fromQt(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

} // namespace

void reloadTimeZone()
{
    ::tzset();
}

LocalFields localFields(const QDateTime& moment)
{
    // Qt converts a moment from 1970 on with the C library's local time, and
    // one before 1970 without daylight saving time: that case stays Qt's.
    if (!moment.isValid() || moment.timeSpec() != Qt::UTC)
        return fromQt(moment);
    const qint64 msecs = moment.toMSecsSinceEpoch();
    if (msecs < 0)
        return fromQt(moment);
    const std::time_t seconds = std::time_t(msecs / 1000);
    std::tm tm {};
    if (::localtime_r(&seconds, &tm) == nullptr)
        return fromQt(moment);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

} // namespace localtime_fields
