#include "platform/local_time.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Sets TZ for the test and puts the old value back.
class ZoneOverride {
public:
    explicit ZoneOverride(const QByteArray& zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        localtime_fields::reloadTimeZone();
    }
    ~ZoneOverride()
    {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        localtime_fields::reloadTimeZone();
    }

private:
    bool had_;
    QByteArray old_;
};

QString text(const localtime_fields::LocalFields& f)
{
    return QStringLiteral("%1-%2-%3 %4:%5:%6").arg(f.year).arg(f.month).arg(f.day).arg(f.hour).arg(f.minute).arg(f.second);
}

} // namespace

// The fields are those of QDateTime::toLocalTime() in zones with daylight
// saving time (both hemispheres, half an hour on Lord Howe), without, and
// around the changes, for moments before 1970, far ahead, invalid or not in UTC.
TEST(LocalTime, FieldsAreThoseOfQtLocalTime)
{
    const QByteArray zones[] = {"UTC", "Europe/Paris", "America/New_York", "Australia/Lord_Howe",
                                "Asia/Kolkata", "America/St_Johns", "Pacific/Chatham"};
    const qint64 moments[] = {
        0,
        999,
        1711846799000,  // 2024-03-31 00:59:59 UTC, a second before Paris moves on
        1711846800000,  // the change itself
        1729990799500,  // the last half second before Paris moves back
        1729990800000,
        1710054000000,  // 2024-03-10 07:00 UTC, New York's change
        1704067199999,  // the last millisecond of 2023
        4102444800000,  // 2100-01-01
        253402300799000, // 9999-12-31 23:59:59
        -1,
        -86400000LL * 365 * 30, // 1940
    };
    for (const QByteArray& zone : zones) {
        const ZoneOverride tz(zone);
        for (const qint64 ms : moments) {
            const QDateTime utc = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
            const QDateTime local = utc.toLocalTime();
            const localtime_fields::LocalFields expected{local.date().year(), local.date().month(),
                                                         local.date().day(),  local.time().hour(),
                                                         local.time().minute(), local.time().second()};
            EXPECT_EQ(text(localtime_fields::localFields(utc)), text(expected)) << zone.constData() << " " << ms;
        }
        for (const QDateTime& other :
             {QDateTime(), QDateTime::fromMSecsSinceEpoch(1711846800000, Qt::LocalTime),
              QDateTime::fromMSecsSinceEpoch(1711846800000, QTimeZone("Asia/Tokyo"))}) {
            const QDateTime local = other.toLocalTime();
            const localtime_fields::LocalFields expected{local.date().year(), local.date().month(),
                                                         local.date().day(),  local.time().hour(),
                                                         local.time().minute(), local.time().second()};
            EXPECT_EQ(text(localtime_fields::localFields(other)), text(expected)) << zone.constData();
        }
    }
}
