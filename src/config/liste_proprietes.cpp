/*
 * Holds the fixed description of the displayed-properties dialog and the functions that read it.
 * Two tables are built on first use: the boxes and the equivalent groups. Each table gets a name
 * index, so CaseNommee and GroupeDe can answer by objectName. A tooltip walks a box's group and
 * captions each other member through those indexes. ClesListeProprietes turns the dialog's ticks
 * and user rows into INI assignments in a fixed order taken from the two key tables. CocheInitiale
 * decides a box's opening tick from the stored choice through TableProprietes. Nothing here is
 * changed after it is built, so pointers returned into the tables stay valid for the whole run.
 */
#include "config/liste_proprietes.h"

#include <QHash>

namespace listeproprietes {

namespace {

// D and G stand for Chargement::Drapeau and Chargement::Groupe, the two modes most entries below
// take.
constexpr auto D = Chargement::Drapeau;
constexpr auto G = Chargement::Groupe;

// A box of tabs 1, 2, 3 and 5: its caption from TexteMetadata.
CaseListe boite(const char* nom, int onglet, int legende, Chargement c, const char* drapeau = nullptr)
{
    // With no fixed text and dataset 0, LegendeCase looks the caption up and adds no " [n]"
    // suffix. A group-loaded box keeps drapeau as nullptr, which makes CocheInitiale's flag lookup
    // answer false.
    return {nom, onglet, legende, nullptr, 0, c, drapeau};
}
// A box of tab 6: its caption and dataset number.
CaseListe iptc(const char* nom, int legende, int jeu, Chargement c, const char* drapeau = nullptr)
{
    // A nonzero jeu makes LegendeCase append it. For example, chkIPTCPriority, with caption 70 and
    // jeu 10, shows TexteMetadata(70) followed by " [10]".
    return {nom, 6, legende, nullptr, jeu, c, drapeau};
}
// A box of tab 7: the XMP property's own name.
CaseListe xmp(const char* nom, const char* texte, Chargement c = G)
{
    // Caption index 0 is never looked up, because texteFixe is set and LegendeCase returns it
    // first. The default mode G makes CocheInitiale return false for the box, so any tick comes
    // from its group.
    return {nom, 7, 0, texte, 0, c, nullptr};
}

// Entries within each tab fill the first column, then the second, then the third, in the counts
// ColonnesOnglet gives. Inserting or moving a box here shifts every later box of that tab into
// another slot unless those counts change with it. Tab 4 has no entries here; it holds the
// user-defined rows.
QList<CaseListe> construireCases()
{
    return {
        // Tab 1: MS Office and Windows 2000 (9, 9, 9).
        boite("chkNomCourt", 1, 3, D, "NomCourt"),
        boite("chkApplication", 1, 4, D, "Application"),
        boite("chkTitre", 1, 5, D, "Titre"),
        boite("chkAuteur", 1, 6, D, "Auteur"),
        boite("chkSujet", 1, 7, D, "Sujet"),
        boite("chkMotsCles", 1, 8, D, "MotsCles"),
        boite("chkModele", 1, 9, D, "Modele"),
        boite("chkCommentaires", 1, 10, D, "Commentaires"),
        boite("chkDernierAuteur", 1, 11, D, "DernierAuteur"),
        boite("chkRevision", 1, 12, D, "Revision"),
        boite("chkPages", 1, 13, D, "Pages"),
        boite("chkParagraphes", 1, 14, D, "Paragraphes"),
        boite("chkLignes", 1, 15, D, "Lignes"),
        boite("chkMots", 1, 16, D, "Mots"),
        boite("chkCaracteres", 1, 17, D, "Caracteres"),
        boite("chkOctets", 1, 18, D, "Octets"),
        boite("chkNotes", 1, 19, D, "Notes"),
        boite("chkDiapositives", 1, 20, D, "Diapositives"),
        boite("chkResponsable", 1, 21, D, "Responsable"),
        boite("chkCompagnie", 1, 22, D, "Compagnie"),
        boite("chkCategorie", 1, 23, D, "Categorie"),
        boite("chkSecurite", 1, 24, D, "Securite"),
        boite("chkCree", 1, 25, D, "Cree"),
        boite("chkDerniereSauvegarde", 1, 26, D, "DerniereSauvegarde"),
        boite("chkDerniereImpression", 1, 27, D, "DerniereImpression"),
        boite("chkTempsEdition", 1, 28, D, "TempsEdition"),
        boite("chkCommentairesMacintosh", 1, 29, Chargement::Macintosh, "CommentairesMacintosh"),
        // Tab 2: OpenOffice.org (9, 9, 7).
        boite("chkOOApplication", 2, 43, G),
        boite("chkOOTitle", 2, 5, G),
        boite("chkOOComments", 2, 44, G),
        boite("chkOOSubject", 2, 7, G),
        boite("chkOOKeywords", 2, 8, G),
        boite("chkOOInitialCreator", 2, 45, G),
        boite("chkOOCreator", 2, 46, G),
        boite("chkOOPrintedBy", 2, 47, D, "OOPrintedBy"),
        boite("chkOOCreationDateTime", 2, 25, G),
        boite("chkOOModificationDateTime", 2, 48, G),
        boite("chkOOPrintDateTime", 2, 27, G),
        boite("chkOOTemplate", 2, 9, G),
        boite("chkOOLanguage", 2, 49, D, "OOLanguage"),
        boite("chkOOEditingCycles", 2, 50, G),
        boite("chkOOEditingDuration", 2, 51, G),
        boite("chkOOPages", 2, 13, G),
        boite("chkOOTables", 2, 52, D, "OOTables"),
        boite("chkOODraws", 2, 53, D, "OODraws"),
        boite("chkOOOle", 2, 54, D, "OOOle"),
        boite("chkOOParagraphs", 2, 14, G),
        boite("chkOOWords", 2, 16, G),
        boite("chkOOCharacters", 2, 17, G),
        boite("chkOORows", 2, 55, G),
        boite("chkOOCells", 2, 56, D, "OOCells"),
        boite("chkOOObjects", 2, 57, D, "OOObjects"),
        // Tab 3: HTML title and META tags (6, 6, 5).
        boite("chkHTMLTitle", 3, 58, G),
        boite("chkHTMLGenerator", 3, 109, G),
        boite("chkHTMLCategory", 3, 110, G),
        boite("chkHTMLDCCreator", 3, 111, G),
        boite("chkHTMLDCSubject", 3, 112, G),
        boite("chkHTMLDCDescription", 3, 113, G),
        boite("chkHTMLDCPublisher", 3, 114, D, "Publisher"),
        boite("chkHTMLDCContributor", 3, 115, D, "Contributor"),
        boite("chkHTMLDCDate", 3, 116, G),
        boite("chkHTMLDCType", 3, 117, D, "Type"),
        boite("chkHTMLDCFormat", 3, 118, D, "Format"),
        boite("chkHTMLDCIdentifier", 3, 119, D, "Identifier"),
        boite("chkHTMLDCSource", 3, 120, D, "Source"),
        boite("chkHTMLDCLanguage", 3, 121, G),
        boite("chkHTMLDCRelation", 3, 122, D, "Relation"),
        boite("chkHTMLDCCoverage", 3, 123, D, "Coverage"),
        boite("chkHTMLDCRights", 3, 124, G),
        // Tab 5: PDF (4, 3, 4).
        boite("chkPDFEncrypted", 5, 64, D, "PDFEncrypted"),
        boite("chkPDFVersion", 5, 65, D, "PDFVersion"),
        boite("chkPDFAuthor", 5, 6, G),
        boite("chkPDFPages", 5, 13, G),
        boite("chkPDFCreationDate", 5, 25, G),
        boite("chkPDFModDate", 5, 48, G),
        boite("chkPDFCreator", 5, 66, G),
        boite("chkPDFProducer", 5, 67, D, "PDFProducer"),
        boite("chkPDFTitle", 5, 5, G),
        boite("chkPDFSubject", 5, 7, G),
        boite("chkPDFKeywords", 5, 8, G),
        // Tab 6: IPTC (11, 12, 12), the Macintosh-accents option last.
        iptc("chkIPTCObjectName", 68, 5, D, "Titre"),
        iptc("chkIPTCEditStatus", 69, 7, D, "IPTCEditStatus"),
        iptc("chkIPTCPriority", 70, 10, D, "IPTCPriority"),
        iptc("chkIPTCCategory", 71, 15, G),
        iptc("chkIPTCSupplementalCategory", 72, 20, D, "IPTCSupplementalCategory"),
        iptc("chkIPTCFixtureIdentifier", 73, 22, D, "IPTCFixtureIdentifier"),
        iptc("chkIPTCKeywords", 74, 25, G),
        iptc("chkIPTCReleaseDate", 75, 30, D, "IPTCReleaseDate"),
        iptc("chkIPTCReleaseTime", 76, 35, D, "IPTCReleaseTime"),
        iptc("chkIPTCSpecialInstructions", 77, 40, D, "IPTCSpecialInstructions"),
        iptc("chkIPTCReferenceService", 78, 45, D, "IPTCReferenceService"),
        iptc("chkIPTCReferenceDate", 79, 47, D, "IPTCReferenceDate"),
        iptc("chkIPTCReferenceNumber", 80, 50, D, "IPTCReferenceNumber"),
        iptc("chkIPTCCreatedDate", 81, 55, G),
        iptc("chkIPTCCreatedTime", 82, 60, D, "IPTCCreatedTime"),
        iptc("chkIPTCOriginatingProgram", 83, 65, D, "IPTCOriginatingProgram"),
        iptc("chkIPTCProgramVersion", 84, 70, D, "IPTCProgramVersion"),
        iptc("chkIPTCObjectCycle", 85, 75, D, "IPTCObjectCycle"),
        iptc("chkIPTCByline", 86, 80, G),
        iptc("chkIPTCBylineTitle", 87, 85, D, "IPTCBylineTitle"),
        iptc("chkIPTCCity", 88, 90, D, "IPTCCity"),
        iptc("chkIPTCProvinceState", 89, 95, D, "IPTCProvinceState"),
        iptc("chkIPTCCountryCode", 90, 100, D, "IPTCCountryCode"),
        iptc("chkIPTCCountry", 91, 101, D, "IPTCCountry"),
        iptc("chkIPTCOriginalTransmissionReference", 92, 103, D, "IPTCOriginalTransmissionReference"),
        iptc("chkIPTCHeadline", 93, 105, G),
        iptc("chkIPTCCredit", 94, 110, D, "IPTCCredit"),
        iptc("chkIPTCSource", 95, 115, D, "IPTCSource"),
        iptc("chkIPTCCopyright", 96, 116, D, "IPTCCopyright"),
        iptc("chkIPTCContact", 97, 118, D, "IPTCContact"),
        iptc("chkIPTCCaption", 98, 120, G),
        iptc("chkIPTCLocalCaption", 99, 121, D, "IPTCLocalCaption"),
        iptc("chkIPTCCaptionWriter", 100, 122, D, "IPTCCaptionWriter"),
        iptc("chkIPTCImageType", 101, 130, D, "IPTCImageType"),
        {"chkIPTCMac", 6, 102, nullptr, 0, Chargement::AccentsMac, nullptr},
        // Tab 7: XMP (15, 11, 11).
        xmp("chkXMPDCTitle", "dc:title"),
        xmp("chkXMPDCCreator", "dc:creator"),
        xmp("chkXMPDCSubject", "dc:subject"),
        xmp("chkXMPDCDescription", "dc:description"),
        xmp("chkXMPDCPublisher", "dc:publisher"),
        xmp("chkXMPDCContributor", "dc:contributor"),
        xmp("chkXMPDCDate", "dc:date"),
        xmp("chkXMPDCType", "dc:type"),
        xmp("chkXMPDCFormat", "dc:format"),
        xmp("chkXMPDCIdentifier", "dc:identifier"),
        xmp("chkXMPDCSource", "dc:source"),
        xmp("chkXMPDCLanguage", "dc:language"),
        xmp("chkXMPDCRelation", "dc:relation"),
        xmp("chkXMPDCCoverage", "dc:coverage"),
        xmp("chkXMPDCRights", "dc:rights"),
        xmp("chkXMPpdfAuthor", "pdf:Author"),
        xmp("chkXMPBaseURL", "pdf:BaseURL", Chargement::Aucun),
        xmp("chkXMPpdfCreationDate", "pdf:CreationDate"),
        xmp("chkXMPpdfCreator", "pdf:Creator"),
        xmp("chkXMPpdfKeywords", "pdf:Keywords"),
        xmp("chkXMPpdfModDate", "pdf:ModDate"),
        xmp("chkXMPPDFVersion", "pdf:PDFVersion"),
        xmp("chkXMPpdfProducer", "pdf:Producer"),
        xmp("chkXMPpdfSubject", "pdf:Subject"),
        xmp("chkXMPpdfTitle", "pdf:Title"),
        xmp("chkXMPpdfCreatorTool", "pdf:CreatorTool"),
        xmp("chkXMPphotoshopAuthorsPosition", "photoshop:AuthorsPosition"),
        xmp("chkXMPphotoshopCaptionWriter", "photoshop:CaptionWriter"),
        xmp("chkXMPphotoshopHeadline", "photoshop:Headline"),
        xmp("chkXMPphotoshopInstructions", "photoshop:Instructions"),
        xmp("chkXMPphotoshopCredit", "photoshop:Credit"),
        xmp("chkXMPphotoshopCity", "photoshop:City"),
        xmp("chkXMPphotoshopState", "photoshop:State"),
        xmp("chkXMPphotoshopCountry", "photoshop:Country"),
        xmp("chkXMPphotoshopTransmissionReference", "photoshop:TransmissionReference"),
        xmp("chkXMPphotoshopSource", "photoshop:Source"),
        xmp("chkXMPphotoshopDateCreated", "photoshop:DateCreated"),
    };
}

// Each group's cle is the stored key of its flag member; for example, group "Titre" is led by
// chkTitre, stored as Proprietes/Titre. GroupeDe maps every member to its group, so a box listed
// in two groups would be found only in the later one.
QList<GroupeEquivalent> construireGroupes()
{
    return {
        {"Cree", {"chkCree", "chkOOCreationDateTime", "chkHTMLDCDate", "chkPDFCreationDate", "chkIPTCCreatedDate",
                  "chkXMPDCDate", "chkXMPpdfCreationDate", "chkXMPphotoshopDateCreated"}},
        {"Titre", {"chkTitre", "chkOOTitle", "chkHTMLTitle", "chkPDFTitle", "chkIPTCObjectName", "chkXMPDCTitle",
                   "chkXMPpdfTitle"}},
        {"Auteur", {"chkAuteur", "chkOOInitialCreator", "chkHTMLDCCreator", "chkPDFAuthor", "chkIPTCByline",
                    "chkXMPDCCreator", "chkXMPpdfAuthor"}},
        {"Sujet", {"chkSujet", "chkOOSubject", "chkHTMLDCDescription", "chkPDFSubject", "chkIPTCCaption",
                   "chkXMPDCDescription", "chkXMPpdfSubject"}},
        {"MotsCles", {"chkMotsCles", "chkOOKeywords", "chkHTMLDCSubject", "chkPDFKeywords", "chkIPTCKeywords",
                      "chkXMPDCSubject", "chkXMPpdfKeywords"}},
        {"Application", {"chkApplication", "chkOOApplication", "chkHTMLGenerator", "chkPDFCreator",
                         "chkXMPpdfCreator", "chkXMPpdfCreatorTool"}},
        {"Commentaires", {"chkCommentaires", "chkOOComments", "chkIPTCHeadline", "chkXMPphotoshopHeadline"}},
        {"DerniereSauvegarde", {"chkDerniereSauvegarde", "chkOOModificationDateTime", "chkPDFModDate",
                                "chkXMPpdfModDate"}},
        {"Pages", {"chkPages", "chkOOPages", "chkPDFPages"}},
        {"Categorie", {"chkCategorie", "chkHTMLCategory", "chkIPTCCategory"}},
        {"OOLanguage", {"chkOOLanguage", "chkHTMLDCLanguage", "chkXMPDCLanguage"}},
        {"IPTCCopyright", {"chkHTMLDCRights", "chkIPTCCopyright", "chkXMPDCRights"}},
        // Pairs.
        {"Modele", {"chkModele", "chkOOTemplate"}},
        {"DernierAuteur", {"chkDernierAuteur", "chkOOCreator"}},
        {"Revision", {"chkRevision", "chkOOEditingCycles"}},
        {"Paragraphes", {"chkParagraphes", "chkOOParagraphs"}},
        {"Lignes", {"chkLignes", "chkOORows"}},
        {"Mots", {"chkMots", "chkOOWords"}},
        {"Caracteres", {"chkCaracteres", "chkOOCharacters"}},
        {"DerniereImpression", {"chkDerniereImpression", "chkOOPrintDateTime"}},
        {"TempsEdition", {"chkTempsEdition", "chkOOEditingDuration"}},
        {"Publisher", {"chkHTMLDCPublisher", "chkXMPDCPublisher"}},
        {"Contributor", {"chkHTMLDCContributor", "chkXMPDCContributor"}},
        {"Type", {"chkHTMLDCType", "chkXMPDCType"}},
        {"Format", {"chkHTMLDCFormat", "chkXMPDCFormat"}},
        {"Identifier", {"chkHTMLDCIdentifier", "chkXMPDCIdentifier"}},
        {"Source", {"chkHTMLDCSource", "chkXMPDCSource"}},
        {"Relation", {"chkHTMLDCRelation", "chkXMPDCRelation"}},
        {"Coverage", {"chkHTMLDCCoverage", "chkXMPDCCoverage"}},
        {"PDFVersion", {"chkPDFVersion", "chkXMPPDFVersion"}},
        {"PDFProducer", {"chkPDFProducer", "chkXMPpdfProducer"}},
        {"IPTCSpecialInstructions", {"chkIPTCSpecialInstructions", "chkXMPphotoshopInstructions"}},
        {"IPTCBylineTitle", {"chkIPTCBylineTitle", "chkXMPphotoshopAuthorsPosition"}},
        {"IPTCCity", {"chkIPTCCity", "chkXMPphotoshopCity"}},
        {"IPTCProvinceState", {"chkIPTCProvinceState", "chkXMPphotoshopState"}},
        {"IPTCCountry", {"chkIPTCCountry", "chkXMPphotoshopCountry"}},
        {"IPTCOriginalTransmissionReference",
         {"chkIPTCOriginalTransmissionReference", "chkXMPphotoshopTransmissionReference"}},
        {"IPTCCredit", {"chkIPTCCredit", "chkXMPphotoshopCredit"}},
        {"IPTCSource", {"chkIPTCSource", "chkXMPphotoshopSource"}},
        {"IPTCCaptionWriter", {"chkIPTCCaptionWriter", "chkXMPphotoshopCaptionWriter"}},
    };
}

// A stored key: its section, its name and the box it takes its value from.
struct CleCase {
    // Section name without brackets, as handed to the INI layer.
    const char* section;
    const char* cle;
    // objectName of the box whose tick EtatListe::coche reports; the tick is stored as "1" or "0".
    const char* boite;
};

// The fixed keys in their stored order ([Personnelles] comes after
// [Proprietes] and is written apart).
constexpr CleCase kClesProprietes[] = {
    {"Proprietes", "NomCourt", "chkNomCourt"},
    {"Proprietes", "Application", "chkApplication"},
    {"Proprietes", "Titre", "chkTitre"},
    {"Proprietes", "Auteur", "chkAuteur"},
    {"Proprietes", "Sujet", "chkSujet"},
    {"Proprietes", "MotsCles", "chkMotsCles"},
    {"Proprietes", "Modele", "chkModele"},
    {"Proprietes", "Commentaires", "chkCommentaires"},
    {"Proprietes", "DernierAuteur", "chkDernierAuteur"},
    {"Proprietes", "Revision", "chkRevision"},
    {"Proprietes", "Pages", "chkPages"},
    {"Proprietes", "Paragraphes", "chkParagraphes"},
    {"Proprietes", "Lignes", "chkLignes"},
    {"Proprietes", "Mots", "chkMots"},
    {"Proprietes", "Caracteres", "chkCaracteres"},
    {"Proprietes", "Octets", "chkOctets"},
    {"Proprietes", "Notes", "chkNotes"},
    {"Proprietes", "Diapositives", "chkDiapositives"},
    {"Proprietes", "Responsable", "chkResponsable"},
    {"Proprietes", "Compagnie", "chkCompagnie"},
    {"Proprietes", "Categorie", "chkCategorie"},
    {"Proprietes", "Securite", "chkSecurite"},
    {"Proprietes", "Cree", "chkCree"},
    {"Proprietes", "DerniereSauvegarde", "chkDerniereSauvegarde"},
    {"Proprietes", "DerniereImpression", "chkDerniereImpression"},
    {"Proprietes", "TempsEdition", "chkTempsEdition"},
    // Written last although its column follows Comments.
    {"Proprietes", "CommentairesMacintosh", "chkCommentairesMacintosh"},
};

// Written after [Personnelles], in this order: 7 OpenOffice keys, 8 HTMLMeta, 10 PDF, 33 IPTC and
// the one XML key, 59 in all. With the 27 of kClesProprietes that makes 86 keys, plus two per
// user-defined slot.
constexpr CleCase kClesFamilles[] = {
    {"OpenOffice", "OOPrintedBy", "chkOOPrintedBy"},
    {"OpenOffice", "OOLanguage", "chkOOLanguage"},
    {"OpenOffice", "OOTables", "chkOOTables"},
    {"OpenOffice", "OODraws", "chkOODraws"},
    {"OpenOffice", "OOOle", "chkOOOle"},
    {"OpenOffice", "OOCells", "chkOOCells"},
    {"OpenOffice", "OOObjects", "chkOOObjects"},
    {"HTMLMeta", "Publisher", "chkHTMLDCPublisher"},
    {"HTMLMeta", "Contributor", "chkHTMLDCContributor"},
    {"HTMLMeta", "Type", "chkHTMLDCType"},
    {"HTMLMeta", "Format", "chkHTMLDCFormat"},
    {"HTMLMeta", "Identifier", "chkHTMLDCIdentifier"},
    {"HTMLMeta", "Source", "chkHTMLDCSource"},
    {"HTMLMeta", "Relation", "chkHTMLDCRelation"},
    {"HTMLMeta", "Coverage", "chkHTMLDCCoverage"},
    // PDF and IPTC keys of a group member other than its flag member are
    // written only: nothing reads them back.
    {"PDF", "PDFEncrypted", "chkPDFEncrypted"},
    {"PDF", "PDFVersion", "chkPDFVersion"},
    {"PDF", "PDFAuthor", "chkPDFAuthor"},
    {"PDF", "PDFCreationDate", "chkPDFCreationDate"},
    {"PDF", "PDFModDate", "chkPDFModDate"},
    {"PDF", "PDFCreator", "chkPDFCreator"},
    {"PDF", "PDFProducer", "chkPDFProducer"},
    {"PDF", "PDFTitle", "chkPDFTitle"},
    {"PDF", "PDFSubject", "chkPDFSubject"},
    {"PDF", "PDFKeywords", "chkPDFKeywords"},
    {"IPTC", "IPTCEditStatus", "chkIPTCEditStatus"},
    {"IPTC", "IPTCPriority", "chkIPTCPriority"},
    {"IPTC", "IPTCCategory", "chkIPTCCategory"},
    {"IPTC", "IPTCSupplementalCategory", "chkIPTCSupplementalCategory"},
    {"IPTC", "IPTCFixtureIdentifier", "chkIPTCFixtureIdentifier"},
    {"IPTC", "IPTCKeywords", "chkIPTCKeywords"},
    {"IPTC", "IPTCReleaseDate", "chkIPTCReleaseDate"},
    {"IPTC", "IPTCReleaseTime", "chkIPTCReleaseTime"},
    {"IPTC", "IPTCSpecialInstructions", "chkIPTCSpecialInstructions"},
    {"IPTC", "IPTCReferenceService", "chkIPTCReferenceService"},
    {"IPTC", "IPTCReferenceDate", "chkIPTCReferenceDate"},
    {"IPTC", "IPTCReferenceNumber", "chkIPTCReferenceNumber"},
    {"IPTC", "IPTCCreatedDate", "chkIPTCCreatedDate"},
    {"IPTC", "IPTCCreatedTime", "chkIPTCCreatedTime"},
    {"IPTC", "IPTCOriginatingProgram", "chkIPTCOriginatingProgram"},
    {"IPTC", "IPTCProgramVersion", "chkIPTCProgramVersion"},
    {"IPTC", "IPTCObjectCycle", "chkIPTCObjectCycle"},
    {"IPTC", "IPTCByline", "chkIPTCByline"},
    {"IPTC", "IPTCBylineTitle", "chkIPTCBylineTitle"},
    {"IPTC", "IPTCCity", "chkIPTCCity"},
    {"IPTC", "IPTCProvinceState", "chkIPTCProvinceState"},
    {"IPTC", "IPTCCountryCode", "chkIPTCCountryCode"},
    {"IPTC", "IPTCCountry", "chkIPTCCountry"},
    {"IPTC", "IPTCOriginalTransmissionReference", "chkIPTCOriginalTransmissionReference"},
    {"IPTC", "IPTCHeadline", "chkIPTCHeadline"},
    {"IPTC", "IPTCCredit", "chkIPTCCredit"},
    {"IPTC", "IPTCContact", "chkIPTCContact"},
    {"IPTC", "IPTCSource", "chkIPTCSource"},
    {"IPTC", "IPTCCopyright", "chkIPTCCopyright"},
    {"IPTC", "IPTCCaption", "chkIPTCCaption"},
    {"IPTC", "IPTCLocalCaption", "chkIPTCLocalCaption"},
    {"IPTC", "IPTCCaptionWriter", "chkIPTCCaptionWriter"},
    {"IPTC", "IPTCImageType", "chkIPTCImageType"},
    {"XML", "IPTCMacXML", "chkIPTCMac"},
};

QString interrupteur(bool coche)
{
    return coche ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Built once on the first call as a function-local static, so the returned reference, and any
// pointer into it such as CaseNommee's, stays valid until the program ends.
const QList<CaseListe>& CasesListe()
{
    static const QList<CaseListe> cases = construireCases();
    return cases;
}

const CaseListe* CaseNommee(const QString& nom)
{
    // Maps each entry's name to its position in CasesListe; a repeated name would keep only its
    // last position.
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> h;
        const QList<CaseListe>& cases = CasesListe();
        for (qsizetype i = 0; i < cases.size(); ++i)
            h.insert(QString::fromLatin1(cases[i].nom), i);
        return h;
    }();
    const auto it = index.constFind(nom);
    // Returns a pointer into the static list rather than a copy, so callers may hold it; an
    // unknown name gives nullptr.
    return it == index.constEnd() ? nullptr : &CasesListe()[*it];
}

// The three numbers add up to the tab's entry count in CasesListe: 27 for tab 1, 25 for tab 2, 17
// for tab 3, 11 for tab 5, 35 for tab 6 and 37 for tab 7. A layout that walks the list with these
// counts relies on that match.
std::array<int, 3> ColonnesOnglet(int onglet)
{
    switch (onglet) {
    case 1: return {9, 9, 9};
    case 2: return {9, 9, 7};
    case 3: return {6, 6, 5};
    case 5: return {4, 3, 4};
    case 6: return {11, 12, 12};
    case 7: return {15, 11, 11};
    // Tab 4 and any number outside 1 to 7 have no fixed boxes.
    default: return {0, 0, 0};
    }
}

QString LegendeCase(const CaseListe& c, const std::function<QString(int)>& texteMetadata)
{
    // A fixed text wins over the TexteMetadata index, which is 0 for those entries.
    if (c.texteFixe)
        return QString::fromLatin1(c.texteFixe);
    QString texte = texteMetadata(c.legende);
    // Only tab-6 entries carry a dataset; chkIPTCMac has 0 and so shows its caption bare.
    if (c.jeuIPTC > 0)
        texte += QStringLiteral(" [%1]").arg(c.jeuIPTC);
    return texte;
}

QString LegendeOnglet(int onglet, const std::function<QString(int)>& texteMetadata)
{
    switch (onglet) {
    // In Qt a single & in tab text marks a keyboard shortcut; doubling it shows one literal
    // ampersand.
    case 1: return QStringLiteral("MS Office && Windows 2000");
    case 2: return QStringLiteral("OpenOffice.org");
    case 3: return QStringLiteral("HTML");
    // Only tab 4, the user-defined rows, takes its tab caption from TexteMetadata.
    case 4: return texteMetadata(1);
    case 5: return QStringLiteral("PDF");
    case 6: return QStringLiteral("IPTC");
    case 7: return QStringLiteral("XMP");
    default: return QString();
    }
}

// Tabs 1, 2 and 6 fall to the default and get an empty string, the case of a frame without a
// caption.
QString LegendeCadre(int onglet, const std::function<QString(int)>& texteMetadata)
{
    switch (onglet) {
    case 3: return texteMetadata(107);
    case 4: return texteMetadata(2);
    case 5: return QStringLiteral("PDF");
    case 7: return texteMetadata(108);
    default: return QString();
    }
}

// Gives the prefix a tooltip line puts before another member's caption. Tab 4 and unknown tabs
// give an empty prefix, so such a line is the caption alone.
QString EtiquetteOnglet(int onglet)
{
    switch (onglet) {
    case 1: return QStringLiteral("MS -> ");
    case 2: return QStringLiteral("OOo -> ");
    case 3: return QStringLiteral("HTML -> ");
    case 5: return QStringLiteral("PDF -> ");
    case 6: return QStringLiteral("IPTC -> ");
    case 7: return QStringLiteral("XMP -> ");
    default: return QString();
    }
}

// Built once, like CasesListe, so GroupeDe can return pointers into it.
const QList<GroupeEquivalent>& GroupesEquivalents()
{
    static const QList<GroupeEquivalent> groupes = construireGroupes();
    return groupes;
}

const GroupeEquivalent* GroupeDe(const QString& nom)
{
    // Maps every member of every group to that group's position; a box in no group has no entry
    // and gets nullptr.
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> h;
        const QList<GroupeEquivalent>& groupes = GroupesEquivalents();
        for (qsizetype i = 0; i < groupes.size(); ++i)
            for (const char* membre : groupes[i].membres)
                h.insert(QString::fromLatin1(membre), i);
        return h;
    }();
    const auto it = index.constFind(nom);
    return it == index.constEnd() ? nullptr : &GroupesEquivalents()[*it];
}

// The group's other members are gathered in group order and reordered for two boxes. Each then
// becomes the tab label followed by the caption the caller's function gives for that name.
QStringList LignesInfoBulle(const QString& nom, const std::function<QString(const QString& nom)>& legende)
{
    const GroupeEquivalent* groupe = GroupeDe(nom);
    if (!groupe)
        return {};
    // The box itself is left out, so a pair yields one line and a group of eight yields seven.
    QList<const char*> autres;
    for (const char* membre : groupe->membres)
        if (nom != QLatin1String(membre))
            autres << membre;
    // The author and creation-date boxes of tab 1 name the PDF box before the
    // HTML one.
    if (nom == u"chkAuteur" || nom == u"chkCree") {
        // Tells whether a member's box sits on the given tab; a name missing from CasesListe
        // counts as on no tab.
        const auto estOnglet = [](const char* m, int onglet) {
            const CaseListe* c = CaseNommee(QString::fromLatin1(m));
            return c && c->onglet == onglet;
        };
        // Swaps each HTML member that is directly followed by a PDF member. For chkAuteur the
        // others start OOInitialCreator, HTMLDCCreator, PDFAuthor, IPTCByline. At i = 1 the HTML
        // and PDF names swap; at i = 2 the moved HTML name is followed by IPTC, so nothing more
        // changes.
        for (qsizetype i = 0; i + 1 < autres.size(); ++i)
            if (estOnglet(autres[i], 3) && estOnglet(autres[i + 1], 5))
                std::swap(autres[i], autres[i + 1]);
    }
    QStringList lignes;
    for (const char* membre : autres) {
        const QString m = QString::fromLatin1(membre);
        const CaseListe* c = CaseNommee(m);
        // A member not found in CasesListe gets tab 0, and so only its caption with no prefix.
        lignes << EtiquetteOnglet(c ? c->onglet : 0) + legende(m);
    }
    return lignes;
}

// The result is in stored order: all of kClesProprietes, then the user-defined slots, then
// kClesFamilles.
QList<ini::Assignment> ClesListeProprietes(const EtatListe& etat)
{
    QList<ini::Assignment> cles;
    // A capacity hint only: 27 fixed and 59 family keys plus two per user-defined slot; the list
    // still grows if those counts change.
    cles.reserve(114);
    const auto ajouter = [&](const CleCase& k) {
        cles.append({QString::fromLatin1(k.section), QString::fromLatin1(k.cle), interrupteur(etat.coche(k.boite))});
    };
    for (const CleCase& k : kClesProprietes)
        ajouter(k);
    const QString personnelles = QStringLiteral("Personnelles");
    // Each slot writes its name first, then its tick, with the slot number i from 0 in both keys;
    // slot 3, for example, gives textPerso3 then chkPerso3. The name is stored as typed, even when
    // empty.
    for (int i = 0; i < kNombrePerso; ++i) {
        cles.append({personnelles, QStringLiteral("textPerso%1").arg(i), etat.txtPerso[std::size_t(i)]});
        cles.append({personnelles, QStringLiteral("chkPerso%1").arg(i), interrupteur(etat.chkPerso[std::size_t(i)])});
    }
    for (const CleCase& k : kClesFamilles)
        ajouter(k);
    return cles;
}

// Returns slot numbers from 0 in ascending order. A slot counts only when it is ticked and
// NomPersoVide accepts its name, so an unticked empty row is not listed.
QList<int> LignesPersoSansNom(const EtatListe& etat)
{
    QList<int> lignes;
    for (int i = 0; i < kNombrePerso; ++i)
        if (etat.chkPerso[std::size_t(i)] && NomPersoVide(etat.txtPerso[std::size_t(i)]))
            lignes << i;
    return lignes;
}

// Decides from stored state only; ticks that come through groups are not set here.
bool CocheInitiale(const CaseListe& c, const ChoixProprietes& choix, bool optAccentsMac, bool systemeNT)
{
    // Scans TableProprietes for the entry whose cle equals the box's drapeau and returns that
    // property's display choice. A box with no drapeau, or a key the table lacks, gives false.
    const auto drapeau = [&] {
        for (const ProprieteAffichable& e : TableProprietes())
            if (c.drapeau && QLatin1String(e.cle) == QLatin1String(c.drapeau))
                return choix.affiche(e.propriete);
        return false;
    };
    switch (c.chargement) {
    case Chargement::Drapeau: return drapeau();
    // The Macintosh comments box needs both an NT-family system and its flag; on any other system
    // it opens unticked even when the flag is set.
    case Chargement::Macintosh: return systemeNT && drapeau();
    case Chargement::AccentsMac: return optAccentsMac;
    case Chargement::Groupe:
    // Group members open unticked here, and pdf:BaseURL stays unticked.
    case Chargement::Aucun: return false;
    }
    // Reached only by a value outside the named enumerators; it also gives the function a return
    // on every path.
    return false;
}

} // namespace listeproprietes
