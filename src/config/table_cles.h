// The table of the settings keys that have a fixed name, for every section: each
// key's section, name and how its value is kept (a short text, a list read
// whole, or a path stored so that it reads back as the same bytes). The sections
// Configuration, HTML and XML give, for each key, the member of
// OptionsConfiguration, OptionsHTML or OptionsXML it holds and the form of its
// value, whose default is the member's own; their reading and writing go through
// these tables (config/cles_reglages.h). Code names a key by its entry (an object
// or an enumerator), never by a string, so a misspelt key does not compile.
// Keys whose name is computed (the column widths Largeur0..., the property list)
// are short texts.
#pragma once

#include "config/options_configuration.h"
#include "config/options_html.h"
#include "config/options_xml.h"

#include <QString>
#include <QStringView>
#include <span>
#include <string_view>
#include <variant>

namespace reglages {

// How a key's value is kept.
enum class Valeur {
    Court,  // a text read back within 254 characters
    Liste,  // an extension list, read back whole: cut inside an extension, a list would accept other files
    Chemin, // a folder or file path, read back whole and stored so that it gives back its bytes
            // (a name that is not UTF-8 goes into the file as its file URL)
};

// A key with a fixed name as code names it: its section, its name, how it is kept.
struct CleFixe {
    QStringView section;
    QStringView nom;
    Valeur valeur = Valeur::Court;
};

// How a value of the sections Configuration, HTML and XML is stored and read back. A check box
// is stored as its value, "1" ticked and "0" clear; a greyed box of earlier
// versions stored "2", which each box form reads like any other value that is
// not "1" or "0". An empty value counts as missing.
enum class Forme {
    Texte,           // the text; missing: the member's default
    TexteSansBlancs, // the same, stored without blanks around it
    Chemin,          // a path, kept as Valeur::Chemin; missing: the member's default
    CaseOff,         // on only for "1"; missing: off
    CaseOn,          // off only for "0"; missing: on
    CaseTout,        // missing: on; a present value other than "1": off
    Couleur,         // a VB colour, decimal or &H; stored in decimal; missing or no number: the default
    TexteLong,       // a text over two keys, nom and nom2 (formeStockee)
    Liste,           // an extension list, kept as Valeur::Liste, without any white space; missing: empty
    Nombre,          // a whole number (readNumber16); missing or no number: the member's default
};

// How a key of a form is kept in the file.
constexpr Valeur valeurDeForme(Forme forme)
{
    return forme == Forme::Chemin ? Valeur::Chemin : forme == Forme::Liste ? Valeur::Liste : Valeur::Court;
}

template <class Options>
struct Cle {
    const char16_t* nom;
    Forme forme;
    // The member the key holds; none for a key of the section that another
    // part of the program reads and stores (the grid's sort).
    std::variant<std::monostate, QString Options::*, bool Options::*, qint32 Options::*, qint16 Options::*> membre;
    const char16_t* nom2 = nullptr; // the second key of a long text
};

namespace detail {
// The entry of a table by its name, for entries found when the program is compiled.
template <class Options, std::size_t N>
consteval const Cle<Options>& entree(const Cle<Options> (&table)[N], std::u16string_view nom)
{
    for (const Cle<Options>& c : table)
        if (std::u16string_view(c.nom) == nom)
            return c;
    throw "not a key of the section";
}
} // namespace detail

// Section Configuration of a configuration's N.ini.
namespace configuration {
inline constexpr QStringView kSection = u"Configuration";

namespace detail {
using C = OptionsConfiguration;
// The kinds' switches are members of the options' base.
constexpr bool C::*genre(bool GenresInclus::*membre)
{
    return static_cast<bool C::*>(membre);
}
} // namespace detail

// The keys of the section: first those that the file-selection dialog stores,
// in its order (up to InclureCaches), then the others.
inline constexpr Cle<OptionsConfiguration> kCles[] = {
    {u"InclureOffice", Forme::CaseOff, detail::genre(&GenresInclus::InclureOffice)},
    {u"InclureOO", Forme::CaseOff, detail::genre(&GenresInclus::InclureOO)},
    {u"InclureHTML", Forme::CaseOff, detail::genre(&GenresInclus::InclureHTML)},
    {u"InclurePDF", Forme::CaseOff, detail::genre(&GenresInclus::InclurePDF)},
    {u"InclureJPEG", Forme::CaseOff, detail::genre(&GenresInclus::InclureJPEG)},
    {u"InclureXMP", Forme::CaseOff, detail::genre(&GenresInclus::InclureXMP)},
    {u"InclureExtensions", Forme::CaseOff, &detail::C::InclureExtensions},
    {u"ExtensionsSelected", Forme::Liste, &detail::C::ExtensionsSelected},
    {u"ExtensionsExcluded", Forme::Liste, &detail::C::ExtensionsExcluded},
    {u"InclureTout", Forme::CaseTout, &detail::C::InclureTout},
    {u"InclureCaches", Forme::CaseOn, &detail::C::InclureCaches},
    // A name inside the Language folder; any other reads as the default.
    {u"Langue", Forme::Texte, &detail::C::Langue},
    // Missing: the folder the program started in.
    {u"Repertoire", Forme::Chemin, &detail::C::DernierRepertoire},
    {u"ExtensionsSelectedForModification", Forme::Liste, &detail::C::ExtensionsSelectedForModification},
    // Only where the volume keeps named streams.
    {u"UseNTFSCache", Forme::CaseOff, &detail::C::UtiliserCacheNTFS},
    {u"Surligner", Forme::CaseOn, &detail::C::Surligner},
    {u"SurlignerProprietesPersonnelles", Forme::CaseOn, &detail::C::SurlignerProprietesPersonnelles},
    {u"CouleurSurlignage", Forme::Couleur, &detail::C::CouleurSurlignage},
    {u"ToolTips", Forme::CaseOn, &detail::C::ToolTips},
    {u"Contextuel", Forme::CaseOn, &detail::C::Contextuel},
    {u"DoubleClicProprietes", Forme::CaseOff, &detail::C::DoubleClicProprietes},
    {u"BarreHorizontale", Forme::CaseOff, &detail::C::BarreHorizontale},
    {u"LocalTime", Forme::CaseOff, &detail::C::HeureLocale},
    // 1 to 5; any other number reads as the default.
    {u"LignesTexte", Forme::Nombre, &detail::C::LignesTexte},
    // The grid's sort, read and stored with the columns.
    {u"Sort", Forme::Nombre, {}},
    {u"Up", Forme::Nombre, {}},
};

// The entry of a key, found in the table when the program is compiled: a name
// the table does not hold does not compile.
consteval const Cle<OptionsConfiguration>& cle(std::u16string_view nom)
{
    return reglages::detail::entree(kCles, nom);
}

// The entry of a check box's key: one that holds no box does not compile.
consteval const Cle<OptionsConfiguration>& caseCochee(std::u16string_view nom)
{
    const Cle<OptionsConfiguration>& c = cle(nom);
    if (!std::holds_alternative<bool OptionsConfiguration::*>(c.membre))
        throw "not a check box of section Configuration";
    return c;
}

// The entries the file-selection dialog stores: the table's first, up to InclureCaches.
inline constexpr std::size_t kClesSelection = std::size_t(&cle(u"InclureCaches") - kCles) + 1;

namespace detail {
consteval CleFixe fixe(std::u16string_view nom)
{
    return CleFixe{kSection, QStringView(nom.data(), qsizetype(nom.size())), valeurDeForme(cle(nom).forme)};
}
} // namespace detail

// The keys code reads or writes by themselves, outside the table's loops.
inline constexpr CleFixe Langue = detail::fixe(u"Langue");
inline constexpr CleFixe Repertoire = detail::fixe(u"Repertoire");
inline constexpr CleFixe ExtensionsSelectedForModification = detail::fixe(u"ExtensionsSelectedForModification");
inline constexpr CleFixe Sort = detail::fixe(u"Sort");
inline constexpr CleFixe Up = detail::fixe(u"Up");
} // namespace configuration

// ChoixConfiguration.ini: the current configuration and condition set, the
// mass-update switch, the main window's placement.
namespace choix {
inline constexpr CleFixe Nom{u"Configuration", u"Nom"};
inline constexpr CleFixe NomConditions{u"Configuration", u"NomConditions"};
inline constexpr CleFixe DisableMassUpdate{u"Configuration", u"DisableMassUpdate"};
inline constexpr CleFixe WindowState{u"MainWindow", u"WindowState"};
inline constexpr CleFixe Left{u"MainWindow", u"Left"};
inline constexpr CleFixe Top{u"MainWindow", u"Top"};
inline constexpr CleFixe Width{u"MainWindow", u"Width"};
inline constexpr CleFixe Height{u"MainWindow", u"Height"};
} // namespace choix

// The keys of ChoixConfiguration.ini, for looking a key up by its name.
inline constexpr const CleFixe* kClesChoix[] = {
    &choix::Nom, &choix::NomConditions, &choix::DisableMassUpdate, &choix::WindowState,
    &choix::Left, &choix::Top, &choix::Width, &choix::Height,
};

// The keys of section Configuration.
std::span<const Cle<OptionsConfiguration>> clesConfiguration();

inline const QString kSectionHTML = QStringLiteral("HTML");
inline const QString kSectionXML = QStringLiteral("XML");

// The keys of section HTML, in the order the options dialog stores them (a long
// text takes two keys, nom and nom2).
std::span<const Cle<OptionsHTML>> clesHTML();

// Section XML.
namespace xml {
namespace detail {
using X = OptionsXML;
// The export options are members of the options' base.
template <class Membre>
constexpr bool X::*exportation(Membre membre)
{
    return static_cast<bool X::*>(membre);
}
} // namespace detail

// The keys of the section: first those that the export's Build button stores,
// in its order (up to GenerateEmptyElements), then FileXSL, DirectoryFileXML
// and DirectoryXML, each stored at once by its own control.
inline constexpr Cle<OptionsXML> kCles[] = {
    {u"PrefixeXML", Forme::TexteSansBlancs, &detail::X::PrefixeXML},
    {u"AjouterDateXML", Forme::CaseOff, &detail::X::AjouterDateXML},
    {u"OfficeXML", Forme::CaseTout, detail::exportation(&detail::X::OptXMLOffice)},
    {u"OOXML", Forme::CaseTout, detail::exportation(&detail::X::OptXMLOO)},
    {u"PDFXML", Forme::CaseTout, detail::exportation(&detail::X::OptXMLPDF)},
    {u"IPTCXML", Forme::CaseTout, detail::exportation(&detail::X::OptXMLIPTC)},
    {u"IPTCMacXML", Forme::CaseOff, detail::exportation(&detail::X::OptAccentsMac)},
    {u"XMPXML", Forme::CaseOff, detail::exportation(&detail::X::OptXMLXMP)},
    {u"GenerateEmptyElements", Forme::CaseOff, detail::exportation(&detail::X::OptXMLVides)},
    {u"FileXSL", Forme::Chemin, &detail::X::FileXSL},
    {u"DirectoryFileXML", Forme::Chemin, &detail::X::DirectoryFileXML},
    {u"DirectoryXML", Forme::Chemin, &detail::X::DirectoryXML},
};

// The entry of a key, found in the table when the program is compiled.
consteval const Cle<OptionsXML>& cle(std::u16string_view nom)
{
    return reglages::detail::entree(kCles, nom);
}

// The keys code reads or writes by themselves.
inline constexpr const Cle<OptionsXML>& IPTCMacXML = cle(u"IPTCMacXML");
inline constexpr const Cle<OptionsXML>& FileXSL = cle(u"FileXSL");
inline constexpr const Cle<OptionsXML>& DirectoryFileXML = cle(u"DirectoryFileXML");
inline constexpr const Cle<OptionsXML>& DirectoryXML = cle(u"DirectoryXML");

// The entries the Build button stores: the table's first, up to GenerateEmptyElements.
inline constexpr std::size_t kClesConstruire = std::size_t(&cle(u"GenerateEmptyElements") - kCles) + 1;
} // namespace xml

// The keys of section XML.
std::span<const Cle<OptionsXML>> clesXML();

// How the value of a key is kept, by its name, as the file's keys are compared
// (case ignored): the table's word, Valeur::Court for a key it does not hold.
Valeur valeurDe(QStringView nom);

} // namespace reglages
