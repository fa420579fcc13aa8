#include "platform/record_file.h"

#include "platform/replacing_file.h"
#include "platform/vb_strings.h"
#include "platform/windows1252.h"

#include <QFile>
#include <QFileInfo>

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

QList<QList<ReadField>> parseRecords(QStringView text, qsizetype maxRecords)
{
    QList<QList<ReadField>> records;
    QList<ReadField> current;
    bool lineHasField = false;
    const qsizetype n = text.size();
    qsizetype i = 0;

    const auto endRecord = [&] {
        if (lineHasField)
            records << current;
        current.clear();
        lineHasField = false;
    };

    while (i < n && (maxRecords < 0 || records.size() < maxRecords)) {
        // Blanks before a field.
        while (i < n && isBlank(text[i]))
            ++i;
        if (i >= n)
            break;
        if (isLineEnd(text[i]) && !lineHasField) {
            // An empty line, or the line end after a record's last field.
            ++i;
            continue;
        }
        ReadField field;
        if (text[i] == QLatin1Char('"')) {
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
                field.text += text[i++];
            }
            // Whatever follows the closing quote up to the separator is dropped.
            while (i < n && text[i] != QLatin1Char(',') && !isLineEnd(text[i]))
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != QLatin1Char(',') && !isLineEnd(text[i]))
                ++i;
            QStringView raw = text.sliced(start, i - start);
            while (!raw.isEmpty() && isBlank(raw.back()))
                raw.chop(1);
            field.text = raw.toString();
        }
        current << field;
        lineHasField = true;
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
        // Line end (or end of text): the record is complete.
        if (i < n && text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        if (i < n)
            ++i;
        endRecord();
    }
    endRecord();
    return records;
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

std::optional<QList<QList<ReadField>>> readRecordFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return parseRecords(windows1252::decodeUtf8OrWindows1252(bytes));
}

bool writeRecordFile(const QString& path, const QList<Record>& records)
{
    return wholefile::write(path, formatRecords(records).toUtf8());
}

} // namespace recordfile
