// The modification dialog through its shown window, as F6 opens it.
// - The file list: a tree of 35,000 small files in 350 sub-folders (two
//   levels deep), sub-folders ticked, the Select button clicked: the time until
//   the list stands with its counters, and the longest time the dialog went
//   without handling its events meanwhile. The tree listing stops at 32,767
//   files examined, so that many entries are listed.
// - The opening with a large current condition set: one value of 20 MB, 1.5
//   million short records, one value of 1 MB, and one word filling the largest
//   set read (laid out in its value box): the time until the first window
//   shows (the dialog, or the message that refuses the set) and until the
//   dialog is closed again.
// Each reports the peak resident memory of the process (run one benchmark per
// process for a clean peak: --benchmark_filter).
#include "fenetre_mesures.h"

#include "config/fichier_conditions.h"
#include "config/chemins_configuration.h"
#include "modify/frm_modifier_proprietes.h"
#include "platform/interaction.h"
#include "platform/widgets/widget_interaction.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace {

// The program state the dialog reads, over a temporary program folder; message
// boxes are the real ones.
class Banc {
public:
    Banc()
    {
        qputenv("VARDOLIN_HOME", programme_.path().toLocal8Bit());
        FichiersConfiguration& f = configuration.fichiers;
        f.NomFichierConditions = QStringLiteral("Banc");
        f.FichierINI = programme_.filePath(QStringLiteral("Vardolin.ini"));
        f.FichierChoixConfiguration = programme_.filePath(QStringLiteral("ChoixConfiguration.ini"));
    }
    QString conditions() const { return programme_.filePath(QStringLiteral("Banc.prp")); }
    EtatConfiguration configuration;
    QString dossier() const { return dossier_.path(); }

private:
    QTemporaryDir programme_;
    QTemporaryDir dossier_;
    WidgetInteraction boites_;
    ScopedInteraction portee_{boites_};
};

// ---- The file list ----

constexpr int kDossiers = 35;     // first level
constexpr int kSousDossiers = 10; // second level, under each first-level folder
constexpr int kFichiersParDossier = 100;
constexpr int kFichiers = kDossiers * kSousDossiers * kFichiersParDossier;

// The tree, made once per process: dNN/sN/file-NNNNN.doc.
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

void BM_SelectTreeOf35000Files(benchmark::State& state)
{
    const QString racine = arbre();
    Banc banc;
    const auto composant = createCompoundPropertyComponent();
    frmModifierProprietes f(racine, true, banc.configuration, *composant);
    f.show();
    if (!QTest::qWaitForWindowExposed(&f)) {
        state.SkipWithError("the dialog was not shown");
        return;
    }
    QTest::mouseClick(f.chkSousDossiers, Qt::LeftButton, {}, QPoint(6, f.chkSousDossiers->height() / 2));
    double ecartMax = 0;
    for (auto _ : state) {
        double ecart = 0;
        const double ms = mesurerAvecEcarts(
            [&f] {
                QTest::mouseClick(f.cmdSelect, Qt::LeftButton);
                // Until the list stands and the dialog is free again.
                while (f.executionEnCours())
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
                QApplication::processEvents();
            },
            &ecart);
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

// ---- The opening with a large condition set ----

// Row 0 on Title (entry 1) with a value of `octets` letters, a blank every
// `mot` letters (0: none), written piece by piece so that the benchmark itself
// never holds it whole.
bool valeurLongue(QFile& f, qint64 octets, int mot)
{
    const QByteArray debut("1,\"");
    if (f.write(debut) != debut.size())
        return false;
    QByteArray morceau(64 * 1024, 'a');
    if (mot > 0) {
        for (qsizetype i = mot; i < morceau.size(); i += mot + 1)
            morceau[i] = ' ';
    }
    for (qint64 reste = octets; reste > 0; reste -= morceau.size()) {
        const qint64 n = std::min<qint64>(reste, morceau.size());
        if (f.write(morceau.constData(), n) != n)
            return false;
    }
    const QByteArray fin("\",\"\",\"\"\r\n");
    return f.write(fin) == fin.size();
}

bool enregistrementsCourts(QFile& f, qint64 nombre)
{
    QByteArray bloc;
    for (int i = 0; i < 10000; ++i)
        bloc += "-1,\"\",\"\",\"\"\r\n";
    for (qint64 n = 0; n < nombre; n += 10000) {
        if (f.write(bloc) != bloc.size())
            return false;
    }
    return true;
}

// Opens the dialog as the main window's F6 does, over the condition set
// `contenu` writes, and closes whatever shows first as a user would (OK on a
// message box, Escape on the dialog), then the dialog.
void ouvrirAvec(benchmark::State& state, const std::function<bool(QFile&)>& contenu)
{
    Banc banc;
    {
        QFile fichier(banc.conditions());
        if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) || !contenu(fichier)) {
            state.SkipWithError("cannot write the conditions file");
            return;
        }
    }
    for (auto _ : state) {
        QElapsedTimer montre;
        double premiereFenetreMs = -1;
        QList<QPointer<QWidget>> vues;
        QTimer pilote;
        pilote.setInterval(1);
        QObject::connect(&pilote, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || vues.contains(w))
                return;
            vues.append(w);
            if (premiereFenetreMs < 0)
                premiereFenetreMs = double(montre.nsecsElapsed()) / 1e6;
            QTimer::singleShot(0, w, [w] {
                QTest::keyClick(w, qobject_cast<QMessageBox*>(w) ? Qt::Key_Return : Qt::Key_Escape);
            });
        });
        pilote.start();
        montre.start();
        {
            const auto composant = createCompoundPropertyComponent();
            frmModifierProprietes dialogue(banc.dossier(), true, banc.configuration, *composant);
            dialogue.exec();
        }
        const double totalMs = double(montre.nsecsElapsed()) / 1e6;
        pilote.stop();
        state.SetIterationTime(totalMs / 1e3);
        state.counters["first_window_ms"] = premiereFenetreMs;
        state.counters["closed_ms"] = totalMs;
    }
    memoireMaximale(state);
}

void BM_OpenWithValueOf20MB(benchmark::State& state)
{
    ouvrirAvec(state, [](QFile& f) { return valeurLongue(f, 20 * 1024 * 1024, 80); });
}
BENCHMARK(BM_OpenWithValueOf20MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_OpenWithOneAndAHalfMillionRecords(benchmark::State& state)
{
    ouvrirAvec(state, [](QFile& f) { return enregistrementsCourts(f, 1500000); });
}
BENCHMARK(BM_OpenWithOneAndAHalfMillionRecords)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_OpenWithValueOf1MB(benchmark::State& state)
{
    ouvrirAvec(state, [](QFile& f) { return valeurLongue(f, 1024 * 1024, 0); });
}
BENCHMARK(BM_OpenWithValueOf1MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The largest set read: one word filling the file up to its size limit.
void BM_OpenWithTheLargestWordRead(benchmark::State& state)
{
    ouvrirAvec(state, [](QFile& f) { return valeurLongue(f, kTailleMaxConditions - 200, 0); });
}
BENCHMARK(BM_OpenWithTheLargestWordRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
