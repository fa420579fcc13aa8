// Fuzzes the bounds-checked cursor the readers walk file bytes with.
#include "platform/byte_cursor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ByteCursor c(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    while (!c.atEnd()) {
        auto len = c.takeU16BE();
        if (!len || !c.take(*len % 64))
            break;
        (void)c.find("8BIM");
    }
    return 0;
}
