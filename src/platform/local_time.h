// Local date and time fields of a moment, for documents that write many
// dates in a row (one export writes three a file). Qt asks the system to
// reload its time zone before each conversion, a file-system call each time;
// the time zone is loaded here once for a run of conversions instead.
#pragma once

#include <QDateTime>

namespace localtime_fields {

struct LocalFields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Reloads the computer's time zone (at the start of a run of conversions).
void reloadTimeZone();

// The fields of moment.toLocalTime(), exactly as Qt gives them (an invalid
// moment included), taken from the time zone as last loaded.
LocalFields localFields(const QDateTime& moment);

} // namespace localtime_fields
