// Peak memory of the export over files of large texts (a PDF information
// dictionary, a web page's header, an XMP packet, an OpenOffice.org meta
// block, each longer than the text cap), with the default threads and with
// one. Each configuration runs in a child process of its own, which reports
// its peak resident size (VmHWM), so one run's peak never hides another's.
#include "export_run.h"
#include "peak_memory.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <array>

namespace {

constexpr qsizetype kText = 40 * 1024 * 1024;

void write(const QString& path, const QByteArray& a, qsizetype fill, const QByteArray& b)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(a);
    const QByteArray line("Words of a long text, written again and again. ");
    QByteArray block;
    while (block.size() < 1024 * 1024)
        block += line;
    for (qsizetype n = 0; n < fill; n += block.size())
        f.write(block.constData(), std::min(block.size(), fill - n));
    f.write(b);
}

// 32 files, 8 of each kind, each with a text of 40 MiB.
QString tree()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        for (int i = 0; i < 8; ++i) {
            const QString d = dir.filePath(QStringLiteral("d%1/").arg(i % 2));
            QDir().mkpath(d);
            const QByteArray n = QByteArray::number(i);
            const QByteArray info = "%PDF-1.4\n1 0 obj\n<< /Title (T" + n + ") /Keywords (";
            const QByteArray rest = ") >>\nendobj\n";
            const QByteArray trailer = "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \ntrailer\n<< /Size 2 "
                                       "/Info 1 0 R >>\nstartxref\n"
                                       + QByteArray::number(info.size() + kText + rest.size()) + "\n%%EOF\n";
            write(d + "f" + n + ".pdf", info, kText, rest + trailer);
            write(d + "f" + n + ".html", "<html><head><title>T" + n + "</title><meta name=\"description\" content=\"",
                  kText, "\">\n</head><body></body></html>\n");
            write(d + "f" + n + ".psd", "8BPS<?xpacket begin='x'?><x pdf:Producer='P" + n + "'/>", kText,
                  "<?xpacket end='w'?>");
            write(d + "f" + n + ".sxw", "PK<office:meta><dc:title>T" + n + "</dc:title><dc:description>", kText,
                  "</dc:description></office:meta>");
        }
    }
    return dir.path();
}

// Threads: 0 the default choice, else that many.
void BM_ExportPeakMemory(benchmark::State& state)
{
    const QString root = tree();
    for (auto _ : state) {
        const long kib = figuresOfAChild<1>([&] {
            QTemporaryDir out;
            exportTree(root, out, int(state.range(0)));
            return std::array<long, 1>{peakKiB()};
        })[0];
        state.counters["peak_MiB"] = double(kib) / 1024.0;
        state.counters["threads"] = double(state.range(0) == 0 ? threadsDeLecture(0) : state.range(0));
    }
}

} // namespace

// 0: the default threads (fewer on a busy machine); 8: the most it takes.
BENCHMARK(BM_ExportPeakMemory)->Arg(0)->Arg(8)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
