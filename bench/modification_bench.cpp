// The batch modification run: a title and a user-defined property set in 1,000
// copies of an office-suite document, and in 1,000 copies of a document whose
// document-summary section lays its properties end to end (as some writers
// do), against the floor of the safe save, which reads and writes each file
// whole: copying the files twice. The first run again as where no lease can
// be had, the processes looked at instead; and 200 saves where none can be
// had, on a quiet machine and on one where 1,000 more processes hold 50 files
// each, in turns.
#include "modify/execution_modification.h"
#include "platform/compound_property_component.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCopies = 1000;

QByteArray fixture(const char* name = "writer-long-comment.doc")
{
    const QString dir = QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../tests/fixtures/ole/");
    QFile f(dir + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList copier(const QTemporaryDir& dir, const QByteArray& octets, int copies = kCopies)
{
    QStringList chemins;
    for (int i = 0; i < copies; ++i) {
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

// A busy machine: `processes` more processes, each holding `files` files of
// a folder of its own open, asleep until the benchmark ends them. Each also
// ends with this process, or after ten minutes.
class MachineOccupee {
public:
    MachineOccupee(int processes, int files)
    {
        for (int i = 0; i < files; ++i) {
            QFile f(dir_.filePath(QStringLiteral("held%1").arg(i)));
            if (f.open(QIODevice::WriteOnly))
                f.write("held");
        }
        std::vector<QByteArray> noms;
        for (int i = 0; i < files; ++i)
            noms.push_back(QFile::encodeName(dir_.filePath(QStringLiteral("held%1").arg(i))));
        int pret[2];
        if (::pipe2(pret, O_CLOEXEC) != 0)
            return;
        for (int p = 0; p < processes; ++p) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // Only calls that are safe after a fork.
                (void)::prctl(PR_SET_PDEATHSIG, SIGKILL);
                ::alarm(600);
                for (const QByteArray& nom : noms)
                    (void)::open(nom.constData(), O_RDONLY);
                if (::write(pret[1], "y", 1) != 1)
                    ::_exit(1);
                for (;;)
                    ::pause();
            }
            if (pid < 0)
                break;
            enfants_.push_back(pid);
        }
        ::close(pret[1]);
        char c;
        for (std::size_t n = 0; n < enfants_.size() && ::read(pret[0], &c, 1) == 1;)
            ++n;
        ::close(pret[0]);
    }
    ~MachineOccupee()
    {
        for (const pid_t pid : enfants_)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : enfants_)
            ::waitpid(pid, nullptr, 0);
    }
    MachineOccupee(const MachineOccupee&) = delete;
    MachineOccupee& operator=(const MachineOccupee&) = delete;
    std::size_t processus() const { return enfants_.size(); }

private:
    QTemporaryDir dir_;
    std::vector<pid_t> enfants_;
};

// 200 saves where no lease can be had, timed on a quiet machine and then on a
// busy one in each turn; the counters are the seconds of each and how many
// times the busy run took the quiet one's. `fichierParFichier`: each file in
// a run of its own, as when every save looked for itself.
void modifierOccupee(benchmark::State& state, bool fichierParFichier)
{
    constexpr int kSauvegardes = 200;
    const QByteArray octets = fixture();
    if (octets.isEmpty()) {
        state.SkipWithError("fixture missing");
        return;
    }
    std::array<SaisieResume, 4> resume{SaisieResume{ProprieteResume::Titre, "Published", "", ""}};
    const PreparationDemande p = preparerDemande(resume, {});
    CompoundPropertyComponent composant;
    SansBail appels;
    composant.setSaveCalls(&appels);
    double calme = 0;
    double occupe = 0;
    const auto tour = [&]() -> double {
        QTemporaryDir dir;
        const QStringList chemins = copier(dir, octets, kSauvegardes);
        QList<CibleModification> cibles;
        for (int i = 0; i < chemins.size(); ++i)
            cibles << CibleModification{i, chemins[i], chemins[i]};
        int enregistres = 0;
        const auto debut = std::chrono::steady_clock::now();
        if (fichierParFichier) {
            for (const CibleModification& c : cibles)
                enregistres += executerModification(composant, p.demande, {c}, true).enregistres;
        } else {
            enregistres = executerModification(composant, p.demande, cibles, true).enregistres;
        }
        const double secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        return enregistres == kSauvegardes ? secondes : -1;
    };
    for (auto _ : state) {
        const double c = tour();
        double o = -1;
        {
            MachineOccupee machine(1000, 50);
            if (machine.processus() != 1000) {
                state.SkipWithError("could not start the busy processes");
                break;
            }
            o = tour();
        }
        if (c < 0 || o < 0) {
            state.SkipWithError("not every file was saved");
            break;
        }
        calme += c;
        occupe += o;
        state.SetIterationTime(o);
    }
    const double tours = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["quiet_s"] = calme / tours;
    state.counters["busy_s"] = occupe / tours;
    state.counters["busy/quiet"] = calme > 0 ? occupe / calme : 0;
}

void BM_ModificationRunWithoutLeaseBusyMachine(benchmark::State& state)
{
    modifierOccupee(state, false);
}
BENCHMARK(BM_ModificationRunWithoutLeaseBusyMachine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ModificationRunWithoutLeaseBusyMachineFileByFile(benchmark::State& state)
{
    modifierOccupee(state, true);
}
BENCHMARK(BM_ModificationRunWithoutLeaseBusyMachineFileByFile)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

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
