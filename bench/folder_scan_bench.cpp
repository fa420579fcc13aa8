// Scans a generated folder of 10,000 small files of mixed kinds through the
// scan the main window runs, without a display: once reading every file, once
// showing the rows from the folder's row cache. Then lists a folder of 100,000
// files of mixed kinds (office documents, PDF files, HTML pages, JPEG images,
// plain files) through the main window itself, its scan, examiner and grid,
// with and without the row cache, and once with Escape pressed during the
// scan. Reports the time to list, files per second, the longest time the
// window went without handling its events, and the peak resident memory of
// the process (run one benchmark per process for a clean peak).
#include "fenetre_mesures.h"

#include "config/fichier_langue.h"
#include "config/textes_interface.h"
#include "fakes/scripted_interaction.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "platform/interaction.h"
#include "scan/cache_lignes.h"
#include "scan/parcours_dossier.h"
#include "platform/file_loader.h"
#include "platform/named_streams.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <sys/xattr.h>

namespace {

constexpr int kFichiers = 10000;

QByteArray pdfAvecInfo(int i)
{
    return "%PDF-1.4\n1 0 obj\n<< /Title (Report " + QByteArray::number(i) +
           ") /Author (Bench) /Producer (Generator) >>\nendobj\ntrailer\n<< /Info 1 0 R >>\n%%EOF\n";
}

QByteArray htmlAvecMeta(int i)
{
    return "<html><head><title>Page " + QByteArray::number(i) +
           "</title><meta name=\"author\" content=\"Bench\"></head><body></body></html>\n";
}

// The folder, made once per process.
QString dossierGenere()
{
    static QTemporaryDir dir;
    static bool fait = false;
    if (!fait) {
        for (int i = 0; i < kFichiers; ++i) {
            QByteArray contenu;
            QString nom;
            switch (i % 5) {
            case 0: nom = QString("doc%1.pdf").arg(i); contenu = pdfAvecInfo(i); break;
            case 1: nom = QString("page%1.html").arg(i); contenu = htmlAvecMeta(i); break;
            case 2: nom = QString("image%1.jpg").arg(i); contenu = QByteArray("\xff\xd8\xff\xd9", 4); break;
            case 3: nom = QString("letter%1.doc").arg(i); contenu = QByteArray(512, 'x'); break;
            default: nom = QString("notes%1.txt").arg(i); contenu = "plain text\n"; break;
            }
            QFile f(dir.filePath(nom));
            if (f.open(QIODevice::WriteOnly))
                f.write(contenu);
        }
        fait = true;
    }
    return dir.path();
}

// Reads every file it is given whole and lists it with a few cells.
class ExaminateurLecture final : public parcours::ExaminateurFichier {
public:
    std::optional<parcours::LigneFichier> examiner(const parcours::FichierParcouru& f) override
    {
        const auto lu = fileloader::loadWholeFile(f.chemin);
        return parcours::LigneFichier{
            {f.nomLong, f.extension, QString::number(lu.bytes.size()), QString(), QString()},
            !lu.bytes.isEmpty()};
    }
};

parcours::OptionsParcours options(bool cache)
{
    parcours::OptionsParcours o;
    o.InclureTout = true;
    o.UtiliserCacheNTFS = cache;
    o.NomFluxCache = ":meta.AP.TI.AU.SU.KW";
    return o;
}

QList<cachelignes::LigneCache> lignesCache(const parcours::ResultatParcours& r)
{
    QList<cachelignes::LigneCache> lignes;
    for (const auto& l : r.lignes)
        lignes.append({r.lstDocuments[l.rowData], l.cellules});
    return lignes;
}

void BM_ScanReadingFiles(benchmark::State& state)
{
    const QString dossier = dossierGenere();
    ExaminateurLecture examinateur;
    parcours::ContexteParcours contexte;
    contexte.dossier = dossier;
    parcours::SuiviParcours suivi;
    suivi.ceder = [] {
        QCoreApplication::processEvents();
        return false;
    };
    for (auto _ : state) {
        auto r = parcours::parcourirDossier(contexte, options(false), examinateur, suivi);
        benchmark::DoNotOptimize(r);
        if (r.lignes.size() != kFichiers)
            state.SkipWithError("not every file was listed");
    }
    state.SetItemsProcessed(state.iterations() * kFichiers);
    memoireMaximale(state);
}
BENCHMARK(BM_ScanReadingFiles)->Unit(benchmark::kMillisecond);

void BM_ScanFromRowCache(benchmark::State& state)
{
    const QString dossier = dossierGenere();
    if (::setxattr(QFile::encodeName(dossier).constData(), "user.probe", "x", 1, 0) != 0) {
        state.SkipWithError("this volume keeps no user extended attributes");
        return;
    }
    QTemporaryDir repli;
    namedstreams::AttributeStreams flux(repli.path());
    ExaminateurLecture examinateur;
    parcours::ContexteParcours contexte;
    contexte.dossier = dossier;
    contexte.estNTFS = true;
    contexte.flux = &flux;
    // One scan that reads the files and writes the cache.
    const auto premier = parcours::parcourirDossier(contexte, options(true), examinateur);
    parcours::ecrireCacheFin(contexte, options(true), premier, lignesCache(premier));
    for (auto _ : state) {
        auto r = parcours::parcourirDossier(contexte, options(true), examinateur);
        benchmark::DoNotOptimize(r);
        if (!r.cacheUtilise || r.lignes.size() != kFichiers)
            state.SkipWithError("the rows did not come from the cache");
    }
    state.SetItemsProcessed(state.iterations() * kFichiers);
    memoireMaximale(state);
}
BENCHMARK(BM_ScanFromRowCache)->Unit(benchmark::kMillisecond);

// ---- 100,000 files through the main window ----

constexpr int kFichiersFenetre = 100000;

QString dossierFenetre()
{
    static QTemporaryDir dir;
    static bool fait = false;
    if (!fait) {
        QFile modele(QStringLiteral(VARDOLIN_FIXTURES "/ole/cp1252-summary-only.doc"));
        modele.open(QIODevice::ReadOnly);
        const QByteArray document = modele.readAll();
        for (int i = 0; i < kFichiersFenetre; ++i) {
            QByteArray contenu;
            QString nom;
            switch (i % 5) {
            case 0: nom = QString("doc%1.pdf").arg(i); contenu = pdfAvecInfo(i); break;
            case 1: nom = QString("page%1.html").arg(i); contenu = htmlAvecMeta(i); break;
            case 2: nom = QString("image%1.jpg").arg(i); contenu = QByteArray("\xff\xd8\xff\xd9", 4); break;
            case 3: nom = QString("letter%1.doc").arg(i); contenu = document; break;
            default: nom = QString("notes%1.txt").arg(i); contenu = "plain text\n"; break;
            }
            QFile f(dir.filePath(nom));
            if (f.open(QIODevice::WriteOnly))
                f.write(contenu);
        }
        fait = true;
    }
    return dir.path();
}

// The main window as the program starts it, in a program folder of its own,
// with the row cache on or off.
struct FenetreBanc {
    QTemporaryDir maison;
    ScriptedInteraction boites;
    std::unique_ptr<ScopedInteraction> installee;
    std::unique_ptr<frmVardolinDocsOffice> f;

    explicit FenetreBanc(bool cache)
    {
        qputenv("VARDOLIN_HOME", QFile::encodeName(maison.path()));
        installee = std::make_unique<ScopedInteraction>(boites);
        TextesLangue().chargerAnglais();
        f = std::make_unique<frmVardolinDocsOffice>();
        f->relais.modeBatch = [](const QStringList&) { return 0; };
        f->Form_Initialize({});
        f->show();
        QApplication::processEvents();
        f->etatPrincipal.PremiereActivation = false;
        f->configuration.options.UtiliserCacheNTFS = cache;
    }
};

// Runs one scan of the shown folder; meanwhile a timer measures the longest
// time between two rounds of the window's events.
double tempsProcesseurMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double scanMesure(frmVardolinDocsOffice& f, double* ecartMaxMs, double* processeurMs = nullptr,
                  const std::function<void()>& scan = {})
{
    const double processeurAvant = tempsProcesseurMs();
    const double ms = mesurerAvecEcarts(scan ? scan : [&f] { f.parcours->Chemins_Change(); }, ecartMaxMs);
    if (processeurMs)
        *processeurMs = tempsProcesseurMs() - processeurAvant;
    return ms;
}

void BM_WindowListsHundredThousandFiles(benchmark::State& state)
{
    const bool cache = state.range(0) != 0;
    const QString dossier = dossierFenetre();
    FenetreBanc banc(cache);
    frmVardolinDocsOffice& f = *banc.f;
    // The first showing reads every file (and writes the cache when it is on).
    double ecartPremier = 0;
    const double premier = scanMesure(f, &ecartPremier, nullptr, [&] { f.parcours->ouvrirDossier(dossier); });
    if (cache && !f.etatPrincipal.EstNTFS) {
        state.SkipWithError("this volume keeps no user extended attributes");
        return;
    }
    double ecartMax = 0;
    double processeur = 0;
    for (auto _ : state) {
        double ecart = 0;
        double processeurScan = 0;
        const double ms = scanMesure(f, &ecart, &processeurScan);
        processeur += processeurScan;
        state.SetIterationTime(ms / 1e3);
        ecartMax = std::max(ecartMax, ecart);
        if (f.gridFiles->Rows() - 1 != kFichiersFenetre)
            state.SkipWithError("not every file was listed");
        if (f.parcours->CacheUtilise != cache)
            state.SkipWithError(cache ? "the rows did not come from the cache" : "the cache was used");
    }
    state.SetLabel(cache ? "from the row cache" : "reading the files");
    state.SetItemsProcessed(state.iterations() * kFichiersFenetre);
    state.counters["columns"] = f.gridFiles->Cols();
    // The first showing, which writes the cache when it is on.
    state.counters["first_listing_ms"] = premier;
    state.counters["first_listing_event_gap_ms"] = ecartPremier;
    state.counters["longest_event_gap_ms"] = ecartMax;
    // The processor time of one listing: what it costs on an idle machine.
    state.counters["cpu_ms_per_listing"] = processeur / double(state.iterations());
    memoireMaximale(state);
}
BENCHMARK(BM_WindowListsHundredThousandFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(3);

// Escape pressed 200 ms into the scan: how long until the window is free,
// counted from the moment of the press (a window that handles its events late
// handles the key late as well: that wait counts too), and how late the key
// itself was handled.
void BM_WindowEscapeDuringScan(benchmark::State& state)
{
    const QString dossier = dossierFenetre();
    FenetreBanc banc(false);
    frmVardolinDocsOffice& f = *banc.f;
    f.parcours->ouvrirDossier(dossier);
    constexpr int kAppuiMs = 200;
    for (auto _ : state) {
        QElapsedTimer depuisDebut;
        double toucheTraiteeMs = -1;
        QTimer::singleShot(kAppuiMs, &f, [&] {
            toucheTraiteeMs = double(depuisDebut.nsecsElapsed()) / 1e6;
            QKeyEvent appui(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(f.gridFiles, &appui);
        });
        depuisDebut.start();
        double ecart = 0;
        scanMesure(f, &ecart);
        const double finMs = double(depuisDebut.nsecsElapsed()) / 1e6;
        const double ms = toucheTraiteeMs >= 0 ? finMs - kAppuiMs : -1;
        state.SetIterationTime(std::max(ms, 0.0) / 1e3);
        state.counters["escape_to_free_ms"] = ms;
        state.counters["key_handled_late_ms"] = toucheTraiteeMs >= 0 ? toucheTraiteeMs - kAppuiMs : -1;
        state.counters["rows_listed"] = f.gridFiles->Rows() - 1;
        if (f.gridFiles->Rows() - 1 >= kFichiersFenetre)
            state.SkipWithError("Escape did not stop the scan");
    }
}
BENCHMARK(BM_WindowEscapeDuringScan)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
