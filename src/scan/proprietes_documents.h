// The grid row of a document read through the property component (OLE
// property sets), and whether the file is listed with this row or left to
// the rule of the readers' rows.
#pragma once

#include "config/table_proprietes.h"
#include "scan/faits_fichier.h"
#include "scan/formes_dates.h"
#include "scan/lignes_grille.h"
#include "platform/property_component.h"

#include <optional>

struct OptionsProprietesDocuments {
    bool EstNTFS = false;     // open without the transacted bit
    bool HeureLocale = false; // show the stored UTC dates in local time
};

// Open flags of the scan: read access with exclusive sharing, transacted
// when the volume is not NTFS.
inline constexpr std::uint32_t kOuvertureNTFS = 0x10;
inline constexpr std::uint32_t kOuvertureAutre = 0x10010;

// Reads one file's property sets and builds its row. Nothing when the file
// is not listed here (no property set, or only the summary set with every
// shown value empty): the scan then builds the readers' row. Every failure of
// the component counts as an empty value, 0 or the zero date. The file is
// released before returning.
std::optional<LigneGrille> LigneDepuisComposant(PropertyComponent& composant,
                                                const QString& chemin,
                                                const FaitsFichier& fichier,
                                                const ResultatProprietes& proprietes,
                                                const OptionsProprietesDocuments& options);

// n minutes as "00 h 05 min", "100 h 00 min"; empty for 0.
QString FormeTempsEdition(std::int32_t minutes);

// The Application value as shown: "Microsoft " dropped before a name.
QString ApplicationSansPrefixe(const QString& application);
