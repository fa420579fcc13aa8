// Fuzzes the conditions-file reader: any bytes, decoded as the program decodes
// them. The rows read, written again, must read back the same.
#include "config/fichier_conditions.h"
#include "platform/windows1252.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const LectureConditions lu = analyserConditions(windows1252::decodeUtf8OrWindows1252(bytes));
    if (lu.lignesLues < 0 || lu.lignesLues > kLignesConditions)
        std::abort();
    const LectureConditions encore = analyserConditions(formaterConditions(lu.jeu));
    if (!encore.complete())
        std::abort();
    for (int i = 0; i < lu.lignesLues; ++i) {
        const LigneConditions& a = lu.jeu.lignes[std::size_t(i)];
        const LigneConditions& b = encore.jeu.lignes[std::size_t(i)];
        if (a.numeroEntree != b.numeroEntree || a.nom != b.nom || a.valeur != b.valeur || a.code != b.code
            || a.texteComparaison != b.texteComparaison)
            std::abort();
    }
    return 0;
}
