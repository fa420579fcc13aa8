// What the displayed-properties dialog is made of, without its widgets: the
// check boxes of its seven tabs (one table), the equivalent-property groups
// that keep the boxes of one column in step across the tabs, the texts of
// their tooltips, and the keys its OK button stores, in their stored order.
#pragma once

#include "config/table_proprietes.h"
#include "platform/ini_file.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace listeproprietes {

inline constexpr int kNombreOnglets = 7;
inline constexpr int kOngletPerso = 4;   // the user-defined rows

// How a box gets its tick when the dialog opens.
enum class Chargement {
    Aucun,        // opens unticked (pdf:BaseURL)
    Drapeau,      // from the display flag of its key
    Groupe,       // through its equivalent-property group only
    Macintosh,    // the Macintosh comments: the flag, on an NT-family system only
    AccentsMac,   // the option OptAccentsMac
};

// One check box of the dialog.
struct CaseListe {
    const char* nom;        // objectName, e.g. "chkAuteur"
    int onglet;             // 1 to 7, never 4
    int legende;            // index into TexteMetadata; 0 for a fixed text
    const char* texteFixe;  // the fixed caption (XMP names), or nullptr
    int jeuIPTC;            // IPTC record 2 dataset number shown after the caption; 0 none
    Chargement chargement;
    const char* drapeau;    // key whose display flag loads the box, or nullptr
};

// Every box, tab after tab, each tab in layout order (first column top to
// bottom, then the second, then the third).
const QList<CaseListe>& CasesListe();
// The entry of a box; nullptr for an unknown name.
const CaseListe* CaseNommee(const QString& nom);
// Boxes per column of a page (three columns; page 4 has none).
std::array<int, 3> ColonnesOnglet(int onglet);

// The caption a box shows: its TexteMetadata text (with " [n]" for an IPTC
// dataset) or its fixed text.
QString LegendeCase(const CaseListe& c, const std::function<QString(int)>& texteMetadata);

// Tab captions and frame captions ("" for a frame without caption).
QString LegendeOnglet(int onglet, const std::function<QString(int)>& texteMetadata);
QString LegendeCadre(int onglet, const std::function<QString(int)>& texteMetadata);
// "MS -> ", "OOo -> ", "HTML -> ", "PDF -> ", "IPTC -> ", "XMP -> ".
QString EtiquetteOnglet(int onglet);

// An equivalent-property group: the column key whose display flag the group
// shows, and its members in the group's order (tab 1, 2, 3, 5, 6, then the
// XMP members). The flag member is the one whose stored key is the column key.
struct GroupeEquivalent {
    const char* cle;
    QList<const char*> membres;
};

// The 40 groups: the twelve of three members or more, then the 28 pairs.
const QList<GroupeEquivalent>& GroupesEquivalents();
// The group of a box; nullptr when it belongs to none.
const GroupeEquivalent* GroupeDe(const QString& nom);

// The lines of a member's tooltip: every other member of its group, in the
// group's order (for chkAuteur and chkCree the PDF line comes before the HTML
// line), each the tab label and the member's caption. Empty for a box of no
// group.
QStringList LignesInfoBulle(const QString& nom, const std::function<QString(const QString& nom)>& legende);

// The state the OK button stores.
struct EtatListe {
    std::function<bool(const char* nom)> coche;   // the tick of a box
    std::array<bool, kNombrePerso> chkPerso{};
    std::array<QString, kNombrePerso> txtPerso{};
};

// The 114 keys OK stores, in their stored order: [Proprietes] (27),
// [Personnelles] (name, then box, slot by slot), [OpenOffice], [HTMLMeta],
// [PDF], [IPTC] and IPTCMacXML of [XML]. Boxes as "1" or "0", names as typed
// (the INI layer turns a line break into a blank).
QList<ini::Assignment> ClesListeProprietes(const EtatListe& etat);

// The user-defined rows ticked without a name (empty or white space alone: no
// column is made for them), in slot order.
QList<int> LignesPersoSansNom(const EtatListe& etat);

// Whether a box opens ticked from the stored choice (for the boxes that are
// loaded from a flag; group members follow their flag member).
bool CocheInitiale(const CaseListe& c, const ChoixProprietes& choix, bool optAccentsMac, bool systemeNT);

} // namespace listeproprietes
