// The long date of report and export names.
#pragma once

#include "config/textes_interface.h"

#include <QDate>
#include <QString>

// The date in words: TexteHTML(21) to (32) name the months; when TexteHTML(33) is
// exactly "DDMMYYYY", day, month name and year separated by blanks ("5 March 2004"),
// else month name, day, ", " and year ("March 5, 2004"). No leading zero on the day.
QString DateLongue(const QDate& date, const TextesInterface& textes = TextesLangue());
// Today's date in words, with the program-wide texts.
QString DateLongue();
