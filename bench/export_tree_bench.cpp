// Exports a mixed tree made by bench/make_export_tree.py (office documents
// copied from the compound-file fixtures, PDF files, JPEG images, HTML pages,
// OpenOffice.org files and plain files, 1,720 files) with every metadata
// family on, as the batch mode does, and compares it with reading every byte
// of the same tree. Reports, as medians of several rounds of one run: files
// per second and the export's time over the time to read every byte, with
// files read in the calling thread only, with two threads and with the count
// the analysis chooses (the "threads" counter), and the time per file of each
// family exported alone in one thread. VARDOLIN_EXPORT_TREE may name a tree
// made beforehand with make_export_tree.py (for profiling runs).
#include "export_run.h"
#include "platform/file_loader.h"
#include "platform/folder_enumeration.h"
#include "platform/property_component.h"
#include "xmlexport/analyser_dossier_xml.h"
#include "xmlexport/export_document.h"
#include "xmlexport/lecteurs_metadonnees.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kRounds = 5;
const char* const kFamilies[] = {"office", "pdf", "images", "html", "openoffice", "plain"};

const QString& generatedTree()
{
    static QTemporaryDir dir;
    static QString root;
    if (root.isEmpty() && qEnvironmentVariableIsSet("VARDOLIN_EXPORT_TREE"))
        root = qEnvironmentVariable("VARDOLIN_EXPORT_TREE") + QLatin1Char('/');
    if (root.isEmpty()) {
        const QString tree = dir.path() + QStringLiteral("/tree");
        const int rc = QProcess::execute(QStringLiteral("python3"),
                                         {QStringLiteral(VARDOLIN_SOURCE_DIR "/bench/make_export_tree.py"), tree});
        if (rc != 0)
            qFatal("make_export_tree.py failed");
        root = tree + QLatin1Char('/');
    }
    return root;
}




// Export and read-every-byte alternately, medians of the rounds; the
// argument is the count of threads reading files (0: the analysis chooses).
void BM_ExportAgainstReadingEveryByte(benchmark::State& state)
{
    const int threads = int(state.range(0));
    const QString& root = generatedTree();
    QTemporaryDir out;
    std::int32_t files = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const auto [e, r] = alternateMedians(
            kRounds, [&] { files = exportTree(root, out, threads); },
            [&] {
                std::int32_t n = 0;
                bytes = 0;
                walkAndRead(root, bytes, n);
            });
        state.SetIterationTime(e / 1e3);
        state.counters["files"] = files;
        state.counters["MB"] = double(bytes) / 1e6;
        state.counters["export_ms"] = e;
        state.counters["read_every_byte_ms"] = r;
        state.counters["ratio"] = e / r;
        state.counters["files_per_second"] = double(files) / (e / 1e3);
        state.counters["threads"] = threadsDeLecture(threads);
    }
}
BENCHMARK(BM_ExportAgainstReadingEveryByte)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Trees of other shapes: 3,000 folders of one file each (argument 0) and
// one folder of 6,000 files (argument 1), mixed kinds; exported with files
// read in the calling thread only and with the count the analysis chooses
// (the median of its choices in "threads"), alternately, medians of the
// rounds ("threaded_over_one" below 1 when the threads help).
const QString& shapedTree(int shape)
{
    static QTemporaryDir dir;
    static QString roots[2];
    QString& root = roots[shape];
    if (root.isEmpty()) {
        root = dir.path() + (shape == 0 ? QStringLiteral("/one-file-folders") : QStringLiteral("/one-folder"));
        const char* const extensions[] = {"txt", "html", "pdf", "doc", "jpg"};
        const int files = shape == 0 ? 3000 : 6000;
        for (int i = 0; i < files; ++i) {
            const QString folder = shape == 0 ? root + QStringLiteral("/%1").arg(i, 4, 10, QLatin1Char('0')) : root;
            QDir().mkpath(folder);
            QFile f(folder + QStringLiteral("/file %1.%2").arg(i).arg(QLatin1String(extensions[i % 5])));
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray("<html><head><title>t</title></head></html>\n") + QByteArray(2000 + i % 7 * 1000, 'x'));
        }
        root += QLatin1Char('/');
    }
    return root;
}

void BM_ExportTreeShapes(benchmark::State& state)
{
    const int shape = int(state.range(0));
    state.SetLabel(shape == 0 ? "one-file folders" : "one big folder");
    const QString& root = shapedTree(shape);
    QTemporaryDir out;
    for (auto _ : state) {
        std::vector<double> chosen;
        const auto [one, threaded] = alternateMedians(
            kRounds,
            [&] {
                exportTree(root, out, 1);
            },
            [&] {
                chosen.push_back(threadsDeLecture(0));
                exportTree(root, out);
            });
        state.SetIterationTime(threaded / 1e3);
        state.counters["one_thread_ms"] = one;
        state.counters["threaded_ms"] = threaded;
        state.counters["threaded_over_one"] = threaded / one;
        state.counters["threads"] = median(chosen);
    }
}
BENCHMARK(BM_ExportTreeShapes)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// One family's folder exported alone, in the calling thread only:
// microseconds per file.
void BM_ExportOneFamily(benchmark::State& state)
{
    const QString folder = generatedTree() + QString::fromLatin1(kFamilies[state.range(0)]) + QLatin1Char('/');
    state.SetLabel(kFamilies[state.range(0)]);
    QTemporaryDir out;
    std::int32_t files = 0;
    for (auto _ : state) {
        std::vector<double> ms;
        for (int round = 0; round < kRounds; ++round)
            ms.push_back(millisecondsOf([&] { files = exportTree(folder, out, 1); }));
        const double m = median(ms);
        state.SetIterationTime(m / 1e3);
        state.counters["files"] = files;
        state.counters["us_per_file"] = m * 1e3 / std::max(1, files);
    }
}
BENCHMARK(BM_ExportOneFamily)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
