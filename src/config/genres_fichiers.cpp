/*
 * Builds the single table of file kinds, kGenres, and the lookups that search it. Each descriptor
 * ties a kind's extensions, reader, selection switch and column need to functions defined here.
 * Those functions copy the kind's group of the record into the shared columns and answer the
 * has-metadata mark, find user-defined values, list the values lent to other families' columns,
 * and give the kind's export block. Lookups by kind and by file name scan the table in order and
 * fall back to its first entry, the kind of files that have no reader.
 */
#include "config/genres_fichiers.h"

#include "readers/blocs_export.h"
#include "readers/html_reader.h"
#include "readers/iptc_reader.h"
#include "readers/openoffice_reader.h"
#include "readers/pdf_reader.h"
#include "readers/xmp_reader.h"

#include <initializer_list>

namespace {

// The first of the texts that is not empty.
QString premierNonVide(std::initializer_list<const QString*> textes)
{
    // Order decides: with Title empty and DcTitle "Report", the result is "Report"; with both
    // empty, an empty text.
    for (const QString* t : textes)
        if (!t->isEmpty())
            return *t;
    return {};
}

// How each kind's values reach the common columns.

bool communesOpenOffice(const MetadonneesFichier& m, ValeursCommunes& v)
{
    // Always answers true, so a file whose OpenOffice reader ran carries the has-metadata mark
    // even when every field is empty.
    const ValeursOpenOfficeType& oo = m.OpenOffice.ValeursOpenOffice;
    v.Application = oo.Generator;
    v.Titre = oo.Title;
    v.Commentaires = oo.Description;
    v.Sujet = oo.Subject;
    v.MotsCles = oo.Keywords;
    v.Auteur = oo.InitialCreator;
    v.DernierAuteur = oo.Creator;
    v.Cree = oo.CreationDate;
    v.DerniereSauvegarde = oo.Date;
    v.DerniereImpression = oo.PrintDate;
    v.Modele = oo.Template;
    return true;
}

bool communesPDF(const MetadonneesFichier& m, ValeursCommunes& v)
{
    const GroupePDF& pdf = m.Pdf;
    const ValeursPDFType& p = pdf.ValeursPDF;
    // The mark is worked out before the encryption check, so an encrypted PDF whose version or
    // author was read is still marked.
    const bool marque = !pdf.VersionPDF.isEmpty() || !pdf.AuteurPDF.isEmpty()
                        || !p.CreationDate.isEmpty() || !p.ModDate.isEmpty()
                        || !p.Creator.isEmpty() || !p.Producer.isEmpty() || !p.Title.isEmpty()
                        || !p.Subject.isEmpty() || !p.Keywords.isEmpty() || !p.Pages.isEmpty();
    // For an encrypted PDF no common column is set; each keeps what v already held.
    if (!pdf.ChiffrePDF) {
        v.Titre = p.Title;
        v.Auteur = pdf.AuteurPDF;
        v.Sujet = p.Subject;
        v.MotsCles = p.Keywords;
        v.Cree = p.CreationDate;
        v.DerniereSauvegarde = p.ModDate;
        v.Application = p.Creator;
    }
    return marque;
}

bool communesHTML(const MetadonneesFichier& m, ValeursCommunes& v)
{
    const ValeursHTMLType& h = m.Html.ValeursHTML;
    v.Titre = m.Html.TitrePage;
    v.Application = h.Generator;
    v.Categorie = h.Category;
    v.Auteur = h.Creator;
    v.MotsCles = h.Keywords;
    v.Sujet = h.Description;
    v.Cree = h.Date;
    // Only a page title sets the mark; META values alone are copied into the columns but leave the
    // file unmarked.
    return !m.Html.TitrePage.isEmpty();
}

bool communesIPTC(const MetadonneesFichier& m, ValeursCommunes& v)
{
    const ValeursIPTCType& i = m.Iptc.ValeursIPTC;
    v.Titre = i.ObjectName;
    v.Auteur = i.Byline;
    v.MotsCles = i.Keywords;
    v.Sujet = i.Caption;
    v.Cree = i.CreatedDate;
    v.Categorie = i.Category;
    v.Commentaires = i.Headline;
    // Datasets actually read: the tagged text may also hold the empty
    // elements of the export's empty-element option.
    return m.Iptc.datasetsFound;
}

bool communesXMP(const MetadonneesFichier& m, ValeursCommunes& v)
{
    const ValeursXMPType& x = m.Xmp.ValeursXMP;
    v.Titre = premierNonVide({&x.Title, &x.DcTitle});
    // The headline falls back to the IPTC group's headline in the same record.
    v.Commentaires = premierNonVide({&x.Headline, &m.Iptc.ValeursIPTC.Headline});
    v.Auteur = premierNonVide({&x.Author, &x.CaptionWriter, &x.DcCreator});
    v.MotsCles = premierNonVide({&x.Keywords, &x.DcSubject});
    v.Sujet = premierNonVide({&x.Description, &x.DcDescription});
    v.Cree = premierNonVide({&x.PDFCreationDate, &x.CreateDate});
    v.DerniereSauvegarde = x.ModifyDate;
    v.Application = premierNonVide({&x.CreatorTool, &x.PDFCreator});
    return m.Xmp.XMPTrouve;
}

// Used as the XMP kind's listing test: a file of that kind is listed only when the reader took a
// property.
bool xmpTrouve(const MetadonneesFichier& m)
{
    return m.Xmp.XMPTrouve;
}

// The values kinds lend to other families' columns.

constexpr PretColonne kPretsPDF[] = {
    {Propriete::Pages, [](const MetadonneesFichier& m) { return m.Pdf.ValeursPDF.Pages; }},
};

// These entries lack siNonVide, so an empty HTML language or rights value replaces the column's
// own value.
constexpr PretColonne kPretsHTML[] = {
    {Propriete::OOLanguage, [](const MetadonneesFichier& m) { return m.Html.ValeursHTML.Language; }},
    {Propriete::IPTCCopyright, [](const MetadonneesFichier& m) { return m.Html.ValeursHTML.Rights; }},
};

// An XMP property stands in for the IPTC or PDF column it matches when the
// packet holds it.
constexpr PretColonne kPretsXMP[] = {
    {Propriete::IPTCCopyright, [](const MetadonneesFichier& m) { return m.Xmp.ValeursXMP.Rights; }, true},
    {Propriete::PDFProducer, [](const MetadonneesFichier& m) { return m.Xmp.ValeursXMP.Producer; }, true},
    {Propriete::IPTCCredit, [](const MetadonneesFichier& m) { return m.Xmp.ValeursXMP.Credit; }, true},
    {Propriete::IPTCBylineTitle, [](const MetadonneesFichier& m) { return m.Xmp.ValeursXMP.AuthorsPosition; },
     true},
    {Propriete::IPTCOriginalTransmissionReference,
     [](const MetadonneesFichier& m) { return m.Xmp.ValeursXMP.TransmissionReference; }, true},
    {Propriete::IPTCCity, [](const MetadonneesFichier& m) { return m.Xmp.ValeursXMP.City; }, true},
    {Propriete::IPTCProvinceState, [](const MetadonneesFichier& m) { return m.Xmp.ValeursXMP.State; }, true},
    {Propriete::IPTCCountry, [](const MetadonneesFichier& m) { return m.Xmp.ValeursXMP.Country; }, true},
    {Propriete::IPTCSource, [](const MetadonneesFichier& m) { return m.Xmp.ValeursXMP.Source; }, true},
    {Propriete::IPTCSpecialInstructions, [](const MetadonneesFichier& m) { return m.Xmp.ValeursXMP.Instructions; },
     true},
};

// The block each kind's group writes in the export.

QStringList uneLigne(const QString& ligne)
{
    // An empty block yields no line at all rather than one empty line.
    return ligne.isEmpty() ? QStringList() : QStringList{ligne};
}

QStringList blocOpenOffice(const MetadonneesFichier& m, bool vides, QString& resume)
{
    // The reader's summary elements are the file's summary.
    if (!m.OpenOffice.XmlOpenOffice.isEmpty())
        resume = fragmentSur(m.OpenOffice.XmlOpenOffice);
    return blocDateHeureOpenOffice(m.OpenOffice.XmlOpenOfficeDates, vides);
}

QStringList blocGroupePDF(const MetadonneesFichier& m, bool vides, QString&)
{
    return blocPDF(m.Pdf, vides);
}

QStringList blocGroupeHTML(const MetadonneesFichier& m, bool vides, QString&)
{
    return uneLigne(blocHTML(m.Html.XmlHTML, vides));
}

// The IPTC and XMP blocks ignore the empty-element option, and none of these three wrappers sets
// the summary.
QStringList blocGroupeIPTC(const MetadonneesFichier& m, bool, QString&)
{
    return uneLigne(blocIPTC(m.Iptc.XmlIPTC));
}

QStringList blocGroupeXMP(const MetadonneesFichier& m, bool, QString&)
{
    return uneLigne(blocXMP(m.Xmp.PaquetXMP));
}

// User-defined values: an OpenOffice.org field of that name, or the META of
// the slot's name that the HTML reader kept.

QString persoOpenOffice(const MetadonneesFichier& m, const QString& nom, int)
{
    // Names and values are read at the same index, so the two lists must stay in step; the first
    // exact name match wins, and the slot is not used.
    for (size_t k = 0; k < m.OpenOffice.NomsUtilisateurOpenOffice.size(); ++k)
        if (m.OpenOffice.NomsUtilisateurOpenOffice[k] == nom)
            return m.OpenOffice.ValeursUtilisateurOpenOffice[k];
    return {};
}

QString persoHTML(const MetadonneesFichier& m, const QString&, int slot)
{
    // The HTML values go by slot, not name; a slot outside the kept values gives an empty text.
    if (slot >= 0 && slot < static_cast<int>(m.Html.ValeurPerso.size()))
        return m.Html.ValeurPerso[static_cast<size_t>(slot)];
    return {};
}

// Upper-case, as upperExtension gives them. Each extension is in one list only; one listed twice
// would go to the earlier kind in kGenres.
constexpr const char* kExtensionsOpenOffice[] = {"SXW", "SXC", "SXD", "SXI", "SXM", "SXG"};
constexpr const char* kExtensionsPDF[] = {"PDF"};
constexpr const char* kExtensionsHTML[] = {"HTM", "HTML"};
constexpr const char* kExtensionsIPTC[] = {"JPG", "JPEG", "TIF", "TIFF"};
constexpr const char* kExtensionsXMP[] = {"AI", "EPS", "FM", "INDD", "PM7", "PSD"};

// In the order of ReaderKind.
const DescripteurGenre kGenres[] = {
    {
        .genre = ReaderKind::None,
        .selection = &GenresInclus::InclureOffice,
        .familleExport = &FamillesXML::OptXMLOffice,
    },
    {
        .genre = ReaderKind::OpenOffice,
        .extensions = kExtensionsOpenOffice,
        .lire = LireMetaOpenOffice,
        .selection = &GenresInclus::InclureOO,
        .besoin = &DefinitionColonnes::LireOpenOffice,
        .valeursCommunes = communesOpenOffice,
        .valeurPerso = persoOpenOffice,
        .familleExport = &FamillesXML::OptXMLOO,
        // Its own dates stand in the block the reader's fragment fills.
        .datesSysteme = false,
        .vider = &MetadonneesFichier::clearOpenOffice,
        .blocExport = blocOpenOffice,
    },
    {
        .genre = ReaderKind::Pdf,
        .extensions = kExtensionsPDF,
        .lire = LireMetaPDF,
        .selection = &GenresInclus::InclurePDF,
        .besoin = &DefinitionColonnes::LirePDF,
        .valeursCommunes = communesPDF,
        .prets = kPretsPDF,
        .familleExport = &FamillesXML::OptXMLPDF,
        .vider = &MetadonneesFichier::clearPdf,
        .blocExport = blocGroupePDF,
        // A packet of the file's own metadata.
        .suivi = ReaderKind::Xmp,
    },
    {
        .genre = ReaderKind::Html,
        .extensions = kExtensionsHTML,
        .lire = LireMetaHTML,
        .selection = &GenresInclus::InclureHTML,
        .valeursCommunes = communesHTML,
        .valeurPerso = persoHTML,
        .prets = kPretsHTML,
        // Web pages go with the OLE property sets in the export's families.
        .familleExport = &FamillesXML::OptXMLOffice,
        .vider = &MetadonneesFichier::clearHtml,
        .blocExport = blocGroupeHTML,
    },
    {
        .genre = ReaderKind::Iptc,
        .extensions = kExtensionsIPTC,
        .lire = LireMetaIPTC,
        .selection = &GenresInclus::InclureJPEG,
        .besoin = &DefinitionColonnes::LireIPTC,
        .valeursCommunes = communesIPTC,
        .familleExport = &FamillesXML::OptXMLIPTC,
        .vider = &MetadonneesFichier::clearIptc,
        .blocExport = blocGroupeIPTC,
        // An image's XMP packet.
        .suivi = ReaderKind::Xmp,
    },
    {
        .genre = ReaderKind::Xmp,
        .extensions = kExtensionsXMP,
        .lire = LireMetaXMP,
        .selection = &GenresInclus::InclureXMP,
        // Listed only when the reader took a property.
        .trouve = xmpTrouve,
        .valeursCommunes = communesXMP,
        .prets = kPretsXMP,
        .familleExport = &FamillesXML::OptXMLXMP,
        .vider = &MetadonneesFichier::clearXmp,
        .blocExport = blocGroupeXMP,
    },
};

} // namespace

// A view of the static table, valid for the whole run.
std::span<const DescripteurGenre> descripteursGenres()
{
    return kGenres;
}

const DescripteurGenre& descripteurGenre(ReaderKind genre)
{
    // A linear search; a kind absent from the table gives the first descriptor.
    for (const DescripteurGenre& d : kGenres)
        if (d.genre == genre)
            return d;
    return kGenres[0];
}

const DescripteurGenre& descripteurDuNom(QStringView nom)
{
    // For example, "report.Pdf" gives "PDF" and the PDF descriptor, while "notes.txt" matches no
    // list and gives the first descriptor.
    const QString extension = upperExtension(nom);
    for (const DescripteurGenre& d : kGenres)
        for (const char* e : d.extensions)
            if (extension == QLatin1StringView(e))
                return d;
    return kGenres[0];
}
