#include "xmlexport/analyser_dossier_xml.h"

#include "config/shared_helpers.h"
#include "platform/folder_enumeration.h"
#include "platform/local_time.h"
#include "platform/mac_comments.h"
#include "platform/native_path.h"
#include "platform/named_streams.h"
#include "platform/property_component.h"
#include "platform/vb_strings.h"
#include "platform/xml_escape.h"
#include "xmlexport/export_document.h"
#include "xmlexport/lecteurs_metadonnees.h"

#include "platform/compound_property_component.h"
#include "platform/xml_wellformed.h"

#include <QBuffer>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <memory>
#include <mutex>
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

QString cheminFichier(const QString& folder, const folderenum::FolderEntry& entry)
{
    // The path keeps the name's bytes; documents show the name as text.
    return folderenum::joinPath(folder, entry.pathName.isEmpty() ? entry.name : entry.pathName);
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

    QString upperExtension;
    const qsizetype dot = entry.name.lastIndexOf(u'.');
    if (dot >= 0) {
        const QStringView extension = QStringView(entry.name).mid(dot + 1);
        upperExtension = vb::ucase(extension);
        s.append(QLatin1StringView("<extension>")).append(echapperNomXML(extension));
        s.append(QLatin1StringView("</extension>\r\n"));
    } else if (o.OptXMLVides) {
        s.append(QLatin1StringView("<extension/>\r\n"));
    }
    s.append(QLatin1StringView("<name>")).append(nom).append(QLatin1StringView("</name>\r\n<fullname>"));
    s.append(texteNomComplet(nativepath::shown(path), upperExtension));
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

    const ReaderContext lecture = contexteLecture(ctx);
    MetadonneesFichier& m = ctx.metadonnees;
    QString resume;
    const ReaderKind kind = readerForFileName(entry.name);
    const bool lecteurs = kind != ReaderKind::None && ctx.lecteurs != nullptr;
    if (lecteurs)
        ctx.lecteurs->commencerFichier(path);
    switch (kind) {
    case ReaderKind::Html:
        if (o.OptXMLOffice) {
            EcrireDateHeureXML(entry, ctx);
            m.clearHtml();
            ctx.lecteurs->LireMetaHTML(path, m, lecture);
            ecrire(ctx, blocHTML(m.Html.XmlHTML, o.OptXMLVides));
        }
        break;
    case ReaderKind::OpenOffice:
        if (o.OptXMLOO) {
            m.clearOpenOffice();
            ctx.lecteurs->LireMetaOpenOffice(path, m, lecture);
            doc.ecrireLignes(blocDateHeureOpenOffice(m.OpenOffice.XmlOpenOfficeDates, o.OptXMLVides));
            if (!m.OpenOffice.XmlOpenOffice.isEmpty())
                resume = fragmentSur(m.OpenOffice.XmlOpenOffice);
        }
        break;
    case ReaderKind::Pdf:
        if (o.OptXMLPDF) {
            EcrireDateHeureXML(entry, ctx);
            m.clearPdf();
            ctx.lecteurs->LireMetaPDF(path, m, lecture);
            doc.ecrireLignes(blocPDF(m.Pdf, o.OptXMLVides));
            if (o.OptXMLXMP)
                etapeXMP(ctx, path, lecture);
        }
        break;
    case ReaderKind::Iptc:
        if (o.OptXMLIPTC) {
            EcrireDateHeureXML(entry, ctx);
            m.clearIptc();
            ctx.lecteurs->LireMetaIPTC(path, m, lecture);
            ecrire(ctx, blocIPTC(m.Iptc.XmlIPTC));
            if (o.OptXMLXMP)
                etapeXMP(ctx, path, lecture);
        }
        break;
    case ReaderKind::Xmp:
        if (o.OptXMLXMP) {
            EcrireDateHeureXML(entry, ctx);
            etapeXMP(ctx, path, lecture);
        }
        break;
    case ReaderKind::None:
        if (o.OptXMLOffice && ctx.proprietes != nullptr)
            resume = cheminOLE(ctx, entry, path);
        else
            EcrireDateHeureXML(entry, ctx);
        break;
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


// Reading ahead. While the calling thread writes the document in order,
// workers prepare the elements of the next regular files of the folder:
// everything from "<file>" to the summary, which the calling thread then
// copies, adding the comments and the end. At most a few files a worker are
// read ahead; a stop drops what was not written and waits for the workers.
std::atomic<int> lecturesDemandees{0};

struct FichierPrepare {
    std::mutex verrou;
    std::condition_variable fini;
    bool pret = false;
    QByteArray lignes;              // UTF-8, CR LF
    QStringList lecturesCourtes;    // paths read short, told by the calling thread
};

class LectureAnticipee {
public:
    LectureAnticipee(const ContexteAnalyseXML& ctx, int threads)
        : options_(ctx.options), estNTFS_(ctx.etat->EstNTFSXML), proprietes_(ctx.proprietes != nullptr),
          lecteurs_(ctx.lecteurs), courtes_(bool(ctx.onShortRead)), fenetre_(4 * threads)
    {
        pool_.setMaxThreadCount(threads);
    }
    ~LectureAnticipee() { abandonner(); }
    LectureAnticipee(const LectureAnticipee&) = delete;
    LectureAnticipee& operator=(const LectureAnticipee&) = delete;

    // A folder's entries: each regular file gets its slot and its id (the
    // ids the calling thread gives them, from `dernierId` on).
    void commencerDossier(const QString& folder, const QList<folderenum::FolderEntry>& entries, std::int32_t dernierId)
    {
        abandonner();
        annule_ = std::make_shared<std::atomic<bool>>(false);
        folder_ = folder;
        entries_ = entries;
        taches_.clear();
        emplacements_.assign(std::size_t(entries.size()), nullptr);
        std::int32_t id = dernierId;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries[i].isDirectory)
                continue;
            ++id;
            if (entries[i].isRegularFile) {
                taches_.push_back({i, id});
                emplacements_[std::size_t(i)] = std::make_shared<FichierPrepare>();
            }
        }
        suivante_ = 0;
        prises_ = 0;
        lancerJusqua(0);
    }

    // Whether entry `index` of the folder is prepared by the workers.
    bool prepare(qsizetype index) const
    {
        return index >= 0 && std::size_t(index) < emplacements_.size() && emplacements_[std::size_t(index)];
    }

    // The prepared element of entry `index`, once ready.
    std::shared_ptr<FichierPrepare> prendre(qsizetype index)
    {
        lancerJusqua(index);
        std::shared_ptr<FichierPrepare> f = std::move(emplacements_[std::size_t(index)]);
        ++prises_;
        std::unique_lock<std::mutex> attente(f->verrou);
        f->fini.wait(attente, [&] { return f->pret; });
        return f;
    }

    // Drops every file not yet taken and waits for the workers.
    void abandonner()
    {
        if (annule_)
            annule_->store(true);
        // Not the pool's own wait, which would end its threads too.
        {
            std::unique_lock<std::mutex> attente(verrouVol_);
            finVol_.wait(attente, [&] { return enVol_ == 0; });
        }
        emplacements_.clear();
        taches_.clear();
    }

private:
    struct Tache {
        qsizetype index;
        std::int32_t id;
    };

    // Starts the files up to a window beyond entry `index`.
    void lancerJusqua(qsizetype index)
    {
        while (suivante_ < taches_.size()
               && (taches_[suivante_].index <= index || suivante_ - prises_ < std::size_t(fenetre_))) {
            lancer(taches_[suivante_]);
            ++suivante_;
        }
    }

    void lancer(const Tache& t)
    {
        std::shared_ptr<FichierPrepare> f = emplacements_[std::size_t(t.index)];
        const folderenum::FolderEntry entry = entries_[t.index];
        const QString path = cheminFichier(folder_, entry);
        std::shared_ptr<std::atomic<bool>> annule = annule_;
        {
            const std::lock_guard<std::mutex> compte(verrouVol_);
            ++enVol_;
        }
        pool_.start([this, f, entry, path, annule, id = t.id] {
            if (!annule->load())
                preparer(*f, entry, path, id);
            {
                const std::lock_guard<std::mutex> fait(f->verrou);
                f->pret = true;
                f->fini.notify_all();
            }
            const std::lock_guard<std::mutex> compte(verrouVol_);
            if (--enVol_ == 0)
                finVol_.notify_all();
        });
    }

    // One file's element, with readers and a property component of its own.
    void preparer(FichierPrepare& f, const folderenum::FolderEntry& entry, const QString& path, std::int32_t id) const
    {
        QBuffer tampon(&f.lignes);
        tampon.open(QIODevice::WriteOnly);
        DocumentExportXML doc(tampon);
        EtatExportXML etat;
        etat.EstNTFSXML = estNTFS_;
        std::unique_ptr<LecteursMetadonnees> lecteurs = lecteurs_ != nullptr ? lecteurs_->copiePourTravailleur() : nullptr;
        std::unique_ptr<PropertyComponent> proprietes = proprietes_ ? createCompoundPropertyComponent() : nullptr;
        ContexteAnalyseXML ctx;
        ctx.document = &doc;
        ctx.etat = &etat;
        ctx.options = options_;
        ctx.lecteurs = lecteurs.get();
        ctx.proprietes = proprietes.get();
        ctx.progression = &progressionNulle();
        if (courtes_)
            ctx.onShortRead = [&f](const QString& p) { f.lecturesCourtes << p; };
        ecrireCorpsFichier(ctx, entry, path, id);
        if (proprietes)
            proprietes->ReleaseFile();
    }

    const OptionsExportXML options_;
    const bool estNTFS_;
    const bool proprietes_;
    const LecteursMetadonnees* const lecteurs_;
    const bool courtes_;
    const int fenetre_;
    // Tasks started and not finished.
    std::mutex verrouVol_;
    std::condition_variable finVol_;
    int enVol_ = 0;
    QThreadPool pool_;
    std::shared_ptr<std::atomic<bool>> annule_;
    QString folder_;
    QList<folderenum::FolderEntry> entries_;
    std::vector<Tache> taches_;
    std::size_t suivante_ = 0; // the next task to start
    std::size_t prises_ = 0;   // tasks whose element was taken
    std::vector<std::shared_ptr<FichierPrepare>> emplacements_;
};

// The reading ahead of the analysis running in this thread, if any.
thread_local LectureAnticipee* lectureCourante = nullptr;

// Writes a file whose element a worker prepared.
void ecrireFichierPrepare(ContexteAnalyseXML& ctx, const QString& folder, const folderenum::FolderEntry& entry,
                          const FichierPrepare& f)
{
    EtatExportXML& etat = *ctx.etat;
    etat.NomFichierCourant = entry.name;
    ++etat.CompteurIdXML;
    ctx.document->ecrireBloc(f.lignes);
    for (const QString& p : f.lecturesCourtes) {
        if (ctx.onShortRead)
            ctx.onShortRead(p);
    }
    ecrireCommentaires(ctx, cheminFichier(folder, entry));
    finirFichier(ctx);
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

void EcrireDateHeureXML(const folderenum::FolderEntry& entry, ContexteAnalyseXML& ctx)
{
    ctx.document->ecrireLigne(texteDateHeureSysteme(entry.created, entry.modified, dernierAcces(entry)));
}

namespace {

void analyserDossier(const QString& folder, ContexteAnalyseXML& ctx)
{
    EtatExportXML& etat = *ctx.etat;
    ctx.progression->ceder();
    if (!etat.ExportXMLEnCours)
        return;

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

    // A folder that cannot be listed keeps its element, without files or
    // sub-folders. The listing is dropped before the sub-folders are walked.
    QStringList subFolders;
    {
        const folderenum::FolderListing listing = ctx.dossiers->list(folder);
        LectureAnticipee* const anticipee = lectureCourante;
        if (anticipee != nullptr)
            anticipee->commencerDossier(folder, listing.entries, etat.CompteurIdXML);
        for (qsizetype i = 0; i < listing.entries.size(); ++i) {
            const folderenum::FolderEntry& entry = listing.entries[i];
            if (entry.isDirectory) {
                // Never through a symbolic link: a link to a parent would loop.
                if (!entry.isSymlink && !entry.name.startsWith(u'.'))
                    subFolders << (entry.pathName.isEmpty() ? entry.name : entry.pathName);
            } else if (anticipee != nullptr && anticipee->prepare(i)) {
                ecrireFichierPrepare(ctx, folder, entry, *anticipee->prendre(i));
            } else {
                // Every other entry is a file; only regular files are opened.
                ecrireFichier(ctx, folder, entry);
            }
            ctx.progression->ceder();
            if (!etat.ExportXMLEnCours) {
                if (anticipee != nullptr)
                    anticipee->abandonner();
                return;
            }
        }
        if (anticipee != nullptr)
            anticipee->abandonner();
    }

    for (const QString& name : subFolders)
        analyserDossier(folderenum::joinPath(folder, name) + u'/', ctx);

    if (etat.ExportXMLEnCours)
        doc.ecrireLigne(QStringLiteral("</dir>"));
}

} // namespace

void fixerLecturesParalleles(int threads)
{
    lecturesDemandees.store(std::max(0, threads));
}

int lecturesParalleles()
{
    const int demandees = lecturesDemandees.load();
    return demandees > 0 ? demandees : std::clamp(QThread::idealThreadCount(), 1, 4);
}

void AnalyserDossierXML(const QString& folder, ContexteAnalyseXML& ctx)
{
    // One look for the whole tree at what is the same for every file: the
    // time zone, the store of comments too large for their attribute.
    localtime_fields::reloadTimeZone();
    const namedstreams::ReadRun lectures(ctx.SystemeNT ? ctx.flux : nullptr);

    // Files are read ahead by workers when the readers and the property
    // component are the program's own (other ones may keep state of their own).
    const int threads = lecturesParalleles();
    const bool lecteursCopiables = ctx.lecteurs == nullptr || ctx.lecteurs->copiePourTravailleur() != nullptr;
    const bool composantPropre =
        ctx.proprietes == nullptr || dynamic_cast<CompoundPropertyComponent*>(ctx.proprietes) != nullptr;
    if (threads <= 1 || lectureCourante != nullptr || !lecteursCopiables || !composantPropre) {
        analyserDossier(folder, ctx);
        return;
    }
    prepareWellFormedChecksForThreads();
    LectureAnticipee anticipee(ctx, threads);
    lectureCourante = &anticipee;
    analyserDossier(folder, ctx);
    lectureCourante = nullptr;
}
