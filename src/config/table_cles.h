// The table of the settings keys that have a fixed name, for every section: each
// key's section, name and how its value is kept (a short text, a list read
// whole, or a path stored so that it reads back as the same bytes). The sections
// HTML and XML also give, for each key, the member of OptionsHTML or OptionsXML
// it holds and the form of its value. Code names a key by its entry (an object or
// an enumerator), never by a string, so a misspelt key does not compile.
// Keys whose name is computed (the column widths Largeur0..., the property list)
// are short texts.
#pragma once

#include "config/options_html.h"
#include "config/options_xml.h"

#include <QString>
#include <QStringView>
#include <span>
#include <variant>

namespace reglages {

// How a key's value is kept.
enum class Valeur {
    Court,  // a text read back within 254 characters
    Liste,  // an extension list, read back whole: cut inside an extension, a list would accept other files
    Chemin, // a folder or file path, read back whole and stored so that it gives back its bytes
            // (a name that is not UTF-8 goes into the file as its file URL)
};

// A key with a fixed name, outside the sections HTML and XML.
struct CleFixe {
    QStringView section;
    QStringView nom;
    Valeur valeur = Valeur::Court;
};

// Section Configuration of a configuration's N.ini.
namespace configuration {
inline constexpr QStringView kSection = u"Configuration";
inline constexpr CleFixe Langue{kSection, u"Langue"};
inline constexpr CleFixe Repertoire{kSection, u"Repertoire", Valeur::Chemin};
inline constexpr CleFixe InclureExtensions{kSection, u"InclureExtensions"};
inline constexpr CleFixe ExtensionsSelected{kSection, u"ExtensionsSelected", Valeur::Liste};
inline constexpr CleFixe ExtensionsExcluded{kSection, u"ExtensionsExcluded", Valeur::Liste};
inline constexpr CleFixe ExtensionsSelectedForModification{kSection, u"ExtensionsSelectedForModification",
                                                           Valeur::Liste};
inline constexpr CleFixe InclureTout{kSection, u"InclureTout"};
inline constexpr CleFixe UseNTFSCache{kSection, u"UseNTFSCache"};
inline constexpr CleFixe InclureOffice{kSection, u"InclureOffice"};
inline constexpr CleFixe InclureOO{kSection, u"InclureOO"};
inline constexpr CleFixe InclurePDF{kSection, u"InclurePDF"};
inline constexpr CleFixe InclureHTML{kSection, u"InclureHTML"};
inline constexpr CleFixe InclureJPEG{kSection, u"InclureJPEG"};
inline constexpr CleFixe InclureXMP{kSection, u"InclureXMP"};
inline constexpr CleFixe InclureCaches{kSection, u"InclureCaches"};
inline constexpr CleFixe Surligner{kSection, u"Surligner"};
inline constexpr CleFixe SurlignerProprietesPersonnelles{kSection, u"SurlignerProprietesPersonnelles"};
inline constexpr CleFixe CouleurSurlignage{kSection, u"CouleurSurlignage"};
inline constexpr CleFixe ToolTips{kSection, u"ToolTips"};
inline constexpr CleFixe Contextuel{kSection, u"Contextuel"};
inline constexpr CleFixe DoubleClicProprietes{kSection, u"DoubleClicProprietes"};
inline constexpr CleFixe BarreHorizontale{kSection, u"BarreHorizontale"};
inline constexpr CleFixe LocalTime{kSection, u"LocalTime"};
inline constexpr CleFixe LignesTexte{kSection, u"LignesTexte"};
inline constexpr CleFixe Sort{kSection, u"Sort"};
inline constexpr CleFixe Up{kSection, u"Up"};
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

// Every entry above, for looking a key up by its name.
inline constexpr const CleFixe* kClesFixes[] = {
    &configuration::Langue, &configuration::Repertoire, &configuration::InclureExtensions,
    &configuration::ExtensionsSelected, &configuration::ExtensionsExcluded,
    &configuration::ExtensionsSelectedForModification, &configuration::InclureTout,
    &configuration::UseNTFSCache, &configuration::InclureOffice, &configuration::InclureOO,
    &configuration::InclurePDF, &configuration::InclureHTML, &configuration::InclureJPEG,
    &configuration::InclureXMP, &configuration::InclureCaches, &configuration::Surligner,
    &configuration::SurlignerProprietesPersonnelles, &configuration::CouleurSurlignage,
    &configuration::ToolTips, &configuration::Contextuel, &configuration::DoubleClicProprietes,
    &configuration::BarreHorizontale, &configuration::LocalTime, &configuration::LignesTexte,
    &configuration::Sort, &configuration::Up, &choix::Nom, &choix::NomConditions,
    &choix::DisableMassUpdate, &choix::WindowState, &choix::Left, &choix::Top, &choix::Width, &choix::Height,
};

// How a value of the sections HTML and XML is stored and read back. A check box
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
};

template <class Options>
struct Cle {
    const char16_t* nom;
    Forme forme;
    std::variant<QString Options::*, bool Options::*, qint32 Options::*> membre;
    const char16_t* nom2 = nullptr; // the second key of a long text
};

inline const QString kSectionHTML = QStringLiteral("HTML");
inline const QString kSectionXML = QStringLiteral("XML");

// The nineteen keys of section HTML (seventeen entries: the two long texts take
// two keys each), in the order the options dialog stores them.
std::span<const Cle<OptionsHTML>> clesHTML();
// The keys of section XML: first the nine that the export's Build button stores,
// in its order, then FileXSL, DirectoryFileXML and DirectoryXML, each stored at
// once by its own control.
std::span<const Cle<OptionsXML>> clesXML();
// How many entries of clesXML() the Build button stores.
inline constexpr int kClesConstruireXML = 9;

// The entries of clesXML(), in its order.
enum class CleXML {
    PrefixeXML, AjouterDateXML, OfficeXML, OOXML, PDFXML, IPTCXML, IPTCMacXML, XMPXML,
    GenerateEmptyElements, FileXSL, DirectoryFileXML, DirectoryXML,
};
const Cle<OptionsXML>& cleXML(CleXML cle);

// How the value of a key is kept, by its name, as the file's keys are compared
// (case ignored): the table's word, Valeur::Court for a key it does not hold.
Valeur valeurDe(QStringView nom);

} // namespace reglages
