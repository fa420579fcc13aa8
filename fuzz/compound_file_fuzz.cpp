// Fuzzes the compound-file container: parse, read every stream, then rewrite
// the first stream with other content and read the result back.
#include "platform/compound_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto file = cfb::CompoundFile::parse(bytes);
    if (!file)
        return 0;
    int firstStream = -1;
    for (int i = 0; i < file->entries().size(); ++i) {
        (void)file->readStream(i);
        (void)file->findInRoot(file->entries()[i].name);
        if (firstStream < 0 && i > 0 && file->entries()[i].type == cfb::EntryType::Stream)
            firstStream = i;
    }
    if (firstStream < 0)
        return 0;
    // Sizes on both sides of the mini-stream cut-off.
    const qsizetype newSize = size > 0 ? qsizetype(data[0]) * 40 : 0;
    const QByteArray content(newSize, 'v');
    if (file->writeStream(firstStream, content)) {
        // A successful rewrite must read back.
        auto again = cfb::CompoundFile::parse(file->bytes());
        if (!again)
            std::abort();
        const auto got = again->readStream(firstStream);
        if (!got || *got != content)
            std::abort();
    }
    return 0;
}
