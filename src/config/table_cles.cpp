/*
 * Holds the HTML section's key table and the lookup that tells how a key found in a settings file
 * is kept, by its name. valeurDe searches the ChoixConfiguration keys first, then the
 * Configuration, HTML and XML tables. Names are compared without case, and the first match wins. A
 * name that no table holds is kept as a short text.
 */
#include "config/table_cles.h"

#include <optional>
#include <string_view>

namespace reglages {

namespace {

using H = OptionsHTML;

// In the order the options dialog stores them. TexteEnTete and TextePied each take a second key,
// given as the entry's last field.
constexpr Cle<OptionsHTML> kClesHTML[] = {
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
};

bool memeNom(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Walks the table in order: an entry's own name gives the storage of its form, and a long text's
// second name gives a short text.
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
    return xml::kCles;
}

// ChoixConfiguration.ini keys are searched before the option tables, so a name held in both gets
// the ChoixConfiguration kind.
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
