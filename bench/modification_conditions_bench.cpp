// Opening the modification dialog (what F6 does) with a large current
// condition set: one value of 20 MB, 1.5 million short records, one value of
// 1 MB, and one value of a quarter of a megabyte without a blank (laid out in
// its value box). Reports the time until the first window shows (the dialog,
// or the message that refuses the set), the time until the dialog is closed
// again, and the peak resident memory of the process (run one benchmark per
// process for a clean peak: --benchmark_filter).
#include "config/fichier_conditions.h"
#include "config/fichiers_configuration.h"
#include "modify/frm_modifier_proprietes.h"
#include "platform/interaction.h"
#include "platform/widgets/widget_interaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <functional>

namespace {

void memoireMaximale(benchmark::State& state)
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Writes the conditions file piece by piece, so that the benchmark itself
// never holds it whole.
bool ecrire(const QString& chemin, const std::function<bool(QFile&)>& contenu)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && contenu(f);
}

// Row 0 on Title (entry 1) with a value of `octets` letters, a blank every
// `mot` letters (0: none).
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
    QString conditions() const { return programme_.filePath(QStringLiteral("Banc.prp")); }
    QString dossier() const { return dossier_.path(); }

private:
    QTemporaryDir programme_;
    QTemporaryDir dossier_;
    WidgetInteraction boites_;
    ScopedInteraction portee_{boites_};
};

// Opens the dialog as the main window's F6 does and closes whatever shows
// first as a user would (OK on a message box, Escape on the dialog), then the
// dialog. Gives the times to the first window and to the dialog's closing.
void ouvrirEtFermer(benchmark::State& state, const Banc& banc)
{
    for (auto _ : state) {
        QElapsedTimer montre;
        double premiereFenetreMs = -1;
        QPointer<QWidget> vue;
        QTimer pilote;
        pilote.setInterval(1);
        QObject::connect(&pilote, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w == vue)
                return;
            vue = w;
            if (premiereFenetreMs < 0)
                premiereFenetreMs = double(montre.nsecsElapsed()) / 1e6;
            if (auto* boite = qobject_cast<QMessageBox*>(w))
                QTest::keyClick(boite, Qt::Key_Return);
            else
                QTest::keyClick(w, Qt::Key_Escape);
        });
        pilote.start();
        montre.start();
        {
            frmModifierProprietes dialogue(banc.dossier(), true);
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
    Banc banc;
    if (!ecrire(banc.conditions(), [](QFile& f) { return valeurLongue(f, 20 * 1024 * 1024, 80); })) {
        state.SkipWithError("cannot write the conditions file");
        return;
    }
    ouvrirEtFermer(state, banc);
}
BENCHMARK(BM_OpenWithValueOf20MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_OpenWithOneAndAHalfMillionRecords(benchmark::State& state)
{
    Banc banc;
    if (!ecrire(banc.conditions(), [](QFile& f) { return enregistrementsCourts(f, 1500000); })) {
        state.SkipWithError("cannot write the conditions file");
        return;
    }
    ouvrirEtFermer(state, banc);
}
BENCHMARK(BM_OpenWithOneAndAHalfMillionRecords)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_OpenWithValueOf1MB(benchmark::State& state)
{
    Banc banc;
    if (!ecrire(banc.conditions(), [](QFile& f) { return valeurLongue(f, 1024 * 1024, 0); })) {
        state.SkipWithError("cannot write the conditions file");
        return;
    }
    ouvrirEtFermer(state, banc);
}
BENCHMARK(BM_OpenWithValueOf1MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The largest set read: one word filling the file up to its size limit.
void BM_OpenWithTheLargestWordRead(benchmark::State& state)
{
    Banc banc;
    const qint64 octets = kTailleMaxConditions - 200;
    if (!ecrire(banc.conditions(), [octets](QFile& f) { return valeurLongue(f, octets, 0); })) {
        state.SkipWithError("cannot write the conditions file");
        return;
    }
    ouvrirEtFermer(state, banc);
}
BENCHMARK(BM_OpenWithTheLargestWordRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
