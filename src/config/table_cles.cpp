#include "config/table_cles.h"

#include <array>
#include <optional>
#include <string_view>

namespace reglages {

namespace {

using H = OptionsHTML;
using X = OptionsXML;

constexpr std::array<Cle<OptionsHTML>, 17> kClesHTML = {{
    {u"PrefixeTableau", Forme::Texte, &H::PrefixeTableau},
    {u"AjouterDate", Forme::CaseOff, &H::AjouterDate},
    {u"EffacerAnciensTableaux", Forme::CaseOn, &H::EffacerAnciensTableaux},
    {u"ImagesSuivent", Forme::CaseOff, &H::ImagesSuivent},
    {u"PathListeTableaux", Forme::Chemin, &H::PathListeTableaux},
    {u"IndexListes", Forme::CaseOn, &H::IndexListes},
    {u"IndexType", Forme::CaseOn, &H::IndexType},
    {u"TexteEnTete", Forme::TexteLong, &H::TexteEnTete, u"TexteEnTete2"},
    {u"ImageEnTete", Forme::Chemin, &H::ImageEnTete},
    {u"RenvoiALaLigne", Forme::CaseOff, &H::RenvoiALaLigne},
    {u"CouleurTitre", Forme::Couleur, &H::CouleurTitre},
    {u"ImageFond", Forme::Chemin, &H::ImageFond},
    {u"ImageDebutTableau", Forme::Chemin, &H::ImageDebutTableau},
    {u"TotalDocuments", Forme::CaseOn, &H::TotalDocuments},
    {u"DisplayDirectory", Forme::CaseOn, &H::DisplayDirectory},
    {u"TextePied", Forme::TexteLong, &H::TextePied, u"TextePied2"},
    {u"ImagePied", Forme::Chemin, &H::ImagePied},
}};

// The family switches are members of the export options' base.
template <class Membre>
constexpr bool X::*caseXML(Membre membre)
{
    return static_cast<bool X::*>(membre);
}

constexpr std::array<Cle<OptionsXML>, 12> kClesXML = {{
    {u"PrefixeXML", Forme::TexteSansBlancs, &X::PrefixeXML},
    {u"AjouterDateXML", Forme::CaseOff, &X::AjouterDateXML},
    {u"OfficeXML", Forme::CaseTout, caseXML(&X::OptXMLOffice)},
    {u"OOXML", Forme::CaseTout, caseXML(&X::OptXMLOO)},
    {u"PDFXML", Forme::CaseTout, caseXML(&X::OptXMLPDF)},
    {u"IPTCXML", Forme::CaseTout, caseXML(&X::OptXMLIPTC)},
    {u"IPTCMacXML", Forme::CaseOff, caseXML(&X::OptAccentsMac)},
    {u"XMPXML", Forme::CaseOff, caseXML(&X::OptXMLXMP)},
    {u"GenerateEmptyElements", Forme::CaseOff, caseXML(&X::OptXMLVides)},
    {u"FileXSL", Forme::Chemin, &X::FileXSL},
    {u"DirectoryFileXML", Forme::Chemin, &X::DirectoryFileXML},
    {u"DirectoryXML", Forme::Chemin, &X::DirectoryXML},
}};

// Each enumerator of CleXML names the entry at its place.
constexpr bool estA(CleXML cle, std::u16string_view nom)
{
    return kClesXML[static_cast<std::size_t>(cle)].nom == nom;
}
static_assert(estA(CleXML::PrefixeXML, u"PrefixeXML") && estA(CleXML::AjouterDateXML, u"AjouterDateXML")
              && estA(CleXML::OfficeXML, u"OfficeXML") && estA(CleXML::OOXML, u"OOXML")
              && estA(CleXML::PDFXML, u"PDFXML") && estA(CleXML::IPTCXML, u"IPTCXML")
              && estA(CleXML::IPTCMacXML, u"IPTCMacXML") && estA(CleXML::XMPXML, u"XMPXML")
              && estA(CleXML::GenerateEmptyElements, u"GenerateEmptyElements")
              && estA(CleXML::FileXSL, u"FileXSL") && estA(CleXML::DirectoryFileXML, u"DirectoryFileXML")
              && estA(CleXML::DirectoryXML, u"DirectoryXML") && kClesXML.size() == 12);

bool memeNom(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

template <class Options>
std::optional<Valeur> valeurDans(std::span<const Cle<Options>> table, QStringView nom)
{
    for (const Cle<Options>& c : table) {
        if (memeNom(QStringView(c.nom), nom))
            return valeurDeForme(c.forme);
        if (c.nom2 && memeNom(QStringView(c.nom2), nom))
            return Valeur::Court;
    }
    return std::nullopt;
}

} // namespace

std::span<const Cle<OptionsConfiguration>> clesConfiguration()
{
    return configuration::kCles;
}

std::span<const Cle<OptionsHTML>> clesHTML()
{
    return kClesHTML;
}

std::span<const Cle<OptionsXML>> clesXML()
{
    return kClesXML;
}

const Cle<OptionsXML>& cleXML(CleXML cle)
{
    return kClesXML[static_cast<std::size_t>(cle)];
}

Valeur valeurDe(QStringView nom)
{
    for (const CleFixe* c : kClesChoix)
        if (memeNom(c->nom, nom))
            return c->valeur;
    if (const std::optional<Valeur> v = valeurDans(clesConfiguration(), nom))
        return *v;
    if (const std::optional<Valeur> v = valeurDans(clesHTML(), nom))
        return *v;
    return valeurDans(clesXML(), nom).value_or(Valeur::Court);
}

} // namespace reglages
