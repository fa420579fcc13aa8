// Fuzzes the xmp reader on raw file bytes with both option settings.
#include "readers/xmp_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ReaderContext ctx;
    ctx.OptXMLVides = size % 2 == 1;
    ctx.OptAccentsMac = size % 3 == 1;
    ctx.NomPerso[0] = QStringLiteral("client");
    ctx.AffichePerso[0] = true;
    MetadonneesFichier m;
    LireMetaXMP(bytes, m, ctx);
    return 0;
}
