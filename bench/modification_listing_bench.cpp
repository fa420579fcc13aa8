// The modification dialog's file list: a tree of 35,000 small files in 350
// sub-folders (two levels deep) selected through the shown dialog, sub-folders
// ticked, the Select button clicked. Reports the time until the list stands
// with its counters, the longest time the dialog went without handling its
// events meanwhile, and the peak resident memory of the process. The tree
// listing stops at 32,767 files examined, so that many entries are listed.
#include "config/fichiers_configuration.h"
#include "config/options_configuration.h"
#include "modify/frm_modifier_proprietes.h"
#include "platform/interaction.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kDossiers = 35;      // first level
constexpr int kSousDossiers = 10;  // second level, under each first-level folder
constexpr int kFichiersParDossier = 100;
constexpr int kFichiers = kDossiers * kSousDossiers * kFichiersParDossier;

// The tree, made once per process: top/dNN/sNN/file-NNNN.doc.
QString arbre()
{
    static QTemporaryDir dir;
    static bool fait = false;
    if (!fait) {
        int n = 0;
        for (int d = 0; d < kDossiers; ++d) {
            for (int s = 0; s < kSousDossiers; ++s) {
                const QString dossier = dir.filePath(QStringLiteral("d%1/s%2").arg(d, 2, 10, QLatin1Char('0')).arg(s));
                QDir().mkpath(dossier);
                for (int i = 0; i < kFichiersParDossier; ++i, ++n) {
                    QFile f(dossier + QStringLiteral("/file-%1.doc").arg(n, 5, 10, QLatin1Char('0')));
                    if (f.open(QIODevice::WriteOnly))
                        f.write("x");
                }
            }
        }
        fait = true;
    }
    return dir.path();
}

void memoireMaximale(benchmark::State& state)
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The program state the dialog reads, over a temporary program folder.
class Banc {
public:
    Banc()
    {
        qputenv("VARDOLIN_HOME", programme_.path().toLocal8Bit());
        FichiersConfiguration& f = fichiersConfiguration();
        f.NomFichierConditions = QStringLiteral("Banc");
        f.FichierINI = programme_.filePath(QStringLiteral("Vardolin.ini"));
        f.FichierChoixConfiguration = programme_.filePath(QStringLiteral("ChoixConfiguration.ini"));
    }

private:
    QTemporaryDir programme_;
    ScriptedInteraction boites_;
    ScopedInteraction portee_{boites_};
};

void BM_SelectTreeOf35000Files(benchmark::State& state)
{
    const QString racine = arbre();
    Banc banc;
    frmModifierProprietes f(racine, true);
    f.show();
    if (!QTest::qWaitForWindowExposed(&f)) {
        state.SkipWithError("the dialog was not shown");
        return;
    }
    QTest::mouseClick(f.chkSousDossiers, Qt::LeftButton, {}, QPoint(6, f.chkSousDossiers->height() / 2));
    double ecartMax = 0;
    for (auto _ : state) {
        QElapsedTimer montre;
        QElapsedTimer depuis;
        double ecart = 0;
        QTimer battement;
        battement.setInterval(1);
        QObject::connect(&battement, &QTimer::timeout, [&] {
            ecart = std::max(ecart, double(depuis.nsecsElapsed()) / 1e6);
            depuis.restart();
        });
        battement.start();
        depuis.start();
        montre.start();
        QTest::mouseClick(f.cmdSelect, Qt::LeftButton);
        // Until the list stands and the dialog is free again.
        while (f.executionEnCours())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QApplication::processEvents();
        const double ms = double(montre.nsecsElapsed()) / 1e6;
        ecart = std::max(ecart, double(depuis.nsecsElapsed()) / 1e6);
        battement.stop();
        state.SetIterationTime(ms / 1e3);
        ecartMax = std::max(ecartMax, ecart);
        if (f.lstFichiers->count() != int(kMaxFichiersArbre))
            state.SkipWithError("the list does not hold the files of the tree");
    }
    state.SetItemsProcessed(state.iterations() * kMaxFichiersArbre);
    state.counters["files_in_tree"] = kFichiers;
    state.counters["entries"] = f.lstFichiers->count();
    state.counters["longest_event_gap_ms"] = ecartMax;
    memoireMaximale(state);
}
BENCHMARK(BM_SelectTreeOf35000Files)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
