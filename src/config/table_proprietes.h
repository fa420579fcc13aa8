// The property table: every metadata property the file grid can show as a
// column, in column order, and ChargerProprietes, which turns the user's
// choice (the display sections of the configuration file) into the grid's
// columns, the row-cache stream name, the readers' need flags and the report
// column order.
#pragma once

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// The known properties, numbered by their place in the column order (1 to
// 72). NomFichier is column 0 (the file name); Perso stands for any of the 14
// user-defined slots, which come between TempsEdition and OOPrintedBy.
enum class Propriete : int {
    NomFichier = 0,
    // [Proprietes]
    NomCourt, Application, Titre, Auteur, Sujet, MotsCles, Modele, Commentaires,
    CommentairesMacintosh, DernierAuteur, Revision, Pages, Paragraphes, Lignes, Mots,
    Caracteres, Octets, Notes, Diapositives, Responsable, Compagnie, Categorie, Securite,
    Cree, DerniereSauvegarde, DerniereImpression, TempsEdition,
    // [OpenOffice]
    OOPrintedBy, OOLanguage, OOTables, OODraws, OOOle, OOCells, OOObjects,
    // [HTMLMeta]
    Publisher, Contributor, Type, Format, Identifier, Source, Relation, Coverage,
    // [PDF]
    PDFEncrypted, PDFVersion, PDFProducer,
    // [IPTC]
    IPTCEditStatus, IPTCPriority, IPTCSupplementalCategory, IPTCFixtureIdentifier,
    IPTCReleaseDate, IPTCReleaseTime, IPTCSpecialInstructions, IPTCReferenceService,
    IPTCReferenceDate, IPTCReferenceNumber, IPTCCreatedTime, IPTCOriginatingProgram,
    IPTCProgramVersion, IPTCObjectCycle, IPTCBylineTitle, IPTCCity, IPTCProvinceState,
    IPTCCountryCode, IPTCCountry, IPTCOriginalTransmissionReference, IPTCCredit, IPTCSource,
    IPTCCopyright, IPTCContact, IPTCLocalCaption, IPTCCaptionWriter, IPTCImageType,
    Perso,
};

inline constexpr int kNombreProprietes = 72;   // places 1 to 72
inline constexpr int kNombrePerso = 14;        // user-defined slots 0 to 13
inline constexpr int kPlaceAvantPerso = 27;    // the slots follow place 27

enum class AlignementCellule { Gauche, Centre };

// Need flags an entry feeds (bit set).
enum Besoin : unsigned {
    BesoinAucun = 0,
    BesoinOpenOffice = 1,
    BesoinPDF = 2,
    BesoinIPTC = 4,
};

// One entry of the property table (fixed design data).
struct ProprieteAffichable {
    Propriete propriete;
    const char* section;      // INI section of the key
    const char* cle;          // INI key; the display flag is "Afficher" + key
    const char* code;         // cache code: a full stop and two capitals
    int legende;              // index into TexteMetadata
    AlignementCellule alignement;
    int blancs;               // blanks before the caption in the header
    bool afficheParDefaut;    // shown when the key is absent
    bool surlignage;          // header takes the highlight colour
    bool ntSeulement;         // exists only on an NT-family system
    unsigned besoins;         // Besoin bits
};

// The 72 entries in place order: TableProprietes()[p - 1] is place p.
const std::array<ProprieteAffichable, kNombreProprietes>& TableProprietes();
// The entry of a known property (not NomFichier, not Perso).
const ProprieteAffichable& EntreeTable(Propriete p);

// Index of the file-name column's caption in TexteMetadata ("Document").
inline constexpr int kLegendeNomFichier = 31;

// One column of the grid as ChargerProprietes builds it.
struct ColonneGrille {
    Propriete propriete = Propriete::NomFichier;
    int slot = -1;               // user-defined slot number, for Perso
    QString entete;              // header text, leading blanks included
    AlignementCellule alignement = AlignementCellule::Gauche;
    bool enteteSurlignee = false; // header text takes CouleurSurlignage
    bool enteteGras = false;      // only column 0 starts bold
    QString code;                // cache code; empty for column 0
};

// Display flags of the entries and the user-defined slots.
struct ChoixProprietes {
    std::array<bool, kNombreProprietes + 1> afficher{}; // indexed by place; [0] unused
    std::array<bool, kNombrePerso> AfficherPerso{};
    std::array<QString, kNombrePerso> NomPerso{};

    bool affiche(Propriete p) const;
    // The slot has a column: shown and named.
    bool persoAffiche(int slot) const;
};

// A user-defined name that names nothing: empty or white space alone (its
// column would have a header showing nothing).
bool NomPersoVide(const QString& nom);

// The derived column state.
struct DefinitionColonnes {
    QString NomFluxCache = QStringLiteral(":meta");
    // Element p: the 0-based grid column printed at report position p.
    QList<int> OrdreColonnes;
    bool OrdreColonnesValide = false;
    bool AfficherPersonnelles = false;
    bool LireOpenOffice = false;
    bool LirePDF = false;
    bool LireIPTC = false;
};

struct ResultatProprietes {
    ChoixProprietes choix;
    DefinitionColonnes definition;
    QList<ColonneGrille> colonnes;  // column 0 first
    bool OptAccentsMac = false;
};

// What ChargerProprietes needs besides the file.
struct OptionsProprietes {
    bool SystemeNT = true;
    bool SurlignerProprietesPersonnelles = false;
};

// Reads one key of the configuration file: its value, or nothing when the
// key is absent or empty (the INI layer's rules).
using LectureCle = std::function<std::optional<QString>(const QString& section, const QString& cle)>;
// Text of TexteMetadata at a 1-based index.
using TexteParIndex = std::function<QString(int index)>;

// Builds the columns from the configuration's display sections, [Columns]
// and [XML] IPTCMacXML. Shows nothing; a missing file reads as no keys.
ResultatProprietes ChargerProprietes(const LectureCle& lire, const TexteParIndex& texteMetadata,
                                     const OptionsProprietes& options);

// The same from the configuration file FichierINI with the current
// TexteMetadata captions.
ResultatProprietes ChargerProprietes(const QString& fichierINI, const OptionsProprietes& options);

// Reads keys of a settings file through the INI layer.
LectureCle LectureFichierINI(const QString& fichierINI);

// The report column order stored in [Columns] for a grid of n columns. The
// order counts only when it is a permutation of the columns; otherwise the
// grid order (0 to n - 1) is returned and *valide is false.
QList<int> LireOrdreColonnes(const LectureCle& lire, int n, bool* valide);
