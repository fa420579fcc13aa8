// Fuzzes the compound-file container: parse, read every stream, then rewrite
// the first stream with other content and read the result back; the bytes
// after the file's own sectors stay where they were. The same rewrite over a
// byte source, its changed blocks laid over a copy of the input, must give
// the very bytes of the rewrite in memory.
#include "compound_file_fuzz_support.h"
#include "platform/byte_source.h"
#include "platform/compound_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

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
    auto over = cfb::CompoundFile::parseForWriting(std::make_shared<MemoryByteSource>(bytes));
    if (!over)
        std::abort(); // the same bytes parsed in memory
    const bool written = file->writeStream(firstStream, content);
    if (over->writeStream(firstStream, content) != written)
        std::abort();
    if (written) {
        // A successful rewrite must read back.
        auto again = cfb::CompoundFile::parse(file->bytes());
        if (!again)
            std::abort();
        const auto got = again->readStream(firstStream);
        if (!got || *got != content)
            std::abort();
        const auto own = fuzzsupport::endOfOwnSectors(bytes);
        if (own && *own < bytes.size() && file->bytes().mid(*own, bytes.size() - *own) != bytes.mid(*own))
            std::abort();
        QByteArray laid = bytes;
        laid.resize(qsizetype(over->size()), '\0');
        for (const cfb::CompoundFile::Change& c : over->changes()) {
            if (c.before != QByteArray(bytes.mid(qsizetype(c.offset), c.before.size())).leftJustified(c.before.size(), '\0'))
                std::abort();
            laid.replace(qsizetype(c.offset), c.bytes.size(), c.bytes);
        }
        if (laid != file->bytes())
            std::abort();
    }
    return 0;
}
