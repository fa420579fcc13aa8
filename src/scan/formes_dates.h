// The date forms of the grid's cells, shared by the readers' rows and the
// property component's rows.
#pragma once

#include <QDateTime>
#include <QString>

// A document date in the stored form "2003/11/28 17:04:09" (the date's own
// fields, the year as a plain number).
QString FormeDateDocument(const QDateTime& date);

// A file-system time in local time as "2004/03/07 09:05:00" (the year as a
// plain number); empty for an invalid time.
QString FormeDateFichier(const QDateTime& moment);
