// Fuzzes the reading of the displayed-properties sections and the report
// column order: any bytes as a settings file. Whatever the file holds, the
// report order names one existing column per place (a column may stand twice:
// values that name no column print the file-name column) and every column must
// have its cache code in the stream name.
#include "config/table_proprietes.h"
#include "platform/ini_file.h"
#include "platform/windows1252.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ini::IniText texte(windows1252::decodeUtf8OrWindows1252(octets));
    const LectureCle lire = [&texte](const QString& section, const QString& cle) -> std::optional<QString> {
        QString valeur = texte.value(section, cle);
        if (valeur.isEmpty())
            return std::nullopt;
        return valeur;
    };
    for (const bool nt : {true, false}) {
        const ResultatProprietes r =
            ChargerProprietes(lire, [](int i) { return QString::number(i); }, {nt, true});
        const qsizetype n = r.colonnes.size();
        if (n < 1 || n > 1 + kNombreProprietes + kNombrePerso)
            __builtin_trap();
        if (r.definition.OrdreColonnes.size() != n)
            __builtin_trap();
        for (int c : r.definition.OrdreColonnes)
            if (c < 0 || c >= n)
                __builtin_trap();
        QString nom = QStringLiteral(":meta");
        for (qsizetype c = 1; c < n; ++c)
            nom += r.colonnes[c].code;
        if (nom != r.definition.NomFluxCache)
            __builtin_trap();
    }
    return 0;
}
