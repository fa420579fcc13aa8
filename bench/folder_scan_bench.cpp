// Scans a generated folder of 10,000 small files of mixed kinds through the
// scan the main window runs, without a display: once reading every file, once
// showing the rows from the folder's row cache. Reports files per second and
// the peak resident memory of the process.
#include "scan/cache_lignes.h"
#include "scan/parcours_dossier.h"
#include "platform/file_loader.h"
#include "platform/named_streams.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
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

void memoireMaximale(benchmark::State& state)
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
