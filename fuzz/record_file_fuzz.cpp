// Fuzzes the record-file parser (reports lists, substitutions): any bytes, decoded as
// the program decodes them. The records read, written again, must read back the same.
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
    return 0;
}
