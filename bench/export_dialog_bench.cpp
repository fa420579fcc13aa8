// The export dialog's Build against the export run the batch mode uses, on
// the same tree: a tree made by bench/make_export_tree.py (1,720 mixed files,
// or the tree VARDOLIN_EXPORT_TREE names) and a tree of 20,000 small files in
// one folder. Reports the medians of several rounds of each and their ratio
// ("dialog_over_batch"), and how long a STOP clicked during a Build takes to
// be answered (the longest of the rounds, "stop_ms_max").
#include "export_run.h"

#include "config/ini_access.h"
#include "config/textes_interface.h"
#include "fakes/scripted_interaction.h"
#include "platform/interaction.h"
#include "xmlexport/dialogs/frm_export_xml.h"
#include "xmlexport/variables_export_xml.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kRounds = 5;

const QString& mixedTree()
{
    static QTemporaryDir dir;
    static QString root;
    if (root.isEmpty() && qEnvironmentVariableIsSet("VARDOLIN_EXPORT_TREE"))
        root = qEnvironmentVariable("VARDOLIN_EXPORT_TREE");
    if (root.isEmpty()) {
        root = dir.path() + QStringLiteral("/tree");
        if (QProcess::execute(QStringLiteral("python3"),
                              {QStringLiteral(VARDOLIN_SOURCE_DIR "/bench/make_export_tree.py"), root}) != 0)
            qFatal("make_export_tree.py failed");
    }
    return root;
}

const QString& smallFilesTree()
{
    static QTemporaryDir dir;
    static QString root;
    if (root.isEmpty()) {
        root = dir.path() + QStringLiteral("/small");
        QDir().mkpath(root);
        for (int i = 0; i < 20000; ++i) {
            QFile f(root + QStringLiteral("/note %1.txt").arg(i));
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray(100 + i % 50, 'x'));
        }
    }
    return root;
}

// A program folder with a configuration whose [XML] section points the
// dialog at the tree and at a repository of its own; message boxes answered
// without a window.
class DialogSetting {
public:
    explicit DialogSetting(const QString& tree)
    {
        TextesLangue().chargerAnglais();
        configuration.fichiers.FichierINI = folder_.filePath(QStringLiteral("Vardolin.ini"));
        repository_ = folder_.filePath(QStringLiteral("xml"));
        QDir().mkpath(repository_);
        const QString ini = configuration.fichiers.FichierINI;
        EcrireINI(QStringLiteral("XML"), QStringLiteral("DirectoryFileXML"), repository_, ini);
        EcrireINI(QStringLiteral("XML"), QStringLiteral("DirectoryXML"), tree, ini);
        EcrireINI(QStringLiteral("XML"), QStringLiteral("XMPXML"), QStringLiteral("1"), ini);
    }
    QString exportFile() const { return repository_ + QStringLiteral("/Vardolin.xml"); }

    // What the main window would give the dialog.
    EtatConfiguration configuration;
    VariablesExportXML variables;

private:
    QTemporaryDir folder_;
    QString repository_;
    ScriptedInteraction answers_;
    ScopedInteraction installed_{answers_};
};

// One Build of the shown dialog; with `stopAfterMs` > 0, STOP is clicked
// that long after the start, and the time from that click to the end of the
// run is given (milliseconds).
double build(frmExportXML& dialog, const DialogSetting& setting, int stopAfterMs = 0)
{
    QFile::remove(setting.exportFile());
    QElapsedTimer clock;
    qint64 stopAt = -1;
    if (stopAfterMs > 0) {
        QTimer::singleShot(stopAfterMs, &dialog, [&] {
            stopAt = clock.nsecsElapsed();
            dialog.cmdOK->click();
        });
    }
    clock.start();
    dialog.cmdOK->click();
    const qint64 end = clock.nsecsElapsed();
    return stopAt < 0 ? -1.0 : double(end - stopAt) / 1e6;
}

void dialogAgainstBatch(benchmark::State& state, const QString& tree)
{
    DialogSetting setting(tree);
    frmExportXML dialog(setting.configuration, setting.variables);
    dialog.show();
    QApplication::processEvents();
    QTemporaryDir out;
    for (auto _ : state) {
        const auto [d, b] = alternateMedians(
            kRounds, [&] { build(dialog, setting); }, [&] { exportTree(tree, out); });
        state.SetIterationTime(d / 1e3);
        state.counters["dialog_ms"] = d;
        state.counters["batch_ms"] = b;
        state.counters["dialog_over_batch"] = d / b;
        double stopMax = 0;
        for (int round = 0; round < kRounds; ++round)
            stopMax = std::max(stopMax, build(dialog, setting, int(std::max(20.0, b / 3))));
        state.counters["stop_ms_max"] = stopMax;
    }
}

void BM_DialogBuildMixedTree(benchmark::State& state)
{
    dialogAgainstBatch(state, mixedTree());
}
BENCHMARK(BM_DialogBuildMixedTree)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_DialogBuildSmallFiles(benchmark::State& state)
{
    dialogAgainstBatch(state, smallFilesTree());
}
BENCHMARK(BM_DialogBuildSmallFiles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
