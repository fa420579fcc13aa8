// The PDF reader on large generated files beside the time to load the same
// bytes. "ratio" is the reader's time (load included) over the load alone.
#include "platform/file_loader.h"
#include "readers/pdf_fields.h"
#include "readers/pdf_reader.h"
#include "readers/reader_file.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>

namespace {

constexpr int kObjects = 20000;
constexpr int kStreamBytes = 2000; // about 40 MB of stream data in all

// Compressed-looking stream data: every byte value, no structure.
QByteArray noise(std::uint32_t& seed, int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        b[i] = static_cast<char>(seed >> 24);
    }
    return b;
}

enum class Kind { WithInfo, WithoutInfo, CrossReferenceStream };

QByteArray makePdf(Kind kind)
{
    std::uint32_t seed = 12345;
    QByteArray b = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets(kObjects + 4, 0);
    offsets[1] = b.size();
    b += "1 0 obj\n<< /Type /Catalog /Pages 3 0 R >>\nendobj\n";
    offsets[2] = b.size();
    b += "2 0 obj\n<< /Title (A large file) /Author (Bench) /CreationDate (D:20240101120000Z) >>\nendobj\n";
    offsets[3] = b.size();
    b += "3 0 obj\n<< /Type /Pages /Kids [] /Count " + QByteArray::number(kObjects) + " >>\nendobj\n";
    for (int i = 4; i < kObjects + 4; ++i) {
        offsets[i] = b.size();
        b += QByteArray::number(i) + " 0 obj\n<< /Length " + QByteArray::number(kStreamBytes)
             + " /Filter /FlateDecode >>\nstream\n" + noise(seed, kStreamBytes) + "\nendstream\nendobj\n";
    }
    const qsizetype x = b.size();
    if (kind == Kind::CrossReferenceStream) {
        b += QByteArray::number(kObjects + 4) + " 0 obj\n<< /Type /XRef /Size " + QByteArray::number(kObjects + 5)
             + " /Root 1 0 R /Info 2 0 R >>\nstream\n" + noise(seed, 6 * kObjects) + "\nendstream\nendobj\n";
    } else {
        b += "xref\n0 " + QByteArray::number(kObjects + 4) + "\n0000000000 65535 f \n";
        for (int i = 1; i < kObjects + 4; ++i)
            b += QByteArray::number(offsets[i]).rightJustified(10, '0') + " 00000 n \n";
        b += "trailer\n<< /Size " + QByteArray::number(kObjects + 4) + " /Root 1 0 R";
        if (kind == Kind::WithInfo)
            b += " /Info 2 0 R";
        b += " >>\n";
    }
    b += "startxref\n" + QByteArray::number(x) + "\n%%EOF\n";
    return b;
}

QString writeTemp(QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

double secondsOf(auto&& work)
{
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void runReader(benchmark::State& state, Kind kind)
{
    QTemporaryDir dir;
    const QByteArray bytes = makePdf(kind);
    const QString path = writeTemp(dir, QStringLiteral("large.pdf"), bytes);
    // One load first so that the file is in the page cache; then each
    // iteration times the reader and, untimed, a plain load of the same file,
    // so that both see the same machine.
    benchmark::DoNotOptimize(fileloader::loadWholeFile(path));
    double load = 0;
    double reader = 0;
    for (auto _ : state) {
        MetadonneesFichier m;
        m.Pdf.ValeursPDF.Pages = QStringLiteral("1");
        reader += secondsOf([&] { runReaderOnFile(path, LireMetaPDF, m, ReaderContext{}); });
        benchmark::DoNotOptimize(m);
        state.PauseTiming();
        load += secondsOf([&] { benchmark::DoNotOptimize(fileloader::loadWholeFile(path)); });
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes.size());
    state.counters["load_ms"] = load * 1e3 / double(state.iterations());
    state.counters["ratio"] = reader / load;
}

// A 900 MB file whose stream data is a hole (a sparse file): the reader
// reads its start and its end, not the bytes between, so its time and
// memory do not grow with the file.
void BM_PdfSparseLargeFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray head = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                            "2 0 obj\n<< /Type /Pages /Count 3 >>\nendobj\n"
                            "3 0 obj\n<< /Title (Sparse) >>\nendobj\n";
    const qint64 size = qint64(900) << 20;
    const QByteArray table = "xref\n0 4\n0000000000 65535 f \n0000000009 00000 n \n0000000058 00000 n \n"
                             "0000000101 00000 n \ntrailer\n<< /Size 4 /Root 1 0 R /Info 3 0 R >>\nstartxref\n";
    const QByteArray tail = table + QByteArray::number(size - table.size() - 9 - 7) + "\n%%EOF\n";
    const QString path = dir.filePath(QStringLiteral("sparse.pdf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(head) != head.size() || !f.resize(size - tail.size())
        || !f.seek(size - tail.size()) || f.write(tail) != tail.size()) {
        state.SkipWithError("cannot write the sparse file");
        return;
    }
    f.close();
    for (auto _ : state) {
        MetadonneesFichier m;
        runReaderOnFile(path, LireMetaPDF, m, ReaderContext{});
        if (m.Pdf.ValeursPDF.Title != QStringLiteral("Sparse"))
            state.SkipWithError("the reader did not find the title");
        benchmark::DoNotOptimize(m);
    }
}

void BM_PdfWithInfo(benchmark::State& state) { runReader(state, Kind::WithInfo); }
void BM_PdfWithoutInfo(benchmark::State& state) { runReader(state, Kind::WithoutInfo); }
void BM_PdfCrossReferenceStream(benchmark::State& state) { runReader(state, Kind::CrossReferenceStream); }

// The reader over bytes already in memory (no file read at all).
void runInMemory(benchmark::State& state, Kind kind)
{
    const QByteArray bytes = makePdf(kind);
    for (auto _ : state) {
        MetadonneesFichier m;
        runReaderOnBytes(bytes, LireMetaPDF, m, ReaderContext{});
        benchmark::DoNotOptimize(m);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes.size());
}

void BM_PdfWithInfoInMemory(benchmark::State& state) { runInMemory(state, Kind::WithInfo); }
void BM_PdfWithoutInfoInMemory(benchmark::State& state) { runInMemory(state, Kind::WithoutInfo); }
void BM_PdfCrossReferenceStreamInMemory(benchmark::State& state) { runInMemory(state, Kind::CrossReferenceStream); }

// Crafted inputs of 100 MB over bytes in memory: repeated keywords and
// closers that a reader cutting and re-searching text would take minutes on.
QByteArray repeated(QByteArrayView head, QByteArrayView unit)
{
    QByteArray b = head.toByteArray();
    b.reserve(100 << 20);
    while (b.size() < 100 << 20)
        b += unit;
    return b;
}

void BM_PdfCrafted(benchmark::State& state, QByteArrayView unit)
{
    const QByteArray b = repeated("%PDF-1.4\n", unit);
    for (auto _ : state) {
        MetadonneesFichier m;
        runReaderOnBytes(b, LireMetaPDF, m, ReaderContext{});
        benchmark::DoNotOptimize(m);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * b.size());
}

void BM_PdfFieldsCrafted(benchmark::State& state, QByteArrayView unit)
{
    const QByteArray b = repeated("<</Title", unit);
    for (auto _ : state) {
        GroupePDF pdf;
        ExtraireChampsPDF(b, pdf);
        benchmark::DoNotOptimize(pdf);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * b.size());
}

BENCHMARK_CAPTURE(BM_PdfCrafted, info_run, QByteArrayView("/Info"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PdfCrafted, info_blank, QByteArrayView("/Info 1 "))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PdfCrafted, root_refs, QByteArrayView("/Root 1 0 R"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PdfCrafted, startxref, QByteArrayView("startxref "))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PdfCrafted, prev, QByteArrayView("/Prev 12 "))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PdfFieldsCrafted, closers, QByteArrayView("(x) )/"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PdfFieldsCrafted, escapes, QByteArrayView("(\\1\\9"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PdfFieldsCrafted, blanks, QByteArrayView(")     "))->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PdfSparseLargeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfWithInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfWithoutInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfCrossReferenceStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfWithInfoInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfWithoutInfoInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfCrossReferenceStreamInMemory)->Unit(benchmark::kMillisecond);

} // namespace
