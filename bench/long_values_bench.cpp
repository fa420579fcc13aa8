// The OpenOffice.org reader on meta blocks holding values longer than the
// text cap (one or two values of 9 MiB), beside the PDF reader on an
// information dictionary of the same size: the time of a read repeated in
// this process, and in a child process that reads the file once, the time of
// that read (read_ms, on a heap of its own, which earlier reads have not
// shaped) and its peak resident memory (peak_MiB, taken from VmHWM; the child
// starts from the benchmark's own small footprint, reported as start_MiB).
#include "readers/openoffice_reader.h"
#include "readers/pdf_reader.h"
#include "readers/reader_file.h"

#include "peak_memory.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <array>

namespace {

constexpr qsizetype kValue = 9 * 1024 * 1024;

QByteArray words(qsizetype n)
{
    const QByteArray line("Words of a long value, written again and again. ");
    QByteArray b;
    b.reserve(n + line.size());
    while (b.size() < n)
        b += line;
    b.truncate(n);
    return b;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The sample files, written once: 0 one long value, 1 two, 2 the PDF.
QString sample(int which)
{
    static bool made = false;
    const QString names[] = {QStringLiteral("one.sxw"), QStringLiteral("two.sxw"), QStringLiteral("info.pdf")};
    if (!made) {
        made = true;
        const QByteArray value = words(kValue);
        const QByteArray tail = "<meta:initial-creator>Ann</meta:initial-creator></office:meta>";
        const QByteArray one = "PK\x03\x04<office:meta><dc:title>" + value + "</dc:title>" + tail;
        const QByteArray two = "PK\x03\x04<office:meta><dc:title>" + value + "</dc:title><dc:description>" + value
                               + "</dc:description>" + tail;
        const QByteArray info = "%PDF-1.4\n1 0 obj\n<< /Title (" + value + ") /Author (Ann) >>\nendobj\n";
        const QByteArray pdf = info + "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \ntrailer\n<< /Size 2 "
                                      "/Info 1 0 R >>\nstartxref\n"
                               + QByteArray::number(info.size()) + "\n%%EOF\n";
        const QByteArray* bytes[] = {&one, &two, &pdf};
        for (int i = 0; i < 3; ++i) {
            QFile f(folder().filePath(names[i]));
            if (f.open(QIODevice::WriteOnly))
                f.write(*bytes[i]);
        }
    }
    return folder().filePath(names[which]);
}

void read(int which)
{
    MetadonneesFichier m;
    runReaderOnFile(sample(which), which == 2 ? LecteurMeta(LireMetaPDF) : LecteurMeta(LireMetaOpenOffice), m,
                ReaderContext());
    benchmark::DoNotOptimize(m);
}

void BM_LongValueRead(benchmark::State& state)
{
    const int which = int(state.range(0));
    sample(which);
    for (auto _ : state)
        read(which);
}

// One read in a child process of its own, for its peak memory.
void BM_LongValuePeakMemory(benchmark::State& state)
{
    const int which = int(state.range(0));
    sample(which);
    for (auto _ : state) {
        const std::array<long, 3> figures = figuresOfAChild<3>([&] {
            const auto started = std::chrono::steady_clock::now();
            const long before = peakKiB();
            read(which);
            const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
            return std::array<long, 3>{before, peakKiB(), long(took.count())};
        });
        state.counters["start_MiB"] = double(figures[0]) / 1024.0;
        state.counters["peak_MiB"] = double(figures[1]) / 1024.0;
        state.counters["read_ms"] = double(figures[2]) / 1000.0;
    }
}

} // namespace

// 0: one value of 9 MiB; 1: two; 2: a PDF title of 9 MiB.
BENCHMARK(BM_LongValueRead)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LongValuePeakMemory)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);
