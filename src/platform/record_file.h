// List files in the record form of the BASIC "Write #" statement: one record a line,
// fields separated by commas, strings in double quotes, Booleans as #TRUE# / #FALSE#,
// CR LF after each record.
// A double quote inside a string is written doubled ("say ""hi"""), and a quoted string
// may hold line breaks, so every text reads back as written. Files written by the
// Windows program (no doubling) read as they did there.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <variant>

namespace recordfile {

// A number written bare, without quotes (a list index, a count).
struct Number {
    qint64 value = 0;
};

using Field = std::variant<QString, bool, Number>;
using Record = QList<Field>;

// One record, without its line end.
QString formatRecord(const Record& record);
// Every record, each followed by CR LF.
QString formatRecords(const QList<Record>& records);

// A field as read: its text (a quoted string without its quotes) and whether it was
// quoted.
struct ReadField {
    QString text;
    bool quoted = false;
};

// Splits a file's text into records. For each field: blanks before it are skipped; a
// quoted field runs to its closing quote ("" inside stands for one quote) and what
// follows it up to the next comma or line end is dropped; any other field runs to the
// next comma or line end without its trailing blanks. Blank lines hold no record.
// With `maxRecords` not negative, the text after that many records is not looked at.
QList<QList<ReadField>> parseRecords(QStringView text, qsizetype maxRecords = -1);

// A Boolean field: "#TRUE#" or "#FALSE#" (any case), or a number (0 false, other true);
// no value for anything else.
std::optional<bool> toBoolean(const ReadField& field);

// Reads a record file (UTF-8 when valid, else Windows-1252). No value when the file
// is missing or cannot be read.
std::optional<QList<QList<ReadField>>> readRecordFile(const QString& path);

// Writes the records as the whole file, in UTF-8, atomically (in place when the
// folder refuses a temporary file, see wholefile::write); false on failure, in
// which case the file is unchanged.
bool writeRecordFile(const QString& path, const QList<Record>& records);

} // namespace recordfile
