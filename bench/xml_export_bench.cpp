// Exports a generated tree of 10,000 files (100 folders of 100 files: text,
// HTML pages, PDF files, JPEG-named files and documents that are not compound
// files) with every metadata family on, as the batch mode does. Reports files
// per second and the peak resident memory of the process.
#include "export_run.h"
#include "platform/file_loader.h"
#include "platform/folder_enumeration.h"
#include "platform/named_streams.h"
#include "platform/property_component.h"
#include "xmlexport/analyser_dossier_xml.h"
#include "xmlexport/export_document.h"
#include "xmlexport/lecteurs_metadonnees.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// 100 folders of 100 files each give the 10,000 files.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

QByteArray contentFor(int i)
{
    // i % 5 picks the kind in the same order as extensionFor: i = 7 gives 7 % 5 = 2, so 2,048 'x'
    // bytes named file 7.txt.
    switch (i % 5) {
    case 0:
        return "<html><head><title>Page " + QByteArray::number(i) +
               "</title><meta name=\"author\" content=\"Ann\"><meta name=\"DC.Subject\" content=\"tests\"></head></html>";
    case 1:
        return "%PDF-1.4\n1 0 obj<</Title(Report " + QByteArray::number(i) +
               ")/Author(Bo)>>endobj\ntrailer<</Info 1 0 R>>\n%%EOF\n";
    case 2:
        return QByteArray(2048, 'x');
    case 3:
        return QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(512, '\0');
    default:
        return QByteArray("not a compound file ") + QByteArray::number(i);
    }
}

const char* extensionFor(int i)
{
    static const char* const ext[] = {"html", "pdf", "txt", "jpg", "doc"};
    return ext[i % 5];
}

const QString& generatedTree()
{
    // The static directory and flag build the tree once per process, shared by both benchmarks,
    // and the directory is removed when the process ends.
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        for (int f = 0; f < kFolders; ++f) {
            // Folder numbers are zero-padded to three digits, as in folder 007.
            const QString folder = dir.path() + QStringLiteral("/tree/folder %1").arg(f, 3, 10, QLatin1Char('0'));
            QDir().mkpath(folder);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                QFile file(folder + QStringLiteral("/file %1.%2").arg(i).arg(QLatin1String(extensionFor(i))));
                // A file that cannot be opened is skipped without notice, so the tree can hold
                // fewer files.
                if (file.open(QIODevice::WriteOnly))
                    file.write(contentFor(i));
            }
        }
        made = true;
    }
    static const QString root = dir.path() + QStringLiteral("/tree/");
    return root;
}

void BM_ExportTenThousandFiles(benchmark::State& state)
{
    const QString& root = generatedTree();
    // Made once before timing; every iteration exports into the same folder.
    QTemporaryDir out;
    std::int32_t files = 0;
    for (auto _ : state) {
        // files keeps the count of the last iteration.
        files = exportTree(root, out);
    }
    state.counters["files"] = files;
    // kIsRate divides by the measured time: 10,000 files over 3 iterations in 6 s gives 5,000
    // files per second.
    state.counters["files_per_second"] =
        benchmark::Counter(double(files) * double(state.iterations()), benchmark::Counter::kIsRate);
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in KiB; it is the peak of the whole process so far, tree generation
    // included.
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ExportTenThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(3);


void BM_ReadEveryFileOnly(benchmark::State& state)
{
    const QString& root = generatedTree();
    std::int32_t files = 0;
    for (auto _ : state) {
        std::int64_t bytes = 0;
        // Reset each iteration so the rate counts one walk per iteration.
        files = 0;
        walkAndRead(root, bytes, files);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["files_per_second"] =
        benchmark::Counter(double(files) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadEveryFileOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
