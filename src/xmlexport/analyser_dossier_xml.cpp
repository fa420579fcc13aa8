#include "xmlexport/analyser_dossier_xml.h"

#include "config/shared_helpers.h"
#include "platform/folder_enumeration.h"
#include "platform/mac_comments.h"
#include "platform/named_streams.h"
#include "platform/property_component.h"
#include "platform/vb_strings.h"
#include "platform/xml_escape.h"
#include "xmlexport/export_document.h"
#include "xmlexport/lecteurs_metadonnees.h"

#include <QFileInfo>

namespace {

// Open flags of the property component: exclusive reading, transacted on a
// volume that is not NTFS (meaningless here, kept as the callers pass them).
constexpr std::uint32_t kOpenNtfs = 0x10;
constexpr std::uint32_t kOpenOther = 0x10010;

enum class Genre { Html, OpenOffice, Pdf, Iptc, Xmp, Autre };

Genre genreDe(const QString& upperExtension)
{
    static const QStringList html{QStringLiteral("HTM"), QStringLiteral("HTML")};
    static const QStringList oo{QStringLiteral("SXW"), QStringLiteral("SXC"), QStringLiteral("SXD"),
                                QStringLiteral("SXI"), QStringLiteral("SXM"), QStringLiteral("SXG")};
    static const QStringList iptc{QStringLiteral("JPG"), QStringLiteral("JPEG"), QStringLiteral("TIF"),
                                  QStringLiteral("TIFF")};
    static const QStringList xmp{QStringLiteral("AI"), QStringLiteral("EPS"), QStringLiteral("FM"),
                                 QStringLiteral("INDD"), QStringLiteral("PM7"), QStringLiteral("PSD")};
    if (html.contains(upperExtension))
        return Genre::Html;
    if (oo.contains(upperExtension))
        return Genre::OpenOffice;
    if (upperExtension == QStringLiteral("PDF"))
        return Genre::Pdf;
    if (iptc.contains(upperExtension))
        return Genre::Iptc;
    if (xmp.contains(upperExtension))
        return Genre::Xmp;
    return Genre::Autre;
}

QDateTime dernierAcces(const QString& path, const QDateTime& fallback)
{
    const QDateTime accessed = QFileInfo(path).lastRead().toUTC();
    return accessed.isValid() ? accessed : fallback;
}

void ecrire(ContexteAnalyseXML& ctx, const QString& line)
{
    if (!line.isEmpty())
        ctx.document->ecrireLigne(line);
}

void ecrireCommentaires(ContexteAnalyseXML& ctx, const QString& path)
{
    if (!ctx.SystemeNT || ctx.flux == nullptr)
        return;
    ecrire(ctx, ligneCommentaires(maccomments::readMacintoshComments(*ctx.flux, path), ctx.options.OptXMLVides));
}

ReaderContext contexteLecture(const ContexteAnalyseXML& ctx)
{
    ReaderContext r;
    r.OptXMLVides = ctx.options.OptXMLVides;
    r.OptAccentsMac = ctx.options.OptAccentsMac;
    r.onShortRead = ctx.onShortRead;
    return r;
}

void etapeXMP(ContexteAnalyseXML& ctx, const QString& path, const ReaderContext& lecture)
{
    ctx.metadonnees.clearXmp();
    ctx.lecteurs->LireMetaXMP(path, ctx.metadonnees, lecture);
    ecrire(ctx, blocXMP(ctx.metadonnees.Xmp.PaquetXMP));
}

// The property sets of a file of the "other" kind; the summary text, empty
// when the component read no property set (the file-system dates are then written).
QString cheminOLE(ContexteAnalyseXML& ctx, const folderenum::FolderEntry& entry, const QString& path)
{
    PropertyComponent& c = *ctx.proprietes;
    c.ReleaseFile();
    std::uint32_t flags = 0;
    if (c.OpenFile(path, ctx.etat->EstNTFSXML ? kOpenNtfs : kOpenOther))
        flags = c.ReadSummaryInfo();
    if ((flags & (PropertyComponent::Sum_Info | PropertyComponent::Doc_Info | PropertyComponent::User_Info)) == 0) {
        EcrireDateHeureXML(entry, path, ctx);
        return {};
    }
    const std::int32_t userCount = (flags & PropertyComponent::User_Info) ? c.UserCount().value_or(0) : 0;

    ValeursOLE v;
    v.creation = c.GetCreateDate().value_or(QDateTime());
    v.lastSave = c.GetLastSaveDate().value_or(QDateTime());
    v.lastPrint = c.GetLastPrintDate().value_or(QDateTime());
    v.totalEdit = c.GetTotalEditTime().value_or(0);
    v.application = c.GetApplication().value_or(QString());
    v.title = c.GetTitle().value_or(QString());
    v.author = c.GetAuthor().value_or(QString());
    v.subject = c.GetSubject().value_or(QString());
    v.keywords = c.GetKeywords().value_or(QString());
    v.templateName = c.GetTemplate().value_or(QString());
    v.comments = c.GetComments().value_or(QString());
    v.lastAuthor = c.GetLastAuthor().value_or(QString());
    v.revisions = c.GetRevisions().value_or(QString());
    v.pages = c.GetNumberOfPages().value_or(0);
    v.paragraphs = c.GetNumberOfParagraphs().value_or(0);
    v.lines = c.GetNumberOfLines().value_or(0);
    v.words = c.GetNumberOfWords().value_or(0);
    v.chars = c.GetNumberOfCharacters().value_or(0);
    v.notes = c.GetNumberOfNotes().value_or(0);
    v.slides = c.GetNumberOfSlides().value_or(0);
    v.manager = c.GetManager().value_or(QString());
    v.company = c.GetCompany().value_or(QString());
    v.category = c.GetCategory().value_or(QString());
    v.security = c.GetSecurity().value_or(0);
    for (std::int32_t id = 0; id < userCount; ++id) {
        ValeursOLE::Perso p;
        p.name = vb::trim(c.UserDirectory(id).value_or(QString()));
        if (p.name.isEmpty())
            continue;
        // The property sets are decoded by their code page, so the values
        // need no repair of doubly decoded UTF-8.
        QString value = vb::trim(c.UserGet(id).value_or(UserValue()).toText());
        p.value = NettoyerTexte(value);
        v.perso << p;
    }

    ctx.document->ecrireLignes(blocDateHeureOLE(v, entry.created, entry.modified,
                                                dernierAcces(path, entry.modified), ctx.options.OptXMLVides));
    return resumeOLE(v, ctx.options.OptXMLVides);
}

void ecrireFichier(ContexteAnalyseXML& ctx, const QString& folder, const folderenum::FolderEntry& entry)
{
    EtatExportXML& etat = *ctx.etat;
    const OptionsExportXML& o = ctx.options;
    DocumentExportXML& doc = *ctx.document;

    etat.NomFichierCourant = entry.name;
    const QString path = folderenum::joinPath(folder, entry.name);

    doc.ecrireLigne(QStringLiteral("<file>"));
    ++etat.CompteurIdXML;
    doc.ecrireLigne(QStringLiteral("<id>") + QString::number(etat.CompteurIdXML) + QStringLiteral("</id>"));

    QString upperExtension;
    const qsizetype dot = entry.name.lastIndexOf(u'.');
    if (dot >= 0) {
        const QString extension = entry.name.mid(dot + 1);
        upperExtension = vb::ucase(extension);
        doc.ecrireLigne(QStringLiteral("<extension>") + echapperNomXML(extension) + QStringLiteral("</extension>"));
    } else if (o.OptXMLVides) {
        doc.ecrireLigne(QStringLiteral("<extension/>"));
    }
    doc.ecrireLigne(QStringLiteral("<name>") + echapperNomXML(entry.name) + QStringLiteral("</name>"));
    doc.ecrireLigne(QStringLiteral("<fullname>") + texteNomComplet(path, upperExtension) + QStringLiteral("</fullname>"));
    // There are no 8.3 names here: the short name is the long name.
    doc.ecrireLigne(QStringLiteral("<shortname>") + echapperNomXML(entry.name) + QStringLiteral("</shortname>"));
    doc.ecrireLigne(QStringLiteral("<size>") + QString::number(entry.size) + QStringLiteral("</size>"));
    AttributsFichier attributs;
    attributs.cache = entry.isHidden;
    attributs.lectureSeule = entry.isReadOnly;
    ecrire(ctx, elementOptionnel(QStringLiteral("attributes"), lettresAttributs(attributs), o.OptXMLVides));

    const ReaderContext lecture = contexteLecture(ctx);
    MetadonneesFichier& m = ctx.metadonnees;
    QString resume;
    switch (genreDe(upperExtension)) {
    case Genre::Html:
        if (o.OptXMLOffice) {
            EcrireDateHeureXML(entry, path, ctx);
            m.clearHtml();
            ctx.lecteurs->LireMetaHTML(path, m, lecture);
            ecrire(ctx, blocHTML(m.Html.XmlHTML, o.OptXMLVides));
        }
        break;
    case Genre::OpenOffice:
        if (o.OptXMLOO) {
            m.clearOpenOffice();
            ctx.lecteurs->LireMetaOpenOffice(path, m, lecture);
            doc.ecrireLignes(blocDateHeureOpenOffice(m.OpenOffice.XmlOpenOfficeDates, o.OptXMLVides));
            if (!m.OpenOffice.XmlOpenOffice.isEmpty())
                resume = fragmentSur(m.OpenOffice.XmlOpenOffice);
        }
        break;
    case Genre::Pdf:
        if (o.OptXMLPDF) {
            EcrireDateHeureXML(entry, path, ctx);
            m.clearPdf();
            ctx.lecteurs->LireMetaPDF(path, m, lecture);
            doc.ecrireLignes(blocPDF(m.Pdf, o.OptXMLVides));
            if (o.OptXMLXMP)
                etapeXMP(ctx, path, lecture);
        }
        break;
    case Genre::Iptc:
        if (o.OptXMLIPTC) {
            EcrireDateHeureXML(entry, path, ctx);
            m.clearIptc();
            ctx.lecteurs->LireMetaIPTC(path, m, lecture);
            ecrire(ctx, blocIPTC(m.Iptc.XmlIPTC));
            if (o.OptXMLXMP)
                etapeXMP(ctx, path, lecture);
        }
        break;
    case Genre::Xmp:
        if (o.OptXMLXMP) {
            EcrireDateHeureXML(entry, path, ctx);
            etapeXMP(ctx, path, lecture);
        }
        break;
    case Genre::Autre:
        if (o.OptXMLOffice && ctx.proprietes != nullptr)
            resume = cheminOLE(ctx, entry, path);
        else
            EcrireDateHeureXML(entry, path, ctx);
        break;
    }

    if (!resume.isEmpty())
        doc.ecrireLigne(QStringLiteral("<summary>") + resume + QStringLiteral("</summary>"));
    ecrireCommentaires(ctx, path);
    if (o.OptXMLOffice && ctx.proprietes != nullptr)
        ctx.proprietes->ReleaseFile();
    doc.ecrireLigne(QStringLiteral("</file>"));
    ++etat.NbFichiersXML;
    if (!etat.ModeLigneCommande)
        ctx.progression->fichierEcrit(etat.NomFichierCourant, etat.NbFichiersXML);
}

} // namespace

ProgressionAnalyseXML& progressionNulle()
{
    static ProgressionAnalyseXML instance;
    return instance;
}

void initialiserContexteProgramme(ContexteAnalyseXML& ctx)
{
    ctx.dossiers = &folderenum::systemFolders();
    ctx.flux = &namedstreams::systemStreams();
    ctx.lecteurs = &lecteursProgramme();
    ctx.proprietes = &ProprietesOLE();
    ctx.progression = &progressionNulle();
}

void EcrireDateHeureXML(const folderenum::FolderEntry& entry, const QString& path, ContexteAnalyseXML& ctx)
{
    ctx.document->ecrireLignes(
        blocDateHeureSysteme(entry.created, entry.modified, dernierAcces(path, entry.modified)));
}

void AnalyserDossierXML(const QString& folder, ContexteAnalyseXML& ctx)
{
    EtatExportXML& etat = *ctx.etat;
    ctx.progression->ceder();
    if (!etat.ExportXMLEnCours)
        return;

    DocumentExportXML& doc = *ctx.document;
    doc.ecrireLigne(QStringLiteral("<dir>"));
    ++etat.CompteurIdXML;
    doc.ecrireLigne(ligneIdDossier(etat.CompteurIdXML, folder));
    ++etat.NbDossiersXML;
    if (!etat.ModeLigneCommande)
        ctx.progression->dossierCommence(folder, etat.NbDossiersXML);

    QString withoutSlash = folder;
    while (withoutSlash.size() > 1 && withoutSlash.endsWith(u'/'))
        withoutSlash.chop(1);
    ecrireCommentaires(ctx, withoutSlash);

    // A folder that cannot be listed keeps its element, without files or
    // sub-folders. The listing is dropped before the sub-folders are walked.
    QStringList subFolders;
    {
        const folderenum::FolderListing listing = ctx.dossiers->list(folder);
        for (const folderenum::FolderEntry& entry : listing.entries) {
            if (entry.isDirectory) {
                // Never through a symbolic link: a link to a parent would loop.
                if (!entry.isSymlink && !entry.name.startsWith(u'.'))
                    subFolders << entry.name;
            } else if (entry.isRegularFile) {
                ecrireFichier(ctx, folder, entry);
            }
            // FIFOs, sockets, devices and dangling links are neither written nor opened.
            ctx.progression->ceder();
            if (!etat.ExportXMLEnCours)
                return;
        }
    }

    for (const QString& name : subFolders)
        AnalyserDossierXML(folderenum::joinPath(folder, name) + u'/', ctx);

    if (etat.ExportXMLEnCours)
        doc.ecrireLigne(QStringLiteral("</dir>"));
}
