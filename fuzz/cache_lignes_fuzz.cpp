// Fuzzes the reading of a folder's row-cache stream: any bytes a volume hands
// back must give either sound rows or nothing.
#include "scan/cache_lignes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto lignes = cachelignes::analyserFlux(bytes);
    if (!lignes)
        return 0;
    for (const auto& l : *lignes) {
        // Every key accepted is one plain name of the folder, the row's own.
        if (!cachelignes::nomTransportable(l.nomCourt) || l.cellules.isEmpty() ||
            l.cellules.first() != l.nomCourt)
            std::abort();
    }
    // What was read writes back to a stream that reads back the same.
    const auto again = cachelignes::composerFlux(*lignes);
    if (!again)
        std::abort();
    const auto relu = cachelignes::analyserFlux(*again);
    if (!relu || relu->size() != lignes->size())
        std::abort();
    return 0;
}
