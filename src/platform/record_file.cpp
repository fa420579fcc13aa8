#include "platform/record_file.h"

#include "platform/native_path.h"
#include "platform/replacing_file.h"
#include "platform/vb_strings.h"
#include "platform/windows1252.h"

#include <QFile>

namespace recordfile {
namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

QString formatRecord(const Record& record)
{
    QString line;
    for (qsizetype i = 0; i < record.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        if (const bool* b = std::get_if<bool>(&record[i])) {
            line += *b ? QLatin1String("#TRUE#") : QLatin1String("#FALSE#");
        } else if (const Number* n = std::get_if<Number>(&record[i])) {
            line += QString::number(n->value);
        } else {
            QString s = std::get<QString>(record[i]);
            s.replace(QLatin1Char('"'), QLatin1String("\"\""));
            line += QLatin1Char('"') + s + QLatin1Char('"');
        }
    }
    return line;
}

QString formatRecords(const QList<Record>& records)
{
    QString out;
    for (const Record& r : records)
        out += formatRecord(r) + QLatin1String("\r\n");
    return out;
}

namespace {

// Reads the record that starts at `i` (blank lines before it are skipped) and
// moves `i` past its line end. `start` is where its first field begins,
// `spansLines` whether a quoted field ran past a line end, `dropped` whether
// text after a closing quote was dropped. No value at the end of the text.
std::optional<QList<ReadField>> nextRecord(QStringView text, qsizetype& i, qsizetype& start, bool& spansLines,
                                           bool& dropped)
{
    const qsizetype n = text.size();
    spansLines = false;
    dropped = false;
    // Blank lines, and blanks before the first field.
    while (i < n && (isBlank(text[i]) || isLineEnd(text[i])))
        ++i;
    if (i >= n)
        return std::nullopt;
    start = i;
    QList<ReadField> current;
    while (true) {
        // Blanks before a field.
        while (i < n && isBlank(text[i]))
            ++i;
        ReadField field;
        if (i < n && text[i] == QLatin1Char('"')) {
            field.quoted = true;
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        field.text += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                spansLines = spansLines || isLineEnd(text[i]);
                field.text += text[i++];
            }
            // Whatever follows the closing quote up to the separator is dropped.
            while (i < n && text[i] != QLatin1Char(',') && !isLineEnd(text[i])) {
                dropped = dropped || !isBlank(text[i]);
                ++i;
            }
        } else {
            const qsizetype fieldStart = i;
            while (i < n && text[i] != QLatin1Char(',') && !isLineEnd(text[i]))
                ++i;
            QStringView raw = text.sliced(fieldStart, i - fieldStart);
            while (!raw.isEmpty() && isBlank(raw.back()))
                raw.chop(1);
            field.text = raw.toString();
        }
        current << field;
        if (i < n && text[i] == QLatin1Char(',')) {
            ++i;
            // A comma at the line end leaves one more, empty field.
            qsizetype j = i;
            while (j < n && isBlank(text[j]))
                ++j;
            if (j < n && !isLineEnd(text[j]))
                continue;
            current << ReadField{};
            i = j;
        }
        break;
    }
    // Line end (or end of text): the record is complete.
    if (i < n && text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
        ++i;
    if (i < n)
        ++i;
    return current;
}

} // namespace

namespace {

// The records of the text; with `sources`, each record's lines and each line
// passed over too.
QList<QList<ReadField>> parse(QStringView text, const RecordCheck& valid, qsizetype maxRecords,
                              QList<SourcedRecord>* sources)
{
    QList<QList<ReadField>> records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    qsizetype start = 0;
    bool spansLines = false;
    bool dropped = false;
    // Line numbers are counted up to `counted` only, as the reading goes.
    qsizetype counted = 0;
    qsizetype lineNumber = 1;
    const auto lineAt = [&](qsizetype at) {
        for (; counted < at; ++counted) {
            if (text[counted] == QLatin1Char('\n')
                || (text[counted] == QLatin1Char('\r') && !(counted + 1 < n && text[counted + 1] == QLatin1Char('\n'))))
                ++lineNumber;
        }
        return lineNumber;
    };
    const auto lineStart = [&](qsizetype at) {
        while (at > 0 && !isLineEnd(text[at - 1]))
            --at;
        return at;
    };
    const auto withoutLineEnd = [](QStringView v) {
        if (v.endsWith(QLatin1Char('\n')))
            v.chop(1);
        if (v.endsWith(QLatin1Char('\r')))
            v.chop(1);
        return v;
    };
    while (maxRecords < 0 || records.size() < maxRecords) {
        std::optional<QList<ReadField>> record = nextRecord(text, i, start, spansLines, dropped);
        if (!record)
            break;
        const qsizetype first = lineStart(start);
        // A quote left open runs into the lines below, up to the next quote,
        // and text after that quote is dropped (a record written by this
        // program never has any): such a record, or one the reader cannot use,
        // is not taken. Only the line it opened on is passed over, and the
        // lines after it are read as records of their own.
        if (spansLines && valid && (dropped || !valid(*record))) {
            i = start;
            while (i < n && !isLineEnd(text[i]))
                ++i;
            if (sources)
                sources->append(SourcedRecord{{}, text.sliced(first, i - first).toString(), lineAt(first), true});
            continue;
        }
        if (sources)
            sources->append(SourcedRecord{*record, withoutLineEnd(text.sliced(first, i - first)).toString(),
                                          lineAt(first), false});
        records << std::move(*record);
    }
    return records;
}

} // namespace

QList<QList<ReadField>> parseRecords(QStringView text, const RecordCheck& valid, qsizetype maxRecords)
{
    return parse(text, valid, maxRecords, nullptr);
}

QList<SourcedRecord> parseSourcedRecords(QStringView text, const RecordCheck& valid)
{
    QList<SourcedRecord> sources;
    parse(text, valid, -1, &sources);
    return sources;
}

QList<QList<ReadField>> parseRecords(QStringView text, qsizetype maxRecords)
{
    return parseRecords(text, RecordCheck{}, maxRecords);
}

std::optional<bool> toBoolean(const ReadField& field)
{
    if (!field.quoted) {
        if (field.text.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0)
            return true;
        if (field.text.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0)
            return false;
    }
    const std::optional<double> number = vb::numericValue(field.text);
    if (!number)
        return std::nullopt;
    return *number != 0;
}

namespace {

// The text of a record file: UTF-8 when valid, else Windows-1252.
std::optional<QString> readText(const QString& path)
{
    QFile f;
    if (!nativepath::regularFileSize(path) || !nativepath::openFile(f, path, QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return windows1252::decodeUtf8OrWindows1252(bytes);
}

} // namespace

std::optional<QList<QList<ReadField>>> readRecordFile(const QString& path, const RecordCheck& valid)
{
    const std::optional<QString> text = readText(path);
    if (!text)
        return std::nullopt;
    return parseRecords(*text, valid);
}

std::optional<QList<SourcedRecord>> readSourcedRecordFile(const QString& path, const RecordCheck& valid)
{
    const std::optional<QString> text = readText(path);
    if (!text)
        return std::nullopt;
    return parseSourcedRecords(*text, valid);
}

bool writeRecordFile(const QString& path, const QList<Record>& records, const QList<KeptLine>& kept, QString* error)
{
    QString text;
    qsizetype k = 0;
    const auto keptUpTo = [&](qsizetype written, bool last) {
        for (; k < kept.size() && (last || kept[k].after <= written); ++k)
            text += kept[k].text + QLatin1String("\r\n");
    };
    for (qsizetype r = 0; r < records.size(); ++r) {
        keptUpTo(r, false);
        text += formatRecord(records[r]) + QLatin1String("\r\n");
    }
    keptUpTo(records.size(), true);
    return wholefile::write(path, text.toUtf8(), error);
}

} // namespace recordfile
