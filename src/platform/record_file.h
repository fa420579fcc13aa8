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
#include <functional>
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

// Whether a record read is one the caller can use.
using RecordCheck = std::function<bool(const QList<ReadField>&)>;

// Splits a file's text into records. For each field: blanks before it are skipped; a
// quoted field runs to its closing quote ("" inside stands for one quote) and what
// follows it up to the next comma or line end is dropped; any other field runs to the
// next comma or line end without its trailing blanks. Blank lines hold no record.
// With `maxRecords` not negative, the text after that many records is not looked at.
QList<QList<ReadField>> parseRecords(QStringView text, qsizetype maxRecords = -1);
// The same, where a quoted field may still hold line breaks, but a record that runs
// past its first line and that `valid` refuses, or where text after a closing quote
// had to be dropped (the marks of a quote left open), is dropped with its first line
// only, and reading goes on at the next line, so it never swallows the records below.
QList<QList<ReadField>> parseRecords(QStringView text, const RecordCheck& valid, qsizetype maxRecords = -1);

// A record with the lines it was read from, so that a caller can keep a line it
// cannot use exactly as it stands.
struct SourcedRecord {
    QList<ReadField> fields; // empty for a line passed over
    QString lines;           // the record's lines as in the file, without the last line end
    qsizetype line = 0;      // the number of its first line, from 1
    bool passedOver = false; // the first line of a record `valid` refused (a quote left open)
};
// parseRecords(text, valid) with each record's source; a line passed over is
// given too, in its place.
QList<SourcedRecord> parseSourcedRecords(QStringView text, const RecordCheck& valid);

// A Boolean field: "#TRUE#" or "#FALSE#" (any case), or a number (0 false, other true);
// no value for anything else.
std::optional<bool> toBoolean(const ReadField& field);

// Reads a record file (UTF-8 when valid, else Windows-1252). No value when the file
// is missing or cannot be read.
std::optional<QList<QList<ReadField>>> readRecordFile(const QString& path, const RecordCheck& valid = {});

// Reads a record file as parseSourcedRecords does; no value when the file is
// missing or cannot be read.
std::optional<QList<SourcedRecord>> readSourcedRecordFile(const QString& path, const RecordCheck& valid = {});

// A line the reader could not use, written back as it stands after the first
// `after` records (after the last one when there are fewer).
struct KeptLine {
    qsizetype after = 0;
    QString text;
};

// Writes the records as the whole file, in UTF-8, atomically (in place when the
// folder refuses a temporary file, see wholefile::write); false on failure, in
// which case the file is unchanged. Each kept line goes in its place, in order.
bool writeRecordFile(const QString& path, const QList<Record>& records, const QList<KeptLine>& kept = {},
                     QString* error = nullptr);

} // namespace recordfile
