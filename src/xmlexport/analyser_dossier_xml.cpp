#include "xmlexport/analyser_dossier_xml.h"

#include "config/genres_fichiers.h"
#include "config/nettoyage_texte.h"
#include "config/textes_interface.h"
#include "platform/folder_enumeration.h"
#include "platform/local_time.h"
#include "platform/mac_comments.h"
#include "platform/native_path.h"
#include "platform/named_streams.h"
#include "platform/processors.h"
#include "platform/property_component.h"
#include "platform/text_budget.h"
#include "platform/vb_strings.h"
#include "platform/xml_escape.h"
#include "platform/xml_wellformed.h"
#include "xmlexport/export_document.h"
#include "xmlexport/lecteurs_metadonnees.h"
#include "xmlexport/lecture_anticipee.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Open flags of the property component: exclusive reading, transacted on a
// volume that is not NTFS (meaningless here, kept as the callers pass them).
constexpr std::uint32_t kOpenNtfs = 0x10;
constexpr std::uint32_t kOpenOther = 0x10010;

// The last access as the folder listing saw it: reading the file for its
// metadata must not make the export report its own read.
QDateTime dernierAcces(const folderenum::FolderEntry& entry)
{
    return entry.accessed.isValid() ? entry.accessed : entry.modified;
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
    // The empty element stands for comments that could not be read at all;
    // comments read as an empty text write nothing.
    const std::optional<QString> commentaires = maccomments::readStoredComments(*ctx.flux, path);
    if (!commentaires)
        ecrire(ctx, ligneCommentaires(QString(), ctx.options.OptXMLVides));
    else if (!commentaires->isEmpty())
        ecrire(ctx, ligneCommentaires(*commentaires, ctx.options.OptXMLVides));
}

ReaderContext contexteLecture(const ContexteAnalyseXML& ctx, const QString& path)
{
    ReaderContext r;
    r.OptXMLVides = ctx.options.OptXMLVides;
    r.OptAccentsMac = ctx.options.OptAccentsMac;
    // Two readers of one file (an image's IPTC and XMP, a PDF's dictionary and
    // XMP) each find it short: the file is told once.
    if (ctx.onShortRead) {
        r.onShortRead = [tell = ctx.onShortRead, told = std::make_shared<bool>(false)](const QString& p) {
            if (!std::exchange(*told, true))
                tell(p);
        };
    }
    r.plafondTexte = ctx.plafondTexte;
    if (ctx.onTextCut)
        r.onTextCut = [&ctx, path](const QString& field) { ctx.onTextCut(path, field); };
    return r;
}

// Clears the kind's group of the record, runs its reader and writes the
// block of that group (an OpenOffice.org document also gives the summary).
void etapeGenre(ContexteAnalyseXML& ctx, const DescripteurGenre& genre, const QString& path,
                const ReaderContext& lecture, QString& resume)
{
    (ctx.metadonnees.*genre.vider)();
    ctx.lecteurs->lire(genre, path, ctx.metadonnees, lecture);
    for (const QString& ligne : genre.blocExport(ctx.metadonnees, ctx.options.OptXMLVides, resume))
        ecrire(ctx, ligne);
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
        EcrireDateHeureXML(entry, ctx);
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

    ctx.document->ecrireLigne(texteDateHeureOLE(v, entry.created, entry.modified,
                                                dernierAcces(entry), ctx.options.OptXMLVides));
    return resumeOLE(v, ctx.options.OptXMLVides);
}

void ajouterNombre(QString& s, std::int64_t n)
{
    char chiffres[24];
    const auto fin = std::to_chars(chiffres, chiffres + sizeof chiffres, n).ptr;
    s.append(QLatin1StringView(chiffres, fin - chiffres));
}

// The lines of a file's element from "<file>" to its attributes, written as
// one text joined by CR LF.
void ecrireEnTeteFichier(ContexteAnalyseXML& ctx, const folderenum::FolderEntry& entry, const QString& path,
                         std::int32_t id)
{
    const OptionsExportXML& o = ctx.options;
    const QString nom = echapperNomXML(entry.name);
    QString s;
    s.reserve(200 + 2 * nom.size() + 2 * path.size());
    s.append(QLatin1StringView("<file>\r\n<id>"));
    ajouterNombre(s, id);
    s.append(QLatin1StringView("</id>\r\n"));

    const std::optional<QString> extension = nameExtension(entry.name);
    if (extension) {
        s.append(QLatin1StringView("<extension>")).append(echapperNomXML(*extension));
        s.append(QLatin1StringView("</extension>\r\n"));
    } else if (o.OptXMLVides) {
        s.append(QLatin1StringView("<extension/>\r\n"));
    }
    s.append(QLatin1StringView("<name>")).append(nom).append(QLatin1StringView("</name>\r\n<fullname>"));
    s.append(texteNomComplet(nativepath::shown(path), upperExtension(entry.name)));
    // There are no 8.3 names here: the short name is the long name.
    s.append(QLatin1StringView("</fullname>\r\n<shortname>")).append(nom);
    s.append(QLatin1StringView("</shortname>\r\n<size>"));
    ajouterNombre(s, entry.size);
    s.append(QLatin1StringView("</size>"));
    AttributsFichier attributs;
    attributs.compresse = entry.isCompressed;
    attributs.chiffre = entry.isEncrypted;
    attributs.cache = entry.isHidden;
    attributs.lectureSeule = entry.isReadOnly;
    const QString lettres = elementOptionnel(QStringLiteral("attributes"), lettresAttributs(attributs), o.OptXMLVides);
    if (!lettres.isEmpty())
        s.append(QLatin1StringView("\r\n")).append(lettres);
    ctx.document->ecrireLigne(s);
}

// The lines of a regular file's element from "<file>" to its summary: what
// its readers and the property component found. Touches nothing of the run
// but the context's document, readers, component and record.
void ecrireCorpsFichier(ContexteAnalyseXML& ctx, const folderenum::FolderEntry& entry, const QString& path,
                        std::int32_t id)
{
    const OptionsExportXML& o = ctx.options;
    DocumentExportXML& doc = *ctx.document;
    ecrireEnTeteFichier(ctx, entry, path, id);

    const ReaderContext lecture = contexteLecture(ctx, path);
    QString resume;
    const DescripteurGenre& genre = descripteurDuNom(entry.name);
    const bool lecteurs = genre.lire != nullptr && ctx.lecteurs != nullptr;
    if (lecteurs)
        ctx.lecteurs->commencerFichier(path);
    if (genre.lire == nullptr) {
        // No reader: the property sets, or the file-system dates alone.
        if (o.OptXMLOffice && ctx.proprietes != nullptr)
            resume = cheminOLE(ctx, entry, path);
        else
            EcrireDateHeureXML(entry, ctx);
    } else if (o.*genre.familleExport) {
        if (genre.datesSysteme)
            EcrireDateHeureXML(entry, ctx);
        etapeGenre(ctx, genre, path, lecture, resume);
        if (genre.suivi != ReaderKind::None) {
            const DescripteurGenre& suivi = descripteurGenre(genre.suivi);
            if (o.*suivi.familleExport)
                etapeGenre(ctx, suivi, path, lecture, resume);
        }
    }
    if (lecteurs)
        ctx.lecteurs->terminerFichier();

    if (!resume.isEmpty())
        doc.ecrireLigne({u"<summary>", resume, u"</summary>"});
}

// The end of a file's element and the counts.
void finirFichier(ContexteAnalyseXML& ctx)
{
    EtatExportXML& etat = *ctx.etat;
    ctx.document->ecrireLigne(QStringLiteral("</file>"));
    ++etat.NbFichiersXML;
    if (!etat.ModeLigneCommande)
        ctx.progression->fichierEcrit(etat.NomFichierCourant, etat.NbFichiersXML);
}

void ecrireFichier(ContexteAnalyseXML& ctx, const QString& folder, const folderenum::FolderEntry& entry)
{
    EtatExportXML& etat = *ctx.etat;
    etat.NomFichierCourant = entry.name;
    const QString path = cheminFichier(folder, entry);
    const std::int32_t id = ++etat.CompteurIdXML;

    // A FIFO, a socket, a device or a dangling link is written with what the
    // listing knows of it, and never opened: a reader could wait on it forever.
    if (!entry.isRegularFile) {
        ecrireEnTeteFichier(ctx, entry, path, id);
        EcrireDateHeureXML(entry, ctx);
        finirFichier(ctx);
        return;
    }

    ecrireCorpsFichier(ctx, entry, path, id);
    ecrireCommentaires(ctx, path);
    if (ctx.options.OptXMLOffice && ctx.proprietes != nullptr)
        ctx.proprietes->ReleaseFile();
    finirFichier(ctx);
}



// What one thread needs to prepare files: readers, component, store of
// comments, record and a document in memory, kept from file to file.
class PreparateurExport final : public Preparateur {
public:
    PreparateurExport(const LecteursMetadonnees* lecteurs,
                      const std::function<std::unique_ptr<PropertyComponent>()>& nouveauComposant,
                      const namedstreams::StreamStore* flux,
                const OptionsExportXML& options, bool estNTFS, bool lecturesCourtes, bool textesCoupes,
                qsizetype plafondTexte)
        : lecteurs_(lecteurs != nullptr ? lecteurs->copiePourTravailleur() : nullptr),
          proprietes_(nouveauComposant ? nouveauComposant() : nullptr),
          flux_(flux != nullptr ? flux->copyForReader() : nullptr), lecturesFlux_(flux_.get()), document_(vide_)
    {
        etat_.EstNTFSXML = estNTFS;
        ctx_.document = &document_;
        ctx_.etat = &etat_;
        ctx_.options = options;
        ctx_.lecteurs = lecteurs_.get();
        ctx_.proprietes = proprietes_.get();
        ctx_.flux = flux_.get();
        ctx_.progression = &progressionNulle();
        if (lecturesCourtes)
            ctx_.onShortRead = [this](const QString& p) { courant_->lecturesCourtes << p; };
        if (textesCoupes)
            ctx_.onTextCut = [this](const QString& p, const QString& f) { courant_->textesCoupes.append({p, f}); };
        ctx_.plafondTexte = plafondTexte;
    }

    void preparer(Emplacement& e) override
    {
        courant_ = &e;
        document_.redirect(e.lignes);
        const Tache& t = e.tache;
        const QString chemin = cheminFichier(t.dossier, t.entree);
        ecrireCorpsFichier(ctx_, t.entree, chemin, t.id);
        if (flux_) {
            ecrireCommentaires(ctx_, chemin);
            e.commentaires = true;
        }
        if (proprietes_)
            proprietes_->ReleaseFile();
        // What the readers left in the record goes now: only the lines stay
        // until the file is written.
        ctx_.metadonnees = MetadonneesFichier();
        document_.redirect(vide_);
        courant_ = nullptr;
    }

private:
    std::unique_ptr<LecteursMetadonnees> lecteurs_;
    std::unique_ptr<PropertyComponent> proprietes_;
    std::unique_ptr<namedstreams::StreamStore> flux_;
    namedstreams::ReadRun lecturesFlux_;
    QByteArray vide_;
    DocumentExportXML document_;
    EtatExportXML etat_;
    ContexteAnalyseXML ctx_;
    Emplacement* courant_ = nullptr;
};


// Writes a file whose element was prepared.
void ecrireFichierPrepare(ContexteAnalyseXML& ctx, const QString& folder, const folderenum::FolderEntry& entry,
                          const Emplacement& f)
{
    EtatExportXML& etat = *ctx.etat;
    etat.NomFichierCourant = entry.name;
    ++etat.CompteurIdXML;
    ctx.document->ecrireBloc(f.lignes);
    for (const QString& p : f.lecturesCourtes) {
        if (ctx.onShortRead)
            ctx.onShortRead(p);
    }
    for (const auto& [p, champ] : f.textesCoupes) {
        if (ctx.onTextCut)
            ctx.onTextCut(p, champ);
    }
    if (!f.commentaires)
        ecrireCommentaires(ctx, cheminFichier(folder, entry));
    finirFichier(ctx);
}

} // namespace

QString messageTexteCoupe(const QString& field, qsizetype plafond)
{
    return TexteXML(47).arg(QString::number(plafond / (1024 * 1024)), field);
}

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
    ctx.proprietesPropres = createCompoundPropertyComponent();
    ctx.proprietes = ctx.proprietesPropres.get();
    ctx.composantParThread = createCompoundPropertyComponent;
    ctx.progression = &progressionNulle();
}

void EcrireDateHeureXML(const folderenum::FolderEntry& entry, ContexteAnalyseXML& ctx)
{
    ctx.document->ecrireLigne(texteDateHeureSysteme(entry.created, entry.modified, dernierAcces(entry)));
}

namespace {

// The run goes on: not stopped, and every line so far reached the file (a
// failed write ends the run at once; the caller reports it).
bool continuer(const ContexteAnalyseXML& ctx)
{
    return ctx.etat->ExportXMLEnCours && !ctx.document->ecritureEchouee();
}

// The yield before a folder or after an entry; false when the run must end.
bool cederEtContinuer(ContexteAnalyseXML& ctx)
{
    ctx.progression->ceder();
    return continuer(ctx);
}

// The opening lines of a folder's element, its count and its comments.
void commencerDossier(const QString& folder, ContexteAnalyseXML& ctx)
{
    EtatExportXML& etat = *ctx.etat;
    DocumentExportXML& doc = *ctx.document;
    doc.ecrireLigne(QStringLiteral("<dir>"));
    ++etat.CompteurIdXML;
    doc.ecrireLigne(ligneIdDossier(etat.CompteurIdXML, nativepath::shown(folder)));
    ++etat.NbDossiersXML;
    if (!etat.ModeLigneCommande)
        ctx.progression->dossierCommence(nativepath::shown(folder), etat.NbDossiersXML);

    QString withoutSlash = folder;
    while (withoutSlash.size() > 1 && withoutSlash.endsWith(u'/'))
        withoutSlash.chop(1);
    ecrireCommentaires(ctx, withoutSlash);
}

// One folder and, depth first, its sub-folders, every file read in the
// calling thread.
void analyserDossier(const QString& folder, ContexteAnalyseXML& ctx)
{
    if (!cederEtContinuer(ctx))
        return;
    commencerDossier(folder, ctx);

    // A folder that cannot be listed keeps its element, without files or
    // sub-folders. The listing is dropped before the sub-folders are walked.
    QStringList subFolders;
    {
        const folderenum::FolderListing listing = ctx.dossiers->list(folder);
        for (const folderenum::FolderEntry& entry : listing.entries) {
            if (entry.isDirectory) {
                const QString chemin = sousDossierParcouru(folder, entry);
                if (!chemin.isEmpty())
                    subFolders << chemin;
            } else {
                // Every other entry is a file; only regular files are opened.
                ecrireFichier(ctx, folder, entry);
            }
            if (!cederEtContinuer(ctx))
                return;
        }
    }

    for (const QString& chemin : subFolders)
        analyserDossier(chemin, ctx);

    if (continuer(ctx))
        ctx.document->ecrireLigne(QStringLiteral("</dir>"));
}

// The same document, the regular files prepared ahead by the threads of the
// reading ahead. The folders come in document order with their depth; a
// folder's element is closed when the next folder is not below it.
void analyserAvecLectureAnticipee(ContexteAnalyseXML& ctx, LectureAnticipee& anticipee)
{
    std::vector<int> ouverts; // depths of the folders whose element is open
    while (DossierPrevu* d = anticipee.dossierSuivant()) {
        while (!ouverts.empty() && ouverts.back() >= d->profondeur) {
            ctx.document->ecrireLigne(QStringLiteral("</dir>"));
            ouverts.pop_back();
        }
        if (!cederEtContinuer(ctx))
            return anticipee.abandonner();
        commencerDossier(d->chemin, ctx);
        ouverts.push_back(d->profondeur);
        for (const folderenum::FolderEntry& entry : std::as_const(d->entrees)) {
            if (entry.isDirectory) {
                // Its element comes later, in its turn.
            } else if (entry.isRegularFile) {
                Emplacement& e = anticipee.prendre();
                ecrireFichierPrepare(ctx, d->chemin, entry, e);
                anticipee.rendre(e);
            } else {
                ecrireFichier(ctx, d->chemin, entry);
            }
            if (!cederEtContinuer(ctx))
                return anticipee.abandonner();
        }
    }
    if (!continuer(ctx))
        return;
    for (std::size_t i = 0; i < ouverts.size(); ++i)
        ctx.document->ecrireLigne(QStringLiteral("</dir>"));
}

} // namespace

int threadsDeLecture(int demandes)
{
    if (demandes > 0)
        return demandes;
    return std::clamp(processorsAvailable(), 1, 8);
}

void AnalyserDossierXML(const QString& folder, ContexteAnalyseXML& ctx)
{
    // One look for the whole tree at what is the same for every file: the
    // time zone, the store of comments too large for their attribute.
    localtime_fields::reloadTimeZone();
    const namedstreams::ReadRun lectures(ctx.SystemeNT ? ctx.flux : nullptr);

    // Files are read ahead by workers when the readers and the property
    // component can be had once per thread.
    const int threads = threadsDeLecture(ctx.threadsLecture);
    const bool lecteursCopiables = ctx.lecteurs == nullptr || ctx.lecteurs->copiePourTravailleur() != nullptr;
    const bool composantCopiable = ctx.proprietes == nullptr || bool(ctx.composantParThread);
    if (threads <= 1 || !lecteursCopiables || !composantCopiable) {
        analyserDossier(folder, ctx);
        return;
    }
    prepareWellFormedChecksForThreads();
    returnLargeBlocksToTheSystem();
    const auto nouveau = [&ctx]() -> std::unique_ptr<Preparateur> {
        return std::make_unique<PreparateurExport>(ctx.lecteurs, ctx.proprietes != nullptr ? ctx.composantParThread
                                                                                          : nullptr,
                                                   ctx.SystemeNT ? ctx.flux : nullptr, ctx.options,
                                                   ctx.etat->EstNTFSXML, bool(ctx.onShortRead),
                                                   bool(ctx.onTextCut), ctx.plafondTexte);
    };
    LectureAnticipee anticipee(*ctx.dossiers, folder, ctx.etat->CompteurIdXML, threads, ctx.plafondTexte, nouveau);
    analyserAvecLectureAnticipee(ctx, anticipee);
}
