// Fuzzes the language-file overlay: any bytes, decoded as the program decodes them.
#include "config/fichier_langue.h"
#include "platform/windows1252.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TextesInterface textes;
    textes.chargerAnglais();
    const QByteArrayView octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    SuperposerFichierLangue(textes, windows1252::decodeUtf8OrWindows1252(octets));
    return 0;
}
