// What the reader fuzz targets share: the bytes as a reader's input, and the
// check that a reader gives the same record through a small window as over
// the whole buffer (a difference is a fault, and stops the fuzzer).
#pragma once

#include "platform/byte_source.h"
#include "readers/reader_context.h"

#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

inline QByteArrayView bytesOf(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)};
}

// Options taken from the input's size, as the targets always did.
inline ReaderContext contextFor(std::size_t size)
{
    ReaderContext ctx;
    ctx.OptXMLVides = size % 2 == 1;
    ctx.OptAccentsMac = size % 3 == 1;
    ctx.NomPerso[0] = QStringLiteral("client");
    ctx.AffichePerso[0] = true;
    return ctx;
}

// Runs `read(source, ctx)` over the bytes whole and through a window of
// 64 to 318 bytes chosen by the input, and aborts when `describe` of the two
// results differ. `read` returns what it found, as a comparable value.
template <typename Read>
void checkWindowed(QByteArrayView bytes, const ReaderContext& ctx, Read read)
{
    const ReaderContext whole = inPlace(ctx, bytes);
    ReaderContext windowed = ctx;
    windowed.tailleLecture = kFenetreMinimale + (bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes.back()));
    MemoryByteSource a(bytes);
    MemoryByteSource b(bytes);
    if (read(a, whole) != read(b, windowed)) {
        std::fprintf(stderr, "the reader gives another result through a window of %lld bytes\n",
                     static_cast<long long>(windowed.tailleLecture));
        std::abort();
    }
}

} // namespace fuzzsupport
