// Fuzzes the record-file parser (reports lists, substitutions): any bytes, decoded as
// the program decodes them. The records read, written again, must read back the same.
// Read with a check of the records, as the reports list reads them, a record that
// runs past its line is kept only when the check takes it. A stored path read from a
// field and stored again reads back as the same bytes. Read with their lines, the
// records are the same, and each line passed over is one line.
#include "platform/native_path.h"
#include "platform/record_file.h"
#include "platform/windows1252.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto records = recordfile::parseRecords(windows1252::decodeUtf8OrWindows1252(bytes));
    QList<recordfile::Record> out;
    for (const auto& r : records) {
        recordfile::Record record;
        for (const recordfile::ReadField& f : r) {
            (void)recordfile::toBoolean(f);
            record << recordfile::Field(f.text);
        }
        out << record;
    }
    const auto again = recordfile::parseRecords(recordfile::formatRecords(out));
    if (again.size() != records.size())
        std::abort();
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (again[i].size() != records[i].size())
            std::abort();
        for (qsizetype j = 0; j < records[i].size(); ++j) {
            if (again[i][j].text != records[i][j].text)
                std::abort();
        }
    }

    // The reports list's check: "folder","title",#TRUE#.
    const auto valid = [](const QList<recordfile::ReadField>& r) { return r.size() >= 3 && recordfile::toBoolean(r[2]); };
    const QString text = windows1252::decodeUtf8OrWindows1252(bytes);
    for (const auto& r : recordfile::parseRecords(text, valid)) {
        bool spans = false;
        for (const recordfile::ReadField& f : r)
            spans = spans || f.text.contains(QLatin1Char('\n')) || f.text.contains(QLatin1Char('\r'));
        if (spans && !valid(r))
            std::abort();
        const QString path = nativepath::fromStoredText(r.value(0).text);
        if (nativepath::toBytes(nativepath::fromStoredText(nativepath::storedText(path))) != nativepath::toBytes(path))
            std::abort();
    }

    // With their lines: the same records in the same order, and each line
    // passed over is one line of its own.
    const auto taken = recordfile::parseRecords(text, valid);
    qsizetype k = 0;
    for (const recordfile::SourcedRecord& s : recordfile::parseSourcedRecords(text, valid)) {
        if (s.passedOver) {
            if (!s.fields.isEmpty() || s.lines.contains(QLatin1Char('\n')) || s.lines.contains(QLatin1Char('\r')))
                std::abort();
            continue;
        }
        if (k >= taken.size() || taken[k].size() != s.fields.size())
            std::abort();
        for (qsizetype j = 0; j < s.fields.size(); ++j)
            if (taken[k][j].text != s.fields[j].text)
                std::abort();
        ++k;
    }
    if (k != taken.size())
        std::abort();
    return 0;
}
