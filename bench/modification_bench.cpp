// The batch modification run: a title and a user-defined property set in 1,000
// copies of an office-suite document, and in 1,000 copies of a document whose
// document-summary section lays its properties end to end (as some writers
// do), against the floor of the safe save, which reads and writes each file
// whole: copying the files twice. The first run again as where no lease can
// be had, the processes looked at instead.
#include "modify/execution_modification.h"
#include "platform/compound_property_component.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCopies = 1000;

QByteArray fixture(const char* name = "writer-long-comment.doc")
{
    const QString dir = QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../tests/fixtures/ole/");
    QFile f(dir + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList copier(const QTemporaryDir& dir, const QByteArray& octets)
{
    QStringList chemins;
    for (int i = 0; i < kCopies; ++i) {
        const QString chemin = dir.filePath(QStringLiteral("doc%1.doc").arg(i));
        QFile f(chemin);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(octets);
        chemins << chemin;
    }
    return chemins;
}

// Saves as where no lease can be had (another owner's files, a network file
// system): the processes are looked at instead.
struct SansBail final : CompoundPropertyComponent::SaveCalls {
    ReadLease::Outcome takeLease(ReadLease&, int) override { return ReadLease::Outcome::Unavailable; }
};

void modifier(benchmark::State& state, const char* document, bool sansBail = false)
{
    const QByteArray octets = fixture(document);
    if (octets.isEmpty()) {
        state.SkipWithError("fixture missing");
        return;
    }
    std::array<SaisieResume, 4> resume{SaisieResume{ProprieteResume::Titre, "Published", "", ""}};
    std::array<SaisieUtilisateur, 4> utilisateur{SaisieUtilisateur{"Projet", "Mars", "", ""}};
    const PreparationDemande p = preparerDemande(resume, utilisateur);
    CompoundPropertyComponent composant;
    SansBail appels;
    if (sansBail)
        composant.setSaveCalls(&appels);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QStringList chemins = copier(dir, octets);
        QList<CibleModification> cibles;
        for (int i = 0; i < chemins.size(); ++i)
            cibles << CibleModification{i, chemins[i], chemins[i]};
        state.ResumeTiming();
        const RapportModification r = executerModification(composant, p.demande, cibles, true);
        if (r.enregistres != kCopies) {
            state.SkipWithError("not every file was saved");
            break;
        }
        state.PauseTiming();
        dir.remove();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCopies);
    state.counters["files/s"] = benchmark::Counter(double(state.iterations() * kCopies), benchmark::Counter::kIsRate);
}

void BM_ModificationRun(benchmark::State& state)
{
    modifier(state, "writer-long-comment.doc");
}
BENCHMARK(BM_ModificationRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ModificationRunUnpaddedSection(benchmark::State& state)
{
    modifier(state, "layout-unpadded-section.doc");
}
BENCHMARK(BM_ModificationRunUnpaddedSection)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ModificationRunWithoutLease(benchmark::State& state)
{
    modifier(state, "writer-long-comment.doc", true);
}
BENCHMARK(BM_ModificationRunWithoutLease)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The floor: each file read and written whole twice, as plain copies.
void BM_CopyTwice(benchmark::State& state)
{
    const QByteArray octets = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QStringList chemins = copier(dir, octets);
        state.ResumeTiming();
        for (const QString& chemin : chemins) {
            for (int fois = 0; fois < 2; ++fois) {
                const QString copie = chemin + QStringLiteral(".copy%1").arg(fois);
                QFile::copy(fois == 0 ? chemin : chemin + QStringLiteral(".copy0"), copie);
            }
        }
        state.PauseTiming();
        dir.remove();
        state.ResumeTiming();
    }
    state.counters["files/s"] = benchmark::Counter(double(state.iterations() * kCopies), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CopyTwice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
