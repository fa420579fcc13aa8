// Fuzzes the reading of a save record (a file of the user's cache folder,
// which anything may have changed): any bytes give a record whose pieces lie
// in order within its limit, and which is kept as the very same bytes, or
// nothing.
#include "platform/save_records.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<saverecords::Record> record = saverecords::parse(bytes);
    if (!record)
        return 0;
    std::int64_t end = 0;
    for (const saverecords::Piece& p : record->pieces) {
        if (p.offset < end || p.length <= 0 || p.offset + p.length > record->limit)
            std::abort();
        end = p.offset + p.length;
    }
    if (saverecords::serialize(*record) != bytes)
        std::abort();
    return 0;
}
