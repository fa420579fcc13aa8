/*
 * Holds the table of displayable document properties and builds the grid's columns from the stored
 * settings. ChargerProprietes reads each property's check box through a LectureCle, in this order:
 * the properties before kPlaceAvantPerso, then the user-defined slots, then the remaining
 * properties, and this is the order of the columns after the always-present file-name column. Each
 * column's code is appended to NomFluxCache, so that name follows the shown columns and their
 * order. The need flags of the shown properties decide which readers (OpenOffice, PDF, IPTC) run.
 * Last, the stored column order is read against the number of columns just built.
 */
#include "config/table_proprietes.h"

#include "config/cles_reglages.h"
#include "config/ini_access.h"
#include "config/textes_interface.h"
#include "platform/vb_strings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using enum Propriete;
constexpr auto G = AlignementCellule::Gauche;
constexpr auto C = AlignementCellule::Centre;
// Need flags, combined with | in an entry's last field; ChargerProprietes turns them into
// LireOpenOffice, LirePDF and LireIPTC.
constexpr unsigned O = BesoinOpenOffice;
constexpr unsigned P = BesoinPDF;
constexpr unsigned I = BesoinIPTC;

// Each entry gives the property, its section and key in the file, its column code, its caption's
// index for texteMetadata, alignment, leading blanks, whether it is shown by default, whether its
// header is highlighted, whether it needs NT, and its need flags.
constexpr std::array<ProprieteAffichable, kNombreProprietes> kTable{{
    // [Proprietes]
    {NomCourt, "Proprietes", "NomCourt", ".SN", 3, G, 2, false, false, false, 0},
    {Application, "Proprietes", "Application", ".AP", 4, G, 1, true, false, false, O | P},
    {Titre, "Proprietes", "Titre", ".TI", 5, G, 1, true, false, false, O | P | I},
    {Auteur, "Proprietes", "Auteur", ".AU", 6, G, 1, true, false, false, O | P | I},
    {Sujet, "Proprietes", "Sujet", ".SU", 7, G, 1, true, false, false, O | P | I},
    {MotsCles, "Proprietes", "MotsCles", ".KW", 8, G, 1, true, false, false, O | P | I},
    {Modele, "Proprietes", "Modele", ".TE", 9, G, 1, false, false, false, O},
    {Commentaires, "Proprietes", "Commentaires", ".CM", 10, G, 1, false, false, false, O | I},
    {CommentairesMacintosh, "Proprietes", "CommentairesMacintosh", ".MC", 29, G, 0, false, true, true, 0},
    {DernierAuteur, "Proprietes", "DernierAuteur", ".LA", 11, G, 1, false, false, false, O},
    {Revision, "Proprietes", "Revision", ".RV", 12, G, 1, false, false, false, O},
    {Pages, "Proprietes", "Pages", ".PA", 32, C, 0, false, false, false, O | P},
    {Paragraphes, "Proprietes", "Paragraphes", ".PG", 33, C, 0, false, false, false, O},
    {Lignes, "Proprietes", "Lignes", ".LI", 34, C, 0, false, false, false, O},
    {Mots, "Proprietes", "Mots", ".WO", 35, C, 0, false, false, false, O},
    {Caracteres, "Proprietes", "Caracteres", ".CH", 36, C, 0, false, false, false, O},
    {Octets, "Proprietes", "Octets", ".BY", 37, C, 0, false, false, false, 0},
    {Notes, "Proprietes", "Notes", ".NO", 38, C, 0, false, false, false, 0},
    {Diapositives, "Proprietes", "Diapositives", ".SL", 39, C, 0, false, false, false, 0},
    {Responsable, "Proprietes", "Responsable", ".MA", 21, G, 1, false, false, false, 0},
    {Compagnie, "Proprietes", "Compagnie", ".CY", 22, G, 1, false, false, false, 0},
    {Categorie, "Proprietes", "Categorie", ".CA", 23, G, 1, false, false, false, I},
    {Securite, "Proprietes", "Securite", ".SE", 24, C, 0, false, false, false, 0},
    {Cree, "Proprietes", "Cree", ".CD", 40, C, 0, false, false, false, O | P | I},
    {DerniereSauvegarde, "Proprietes", "DerniereSauvegarde", ".MD", 41, C, 0, false, false, false, O | P},
    {DerniereImpression, "Proprietes", "DerniereImpression", ".PD", 42, C, 0, false, false, false, O},
    {TempsEdition, "Proprietes", "TempsEdition", ".ED", 28, G, 1, false, false, false, O},
    // [OpenOffice]
    {OOPrintedBy, "OpenOffice", "OOPrintedBy", ".PB", 47, G, 1, false, false, false, O},
    {OOLanguage, "OpenOffice", "OOLanguage", ".LG", 49, G, 1, false, false, false, O},
    {OOTables, "OpenOffice", "OOTables", ".TA", 59, G, 1, false, false, false, O},
    {OODraws, "OpenOffice", "OODraws", ".DR", 60, G, 1, false, false, false, O},
    {OOOle, "OpenOffice", "OOOle", ".OL", 61, G, 1, false, false, false, O},
    {OOCells, "OpenOffice", "OOCells", ".CE", 62, G, 1, false, false, false, O},
    {OOObjects, "OpenOffice", "OOObjects", ".OB", 63, G, 1, false, false, false, O},
    // [HTMLMeta]
    {Publisher, "HTMLMeta", "Publisher", ".PU", 114, G, 1, false, false, false, 0},
    {Contributor, "HTMLMeta", "Contributor", ".HC", 115, G, 1, false, false, false, 0},
    {Type, "HTMLMeta", "Type", ".TY", 117, G, 1, false, false, false, 0},
    {Format, "HTMLMeta", "Format", ".FO", 118, G, 1, false, false, false, 0},
    {Identifier, "HTMLMeta", "Identifier", ".ID", 119, G, 1, false, false, false, 0},
    {Source, "HTMLMeta", "Source", ".SO", 120, G, 1, false, false, false, 0},
    {Relation, "HTMLMeta", "Relation", ".RE", 122, G, 1, false, false, false, 0},
    {Coverage, "HTMLMeta", "Coverage", ".CV", 123, G, 1, false, false, false, 0},
    // [PDF]
    {PDFEncrypted, "PDF", "PDFEncrypted", ".EN", 64, G, 1, false, false, false, P},
    {PDFVersion, "PDF", "PDFVersion", ".VE", 65, G, 1, false, false, false, P},
    {PDFProducer, "PDF", "PDFProducer", ".PR", 67, G, 1, false, false, false, P},
    // [IPTC]
    {IPTCEditStatus, "IPTC", "IPTCEditStatus", ".ST", 69, G, 1, false, false, false, I},
    {IPTCPriority, "IPTC", "IPTCPriority", ".PY", 70, G, 1, false, false, false, I},
    {IPTCSupplementalCategory, "IPTC", "IPTCSupplementalCategory", ".SC", 72, G, 1, false, false, false, I},
    {IPTCFixtureIdentifier, "IPTC", "IPTCFixtureIdentifier", ".FI", 73, G, 1, false, false, false, I},
    {IPTCReleaseDate, "IPTC", "IPTCReleaseDate", ".LD", 75, G, 1, false, false, false, I},
    {IPTCReleaseTime, "IPTC", "IPTCReleaseTime", ".LT", 76, G, 1, false, false, false, I},
    {IPTCSpecialInstructions, "IPTC", "IPTCSpecialInstructions", ".SI", 77, G, 1, false, false, false, I},
    {IPTCReferenceService, "IPTC", "IPTCReferenceService", ".RS", 78, G, 1, false, false, false, I},
    {IPTCReferenceDate, "IPTC", "IPTCReferenceDate", ".RD", 79, G, 1, false, false, false, I},
    {IPTCReferenceNumber, "IPTC", "IPTCReferenceNumber", ".RN", 80, G, 1, false, false, false, I},
    {IPTCCreatedTime, "IPTC", "IPTCCreatedTime", ".CT", 82, G, 1, false, false, false, I},
    {IPTCOriginatingProgram, "IPTC", "IPTCOriginatingProgram", ".OP", 83, G, 1, false, false, false, I},
    {IPTCProgramVersion, "IPTC", "IPTCProgramVersion", ".PV", 84, G, 1, false, false, false, I},
    {IPTCObjectCycle, "IPTC", "IPTCObjectCycle", ".OC", 85, G, 1, false, false, false, I},
    {IPTCBylineTitle, "IPTC", "IPTCBylineTitle", ".BT", 87, G, 1, false, false, false, I},
    {IPTCCity, "IPTC", "IPTCCity", ".CI", 88, G, 1, false, false, false, I},
    {IPTCProvinceState, "IPTC", "IPTCProvinceState", ".PS", 89, G, 1, false, false, false, I},
    {IPTCCountryCode, "IPTC", "IPTCCountryCode", ".CC", 90, G, 1, false, false, false, I},
    {IPTCCountry, "IPTC", "IPTCCountry", ".CO", 91, G, 1, false, false, false, I},
    {IPTCOriginalTransmissionReference, "IPTC", "IPTCOriginalTransmissionReference", ".TR", 92, G, 1, false, false, false, I},
    {IPTCCredit, "IPTC", "IPTCCredit", ".CR", 94, G, 1, false, false, false, I},
    {IPTCSource, "IPTC", "IPTCSource", ".SR", 95, G, 1, false, false, false, I},
    {IPTCCopyright, "IPTC", "IPTCCopyright", ".CP", 96, G, 1, false, false, false, I},
    {IPTCContact, "IPTC", "IPTCContact", ".CN", 97, G, 1, false, false, false, I},
    {IPTCLocalCaption, "IPTC", "IPTCLocalCaption", ".LC", 99, G, 1, false, false, false, I},
    {IPTCCaptionWriter, "IPTC", "IPTCCaptionWriter", ".CW", 100, G, 1, false, false, false, I},
    {IPTCImageType, "IPTC", "IPTCImageType", ".IT", 101, G, 1, false, false, false, I},
}};

// The table is in place order: entry p - 1 is the property numbered p.
constexpr bool tableEnOrdre()
{
    // Checked when compiling (static_assert below), so EntreeTable and the loops can index by
    // number - 1 without a search.
    for (int i = 0; i < kNombreProprietes; ++i)
        if (static_cast<int>(kTable[static_cast<size_t>(i)].propriete) != i + 1)
            return false;
    return true;
}
static_assert(tableEnOrdre());

// Header padding: blancs(3) + "Name" gives "   Name".
QString blancs(int n)
{
    return QString(n, u' ');
}

} // namespace

const std::array<ProprieteAffichable, kNombreProprietes>& TableProprietes()
{
    return kTable;
}

// Out of range, the assertion fires in debug builds; otherwise the number is clamped, so 0 gives
// the first entry (NomCourt) and a number above the count gives the last.
const ProprieteAffichable& EntreeTable(Propriete p)
{
    const int place = static_cast<int>(p);
    Q_ASSERT(place >= 1 && place <= kNombreProprietes);
    return kTable[static_cast<size_t>(std::clamp(place, 1, kNombreProprietes) - 1)];
}

// The file-name column is always shown and has no table entry. afficher is indexed by the
// property's own number, not number - 1 as kTable is.
bool ChoixProprietes::affiche(Propriete p) const
{
    const int place = static_cast<int>(p);
    if (p == Propriete::NomFichier)
        return true;
    if (place < 1 || place > kNombreProprietes)
        return false;
    return afficher[static_cast<size_t>(place)];
}

// A slot is shown only when its box is ticked and its name has some character other than white
// space.
bool ChoixProprietes::persoAffiche(int slot) const
{
    if (slot < 0 || slot >= kNombrePerso)
        return false;
    return AfficherPerso[static_cast<size_t>(slot)] && !NomPersoVide(NomPerso[static_cast<size_t>(slot)]);
}

// An empty name also counts as empty, since all_of over no characters is true.
bool NomPersoVide(const QString& nom)
{
    return std::all_of(nom.cbegin(), nom.cend(), [](QChar c) { return c.isSpace(); });
}

// Reads [Columns]: NbColumns must equal n, and keys 1 to n give, for each place, the column shown
// there (1-based in the file, 0-based in the result). If any of these is missing or empty, or the
// count differs, the order is 0, 1, ..., n-1 and *valide is false.
QList<int> LireOrdreColonnes(const LectureCle& lire, int n, bool* valide)
{
    QList<int> ordre(n, 0);
    bool ok = true;
    const std::optional<QString> nb = lire(QStringLiteral("Columns"), QStringLiteral("NbColumns"));
    // vb::val turns the text into a number; a text that is not a number gives a count other than
    // n, unless n is 0.
    if (!nb || vb::val(*nb) != n)
        ok = false;
    for (int p = 1; ok && p <= n; ++p) {
        const std::optional<QString> valeur = lire(QStringLiteral("Columns"), QString::number(p));
        if (!valeur || valeur->isEmpty()) {
            ok = false;
            break;
        }
        // A value that is not a column number (0, above the count, a word)
        // prints the file-name column there; a column may come twice or not
        // at all. Every element stays a column of the grid.
        const double v = vb::val(*valeur);
        // Example with n = 4: "3" gives 2; "2.5" gives nearbyint(1.5) = 2; "3.5" gives
        // nearbyint(2.5) = 2; "0.3" gives nearbyint(-0.7) = -1, raised to 0 by max.
        if (v > 0 && v <= n)
            ordre[p - 1] = std::max(0, static_cast<int>(std::nearbyint(v - 1))); // half to even
        else
            ordre[p - 1] = 0;
    }
    // An invalid order is replaced whole, so no partial order read before the failure stays.
    if (!ok) {
        for (int p = 0; p < n; ++p)
            ordre[p] = p;
    }
    if (valide)
        *valide = ok;
    return ordre;
}

// Builds the columns, the shown-property choices and the column definition from one reader.
// texteMetadata gives the captions by index, and options supplies the NT test and the highlighting
// switch.
ResultatProprietes ChargerProprietes(const LectureCle& lire, const TexteParIndex& texteMetadata,
                                     const OptionsProprietes& options)
{
    ResultatProprietes r;
    DefinitionColonnes& def = r.definition;
    ChoixProprietes& choix = r.choix;

    // The file-name column is always first, bold, and has no code in NomFluxCache.
    ColonneGrille nom;
    nom.propriete = Propriete::NomFichier;
    nom.entete = blancs(3) + texteMetadata(kLegendeNomFichier);
    nom.enteteGras = true;
    r.colonnes.append(nom);

    // slot is -1 for a table property and the slot number for a user-defined one, whose code
    // becomes ".P" followed by the number (".P0", ".P1", ...) and whose header is the user's name.
    const auto ajouter = [&](const ProprieteAffichable& e, const QString& legende, int slot) {
        ColonneGrille c;
        c.propriete = slot >= 0 ? Propriete::Perso : e.propriete;
        c.slot = slot;
        c.entete = blancs(e.blancs) + legende;
        c.alignement = e.alignement;
        c.enteteSurlignee = e.surlignage && options.SurlignerProprietesPersonnelles;
        c.code = slot >= 0 ? QStringLiteral(".P") + QString::number(slot) : QString::fromLatin1(e.code);
        def.NomFluxCache += c.code;
        r.colonnes.append(c);
    };
    // A NT-only property is off without NT, whatever the file says. Otherwise only "0" can clear a
    // property shown by default and only "1" can tick one that is not; any other value keeps the
    // default.
    const auto entree = [&](const ProprieteAffichable& e) {
        bool affiche = e.afficheParDefaut;
        if (e.ntSeulement && !options.SystemeNT) {
            affiche = false;
        } else {
            const std::optional<QString> valeur =
                lire(QString::fromLatin1(e.section), QString::fromLatin1(e.cle));
            if (valeur) {
                if (e.afficheParDefaut && *valeur == u"0")
                    affiche = false;
                else if (!e.afficheParDefaut && *valeur == u"1")
                    affiche = true;
            }
        }
        choix.afficher[static_cast<size_t>(e.propriete)] = affiche;
        if (affiche)
            ajouter(e, texteMetadata(e.legende), -1);
    };

    // Table properties before the user-defined slots; the rest follow them, so the columns appear
    // in this order.
    for (int i = 0; i < kPlaceAvantPerso; ++i)
        entree(kTable[static_cast<size_t>(i)]);

    // User-defined slots: left, one blank, highlight, no need flag.
    constexpr ProprieteAffichable kSlot{Propriete::Perso, "Personnelles", "", "", 0,
                                        AlignementCellule::Gauche, 1, false, true, false, 0};
    for (int i = 0; i < kNombrePerso; ++i) {
        const QString numero = QString::number(i);
        const std::optional<QString> nomSlot =
            lire(QStringLiteral("Personnelles"), QStringLiteral("textPerso") + numero);
        const std::optional<QString> coche =
            lire(QStringLiteral("Personnelles"), QStringLiteral("chkPerso") + numero);
        // A missing name becomes empty and a missing box is clear, so that slot is not shown.
        choix.NomPerso[static_cast<size_t>(i)] = nomSlot.value_or(QString());
        choix.AfficherPerso[static_cast<size_t>(i)] = coche && *coche == u"1";
        // AfficherPersonnelles becomes true as soon as one slot is shown.
        if (choix.persoAffiche(i)) {
            ajouter(kSlot, choix.NomPerso[static_cast<size_t>(i)], i);
            def.AfficherPersonnelles = true;
        }
    }

    for (int i = kPlaceAvantPerso; i < kNombreProprietes; ++i)
        entree(kTable[static_cast<size_t>(i)]);

    // A reader is needed when any shown property carries its flag.
    for (const ProprieteAffichable& e : kTable) {
        if (!choix.afficher[static_cast<size_t>(e.propriete)])
            continue;
        def.LireOpenOffice = def.LireOpenOffice || (e.besoins & BesoinOpenOffice);
        def.LirePDF = def.LirePDF || (e.besoins & BesoinPDF);
        def.LireIPTC = def.LireIPTC || (e.besoins & BesoinIPTC);
    }

    // The export's Macintosh-accents box, an off-switch.
    const reglages::Cle<OptionsXML>& cleMac = reglages::xml::IPTCMacXML;
    const std::optional<QString> mac = lire(reglages::kSectionXML, QString::fromUtf16(cleMac.nom));
    // Ticked only when the stored value is the text texteCase(true) gives; a missing or other
    // value leaves it off.
    r.OptAccentsMac = mac && *mac == reglages::texteCase(true);

    // The count includes the file-name column and each shown slot, so a change to the shown
    // properties makes a stored order with another count invalid.
    def.OrdreColonnes = LireOrdreColonnes(lire, static_cast<int>(r.colonnes.size()),
                                          &def.OrdreColonnesValide);
    return r;
}

// An empty value counts as missing, so every reader treats an empty key as absent and keeps the
// default.
LectureCle LectureFichierINI(const QString& fichierINI)
{
    return [fichierINI](const QString& section, const QString& cle) -> std::optional<QString> {
        QString valeur = LireINI(section, cle, fichierINI);
        if (valeur.isEmpty())
            return std::nullopt;
        return valeur;
    };
}

// Reads from one INI file with the program-wide captions.
ResultatProprietes ChargerProprietes(const QString& fichierINI, const OptionsProprietes& options)
{
    return ChargerProprietes(LectureFichierINI(fichierINI),
                             [](int index) { return TexteMetadata(index); }, options);
}
