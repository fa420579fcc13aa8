// Each metadata reader on a large generated file of its kind, beside the
// time to load what the reader has to read of it (the whole file, or only
// the header lines of a page that has a header end); prints reader time /
// load time per file.
#include "platform/file_loader.h"
#include "readers/html_reader.h"
#include "readers/iptc_reader.h"
#include "readers/openoffice_reader.h"
#include "readers/reader_file.h"
#include "readers/xmp_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>

namespace {

constexpr qsizetype kSize = 32 * 1024 * 1024;

// Pseudo-random bytes without 0xFF, like a JPEG's entropy-coded data.
QByteArray noise(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    std::mt19937 gen(42);
    // gen() % 255 gives 0 to 254, so the value 255 never appears; the fixed seed 42 makes every
    // run write the same bytes, so timings compare across runs.
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(gen() % 255);
    return b;
}

QByteArray textLines(qsizetype n)
{
    QByteArray line("<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor.</p>\r\n");
    QByteArray b;
    // Whole lines are appended until the size reaches n, so the result can pass n by up to one
    // line less a byte; reserving n plus one line covers that, and the loop never reallocates.
    b.reserve(n + line.size());
    while (b.size() < n)
        b += line;
    return b;
}

QByteArray iptcBlock()
{
    QByteArray data;
    // Each entry is the byte 0x1C, the value 2, the entry number, a two-byte big-endian length and
    // the value: "Title" gets the length bytes 0x00 0x05.
    const auto add = [&](int number, const QByteArray& v) {
        data.append(char(0x1C)).append(char(2)).append(char(number));
        data.append(char(v.size() >> 8)).append(char(v.size() & 0xFF));
        data += v;
    };
    add(5, "Title");
    add(25, "one");
    add(25, "two");
    add(120, "A caption");
    QByteArray res("8BIM\x04\x04\x00\x00", 8);
    const int s = int(data.size());
    // A four-byte big-endian size whose top two bytes are always zero, so it is right only while
    // the entries total under 65,536 bytes.
    res.append(char(0)).append(char(0)).append(char(s >> 8)).append(char(s & 0xFF));
    res += data;
    // The length 14 takes the literal's 13 characters and its terminating zero byte.
    const QByteArray seg = QByteArray("Photoshop 3.0", 14) + res;
    QByteArray app("\xFF\xED", 2);
    // The segment length counts its own two bytes, hence seg.size() + 2.
    app.append(char((seg.size() + 2) >> 8)).append(char((seg.size() + 2) & 0xFF));
    return app + seg;
}

const char* kPacket =
    "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta><rdf:RDF><rdf:Description>"
    "<photoshop:City>Brest</photoshop:City><xap:Keywords><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li></rdf:Bag>"
    "</xap:Keywords><dc:subject><rdf:Bag><rdf:li>s</rdf:li></rdf:Bag></dc:subject></rdf:Description></rdf:RDF>"
    "</x:xmpmeta><?xpacket end='w'?>";

// Appended after the 32 MiB body in openoffice_with_meta, so the reader must reach the file's end
// to find it.
const char* kMeta =
    "<office:meta><meta:generator>Writer</meta:generator><dc:title>Title</dc:title>"
    "<meta:user-defined meta:name=\"a\">1</meta:user-defined>"
    "<meta:document-statistic meta:page-count=\"3\"/></office:meta>";

// One generated file: name is both its file name in folder() and the tail of its load/ and read/
// benchmark names, which main pairs to print the ratio.
struct Sample {
    std::string name;
    QByteArray bytes;
    std::function<void(const QString&)> read;
    // How many leading bytes the baseline loads; -1 for the whole file.
    qsizetype baseline = -1;
};

// Its size is the html_with_meta baseline, so that load reads only through the line ending after
// </head>.
const QByteArray kHtmlHeader = "<html><head><title>Page</title><meta name=\"author\" content=\"Ann\"></head>\r\n";

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

std::vector<Sample> samples()
{
    const ReaderContext ctx;
    // A fresh MetadonneesFichier on each call keeps one iteration's results out of the next; ctx
    // is copied into every closure.
    const auto reader = [ctx](LecteurMeta lire) {
        return [ctx, lire](const QString& p) {
            MetadonneesFichier m;
            runReaderOnFile(p, lire, m, ctx);
        };
    };
    const auto oo = reader(LireMetaOpenOffice);
    const auto iptc = reader(LireMetaIPTC);
    const auto html = reader(LireMetaHTML);
    const auto xmp = reader(LireMetaXMP);
    // Each sample concatenates its own copy, so all ten samples hold about 32 MiB each until main
    // writes and clears them.
    const QByteArray body = noise(kSize);
    return {
        {"openoffice_with_meta", "PK\x03\x04" + body + kMeta, oo},
        {"openoffice_without_meta", "PK\x03\x04" + body, oo},
        {"iptc_with_iptc", "\xFF\xD8" + iptcBlock() + body, iptc},
        {"iptc_without_iptc", "\xFF\xD8\xFF\xE0\x00\x10JFIF" + body, iptc},
        {"html_with_meta", kHtmlHeader + "<body>" + textLines(kSize), html, kHtmlHeader.size()},
        {"html_without_head_end", "<html>\r\n" + textLines(kSize), html},
        {"xmp_with_packet", "8BPS" + QByteArray(kPacket) + body, xmp},
        // Crafted: the whole file is one packet (or one meta block) that the
        // property searches go through form after form.
        {"xmp_whole_file_packet",
         "<?xpacket begin='' id='x'?>" + textLines(kSize) + "<?xpacket end='w'?>" + QByteArray(16, ' '), xmp},
        {"openoffice_whole_file_block", "PK<office:meta>" + textLines(kSize) + "</office:meta>", oo},
        {"xmp_without_packet", "8BPS" + body, xmp},
    };
}

// Adjusted real time per benchmark, filled by RatioReporter as runs finish and read by main after
// all have run.
std::map<std::string, double>& timings()
{
    static std::map<std::string, double> t;
    return t;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            // Runs with no iterations are not recorded, so they never enter a ratio.
            if (r.iterations > 0) {
                std::string name = r.benchmark_name();
                const std::string suffix = "/real_time";
                // UseRealTime adds /real_time to each name; stripping it lets main find runs as
                // load/<name> and read/<name>.
                if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                    name.resize(name.size() - suffix.size());
                timings()[name] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::vector<Sample> all = samples();
    for (Sample& s : all) {
        const QString path = folder().filePath(QString::fromStdString(s.name));
        QFile f(path);
        // Any failed or short write ends the program with 1 before anything runs.
        if (!f.open(QIODevice::WriteOnly) || f.write(s.bytes) != s.bytes.size())
            return 1;
        f.close();
        // The bytes are on disk now; clearing them frees their memory before timing.
        s.bytes.clear();
        benchmark::RegisterBenchmark(("load/" + s.name).c_str(), [path, baseline = s.baseline](benchmark::State& st) {
            for (auto _ : st) {
                // -1 loads the whole file; otherwise only the first baseline bytes, as for
                // html_with_meta.
                if (baseline < 0) {
                    benchmark::DoNotOptimize(fileloader::loadWholeFile(path));
                } else {
                    QFile fichier(path);
                    if (fichier.open(QIODevice::ReadOnly))
                        benchmark::DoNotOptimize(fichier.read(baseline));
                }
            }
        })->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("read/" + s.name).c_str(), [path, read = s.read](benchmark::State& st) {
            for (auto _ : st)
                read(path);
        })->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nreader time / load time (the reader's time includes its load):\n");
    for (const Sample& s : all) {
        const auto load = timings().find("load/" + s.name);
        const auto read = timings().find("read/" + s.name);
        // Printed only when both runs were recorded and the load took time: 30 ms of reading over
        // 10 ms of loading prints 3.00x.
        if (load != timings().end() && read != timings().end() && load->second > 0)
            std::printf("  %-28s %6.2fx\n", s.name.c_str(), read->second / load->second);
    }
    benchmark::Shutdown();
    return 0;
}
