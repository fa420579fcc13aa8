// Fuzzes the stored form of the header and footer texts of the HTML layout: any
// stored value reads without fault, and any text, stored in its two keys of a
// settings file and read back through the private-profile rules, comes back as
// it was.
#include "config/configuration_files.h"
#include "platform/ini_file.h"
#include "platform/windows1252.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString texte = windows1252::decodeUtf8OrWindows1252(bytes);
    // The input as a stored value, as a file written elsewhere may hold it.
    (void)lireTexteStocke(texte);

    // The input as a text typed into the dialog.
    const QString section = QStringLiteral("HTML");
    ini::IniText fichier;
    for (const ini::Assignment& a : clesTexteLong(section, QStringLiteral("TexteEnTete"),
                                                  QStringLiteral("TexteEnTete2"), texte))
        fichier.setValue(a.section, a.key, a.value);
    const ini::IniText relu(fichier.toString());
    const QString stocke = relu.value(section, u"TexteEnTete") + relu.value(section, u"TexteEnTete2", ini::kNoLimit);
    if (lireTexteStocke(stocke) != texte)
        std::abort();
    return 0;
}
