// The keys of the sections HTML and XML of a configuration file, one table per
// section: each key's name, the member of OptionsHTML or OptionsXML it holds and
// the form of its value. Loading, the dialogs that store them and the batch mode
// read and write these sections only through the tables, so a key has one name,
// one form and one default wherever it is used.
#pragma once

#include "config/options_html.h"
#include "config/options_xml.h"
#include "platform/ini_file.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <span>
#include <variant>

namespace reglages {

// How a value is stored and read back. A check box is stored as its value, "1"
// ticked and "0" clear; a greyed box of earlier versions stored "2", which each
// box form reads like any other value that is not "1" or "0". An empty value
// counts as missing.
enum class Forme {
    Texte,          // the text; missing: the member's default
    TexteSansBlancs, // the same, stored without blanks around it
    CaseOff,        // on only for "1"; missing: off
    CaseOn,         // off only for "0"; missing: on
    CaseTout,       // missing: on; a present value other than "1": off
    Couleur,        // a VB colour, decimal or &H; stored in decimal; missing or no number: the default
    TexteLong,      // a text over two keys, nom and nom2 (formeStockee)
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

// The entry of a key by its name (as in the table); a key missing from the table
// is a programming error and stops the program.
const Cle<OptionsHTML>& cleHTML(QStringView nom);
const Cle<OptionsXML>& cleXML(QStringView nom);

// Reads one key into its member (the member keeps its value as the default).
void lire(const Cle<OptionsHTML>& cle, OptionsHTML& options, const QString& fichier);
void lire(const Cle<OptionsXML>& cle, OptionsXML& options, const QString& fichier);

// The assignments that store a member: one, or two for a long text.
QList<ini::Assignment> assignations(const Cle<OptionsHTML>& cle, const OptionsHTML& options);
QList<ini::Assignment> assignations(const Cle<OptionsXML>& cle, const OptionsXML& options);

// Stores one member at once; false when the file could not be written.
bool ecrire(const Cle<OptionsXML>& cle, const OptionsXML& options, const QString& fichier);

// The text a box form stores for a state.
QString texteCase(bool coche);

} // namespace reglages

// Section HTML, through its table. PathListeTableaux falls back to dossierProgramme
// when empty or not an existing folder.
OptionsHTML lireOptionsHTML(const QString& fichierINI, const QString& dossierProgramme);
// The nineteen keys of section HTML, in their stored order (one write); false when
// the file could not be written (it is then left as it was).
bool ecrireOptionsHTML(const OptionsHTML& options, const QString& fichierINI);

// A long text stored as two keys: up to 254 characters whole in the first key and the
// second key empty, else characters 1 to 254 and the rest. The value is one line that
// gives back every text as it was: line breaks are stored as "&#13;&#10;", as earlier
// versions did, while that form gives the text back; any other text is stored after
// "&#0;" with "&", CR and LF as "&#38;", "&#13;" and "&#10;" (formeStockee).
QList<ini::Assignment> clesTexteLong(const QString& section, const QString& cle1,
                                    const QString& cle2, const QString& texte);
void ecrireTexteLong(const QString& section, const QString& cle1, const QString& cle2,
                     const QString& texte, const QString& fichier);
QString lireTexteLong(const QString& section, const QString& cle1, const QString& cle2,
                      const QString& fichier);
// The stored form of such a text, before it is split between the two keys, and the
// text a stored form gives back (values written by earlier versions included).
QString formeStockee(const QString& texte);
QString lireTexteStocke(const QString& stocke);

// Section XML, through its table. DirectoryFileXML falls back to dossierProgramme &
// "/xml", then to dossierProgramme, when the stored folder does not exist.
OptionsXML lireOptionsXML(const QString& fichierINI, const QString& dossierProgramme);
// The export's Build button: its nine keys, in their stored order (one write);
// false when the file could not be written (it is then left as it was).
bool ecrireOptionsXMLConstruire(const OptionsXML& options, const QString& fichierINI);
