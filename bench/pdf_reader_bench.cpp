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
#include <cstdlib>
#include <map>
#include <cstdint>
#include <vector>
#include <zlib.h>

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

// ---- Files whose dictionaries claim far more work than their bytes hold ----
// (the shapes tests/fixtures/readers/pdf/make_costly_pdfs.py writes small).
// Each must read in about the time of a small file: the reader's work is
// bounded by the file's bytes.

// The zlib stream of `head`, `zeros` zero bytes and `tail`, compressed as
// it goes.
QByteArray deflated(const QByteArray& head, qint64 zeros, const QByteArray& tail)
{
    z_stream z{};
    deflateInit(&z, 9);
    QByteArray out;
    std::vector<unsigned char> buffer(1 << 16);
    const QByteArray block(1 << 20, '\0');
    const auto feed = [&](const QByteArray& in, qsizetype n, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(n);
        int r = Z_OK;
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            r = deflate(&z, flush);
            out.append(reinterpret_cast<const char*>(buffer.data()), qsizetype(buffer.size() - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && r != Z_STREAM_END));
    };
    feed(head, head.size(), Z_NO_FLUSH);
    for (qint64 left = zeros; left > 0; left -= block.size())
        feed(block, qsizetype(qMin<qint64>(left, block.size())), Z_NO_FLUSH);
    feed(tail, tail.size(), Z_FINISH);
    deflateEnd(&z);
    return out;
}

// A catalog (1), a page tree (3) and an information dictionary (2): their
// offsets, and the entries of objects 0 to 3 in 4 bytes each (/W [1 2 1]).
struct Head {
    QByteArray bytes = "%PDF-1.5\n";
    QByteArray entries;
    Head()
    {
        entries = QByteArray("\x00\x00\x00\xff", 4);
        const char* objects[] = {"<< /Type /Catalog /Pages 3 0 R >>", "<< /Title (Costly) /Author (Shape) >>",
                                 "<< /Type /Pages /Kids [] /Count 3 >>"};
        for (int n = 1; n <= 3; ++n) {
            const qsizetype at = bytes.size();
            bytes += QByteArray::number(n) + " 0 obj\n" + objects[n - 1] + "\nendobj\n";
            entries += char(1);
            entries += char(at >> 8);
            entries += char(at & 0xFF);
            entries += char(0);
        }
    }
};

// A stream object `n` of the dictionary keys `keys` and the data `data`, and
// "startxref" naming it when `last`.
void appendStream(QByteArray& b, int n, const QByteArray& keys, const QByteArray& data)
{
    b += QByteArray::number(n) + " 0 obj\n<< " + keys + " /Length " + QByteArray::number(data.size())
         + " >>\nstream\n" + data + "\nendstream\nendobj\n";
}

QByteArray withStartxref(QByteArray b, qsizetype x)
{
    return b + "startxref\n" + QByteArray::number(x) + "\n%%EOF\n";
}

// A cross-reference stream of /Size 2147483647 whose /Index lists 100
// million numbers of deflated zeros before the entries of objects 0 to 3:
// 389 KB, 400 MB inflated.
QByteArray denseIndex()
{
    const Head h;
    QByteArray b = h.bytes;
    const qsizetype x = b.size();
    appendStream(b, 6,
                 "/Type /XRef /Size 2147483647 /Index [10 100000000 0 4] /W [1 2 1] /Filter /FlateDecode "
                 "/Root 1 0 R /Info 2 0 R",
                 deflated({}, qint64(400000000), h.entries));
    return withStartxref(b, x);
}

// One predictor row of 64 MiB (1,048,576 columns of 32 components of 16
// bits; TIFF's 8 bits make it 32 MiB) filled by its data, in each of
// `sections` cross-reference streams chained by /Prev.
QByteArray longRows(int predictor, int sections)
{
    const Head h;
    QByteArray b = h.bytes;
    const bool tiff = predictor == 2;
    const qint64 row = qint64(1048576) * 32 * (tiff ? 1 : 2);
    const QByteArray head = (tiff ? QByteArray() : QByteArray(1, char(predictor - 10))) + h.entries;
    const QByteArray data = deflated(head, row - h.entries.size(), {});
    qsizetype x = -1;
    for (int k = 0; k < sections; ++k) {
        const qsizetype at = b.size();
        appendStream(b, 6 + k,
                     "/Type /XRef /Size 2147483647 /W [1 2 1] /Filter /FlateDecode /DecodeParms << /Predictor "
                         + QByteArray::number(predictor) + " /Columns 1048576 /Colors 32 /BitsPerComponent "
                         + (tiff ? "8" : "16") + " >> /Root 1 0 R /Info 2 0 R"
                         + (x >= 0 ? " /Prev " + QByteArray::number(x) : QByteArray()),
                     data);
        x = at;
    }
    return withStartxref(b, x);
}

// The information dictionary's six values in two object streams of 8 MiB
// under the Paeth predictor (rows of 1,024 bytes), taken in turns.
QByteArray objectStreamsInTurns()
{
    QByteArray b = "%PDF-1.5\n";
    QList<qsizetype> at(41, -1);
    at[1] = b.size();
    b += "1 0 obj\n<< /Type /Catalog /Pages 3 0 R >>\nendobj\n";
    at[3] = b.size();
    b += "3 0 obj\n<< /Type /Pages /Kids [] /Count 3 >>\nendobj\n";
    at[2] = b.size();
    b += "2 0 obj\n<< /Title 20 0 R /Author 30 0 R /Subject 21 0 R /Keywords 31 0 R /Creator 22 0 R "
         "/Producer 32 0 R >>\nendobj\n";
    constexpr int kColumns = 1024;
    for (int stream : {10, 11}) {
        const int base = stream == 10 ? 20 : 30;
        QByteArray header;
        QByteArray body;
        for (int k = 0; k < 3; ++k) {
            header += QByteArray::number(base + k) + ' ' + QByteArray::number(body.size()) + ' ';
            body += "(Value " + QByteArray::number(base + k) + ")\n";
        }
        // One row of text under Paeth with zeros above (each byte less the
        // one before it), a row undoing it back to zeros, then rows of zeros.
        const QByteArray text = (header + body).leftJustified(kColumns, '\0');
        QByteArray rows(1, char(4));
        for (int i = 0; i < kColumns; ++i)
            rows += char(text[i] - (i > 0 ? text[i - 1] : 0));
        rows += char(2); // Up: zeros less the row above
        for (int i = 0; i < kColumns; ++i)
            rows += char(-text[i]);
        QByteArray zeroRows;
        for (int r = 0; r < 64; ++r)
            zeroRows += char(4) + QByteArray(kColumns, '\0');
        QByteArray data = rows;
        for (int k = 0; k < (8 << 20) / kColumns / 64; ++k)
            data += zeroRows;
        at[stream] = b.size();
        appendStream(b, stream,
                     "/Type /ObjStm /N 3 /First " + QByteArray::number(header.size())
                         + " /Filter /FlateDecode /DecodeParms << /Predictor 14 /Columns 1024 >>",
                     deflated(data, 0, {}));
    }
    // A cross-reference stream lists them all (/W [1 2 1]).
    const auto entry = [](int type, qsizetype second, int third) {
        return QByteArray(1, char(type)) + char(second >> 8) + char(second & 0xFF) + char(third);
    };
    QByteArray entries = entry(0, 0, 0xFF);
    for (int n : {1, 2, 3, 10, 11})
        entries += entry(1, at[n], 0);
    for (int stream : {10, 11}) {
        for (int k = 0; k < 3; ++k)
            entries += entry(2, stream, k);
    }
    const qsizetype x = b.size();
    appendStream(b, 40,
                 "/Type /XRef /Size 41 /Index [0 4 10 2 20 3 30 3] /W [1 2 1] /Filter /FlateDecode "
                 "/Root 1 0 R /Info 2 0 R",
                 deflated(entries, 0, {}));
    return withStartxref(b, x);
}

// Rows of 1,024 bytes of `data` under the Paeth predictor, the first after
// the row `above`.
QByteArray paethRows(const QByteArray& data, QByteArray above)
{
    constexpr int kColumns = 1024;
    QByteArray out;
    for (qsizetype r = 0; r < data.size(); r += kColumns) {
        const QByteArray row = data.mid(r, kColumns).leftJustified(kColumns, '\0');
        out += char(4);
        for (int i = 0; i < kColumns; ++i) {
            const int a = i > 0 ? static_cast<unsigned char>(row[i - 1]) : 0;
            const int b = static_cast<unsigned char>(above[i]);
            const int c = i > 0 ? static_cast<unsigned char>(above[i - 1]) : 0;
            const int p = a + b - c;
            const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            out += char(static_cast<unsigned char>(row[i]) - (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
        }
        above = row;
    }
    return out;
}

// The information dictionary, its seven values, the catalog, the page tree
// and its pages, and the page count in three object streams of 8 MiB under
// the Paeth predictor, each object's next in the next stream, so that the
// reading takes its objects from the three in turns; the objects before
// each stream's zeros or, when `late`, after them (a first object "null" at
// offset 0 before the zeros). As make_costly_pdfs.py writes them.
QByteArray objectStreamsThree(bool late)
{
    constexpr int kColumns = 1024;
    constexpr qint64 kPadding = 8 << 20;
    const std::vector<std::pair<int, std::vector<std::pair<int, QByteArray>>>> streams = {
        {10,
         {{2, "<< /Title 20 0 R /Author 21 0 R /Subject 22 0 R /Keywords 23 0 R /Creator 24 0 R /Producer 25 0 R"
              " /CreationDate 26 0 R >>"},
          {22, "(Subject in 10)"},
          {25, "(Producer in 10)"},
          {3, "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 27 0 R >>"},
          {6, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>"}}},
        {11,
         {{20, "(Title in 11)"},
          {23, "(Keywords in 11)"},
          {26, "(D:20231)"},
          {1, "<< /Type /Catalog /Pages 3 0 R >>"},
          {4, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>"}}},
        {12,
         {{21, "(Author in 12)"},
          {24, "(Creator in 12)"},
          {27, "3"},
          {5, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>"}}},
    };
    QByteArray b = "%PDF-1.5\n";
    const auto entry = [](int type, qsizetype second, int third) {
        return QByteArray(1, char(type)) + char(second >> 16) + char(second >> 8) + char(second & 0xFF) + char(third);
    };
    std::map<int, QByteArray> entries{{0, entry(0, 0, 0xFF)}};
    const QByteArray zeroRow = char(4) + QByteArray(kColumns, '\0');
    const qint64 zeroRows = kPadding / kColumns;
    for (const auto& [stream, objects] : streams) {
        const qint64 lead = late ? zeroRows * kColumns : 0;
        QByteArray header = late ? QByteArray::number(stream + 40) + " 0 " : QByteArray();
        QByteArray body;
        for (const auto& [n, text] : objects) {
            header += QByteArray::number(n) + ' ' + QByteArray::number(lead + body.size()) + ' ';
            body += text + '\n';
        }
        QByteArray data;
        if (late) {
            header = header.leftJustified((header.size() / kColumns + 1) * kColumns, ' ');
            data = paethRows(header + QByteArray("null").leftJustified(kColumns, '\0') + QByteArray(kColumns, '\0'),
                             QByteArray(kColumns, '\0'));
            for (qint64 r = 2; r < zeroRows; ++r)
                data += zeroRow;
            data += paethRows(body, QByteArray(kColumns, '\0'));
        } else {
            const QByteArray text = header + body;
            data = paethRows(text + QByteArray(kColumns, '\0'), QByteArray(kColumns, '\0'));
            for (qint64 r = 1; r < zeroRows; ++r)
                data += zeroRow;
        }
        entries[stream] = entry(1, b.size(), 0);
        if (late)
            entries[stream + 40] = entry(2, stream, 0);
        for (size_t k = 0; k < objects.size(); ++k)
            entries[objects[k].first] = entry(2, stream, int(k) + (late ? 1 : 0));
        appendStream(b, stream,
                     "/Type /ObjStm /N " + QByteArray::number(qsizetype(objects.size()) + (late ? 1 : 0)) + " /First "
                         + QByteArray::number(header.size())
                         + " /Filter /FlateDecode /DecodeParms << /Predictor 14 /Columns 1024 >>",
                     deflated(data, 0, {}));
    }
    // A cross-reference stream lists them all (/W [1 3 1]), every number
    // from 0 to 52, those not listed free.
    QByteArray all;
    for (int n = 0; n <= 52; ++n)
        all += entries.count(n) ? entries[n] : entry(0, 0, 0);
    const qsizetype x = b.size();
    appendStream(b, 53, "/Type /XRef /Size 53 /W [1 3 1] /Filter /FlateDecode /Root 1 0 R /Info 2 0 R",
                 deflated(all, 0, {}));
    return withStartxref(b, x);
}

// Two cross-reference streams of 100 million entries of deflated zeros each
// before those of objects 0 to 3, whose /Prev name each other (778 KB).
QByteArray denseIndexCycle()
{
    const Head h;
    QByteArray b = h.bytes;
    const QByteArray data = deflated({}, qint64(400000000), h.entries);
    const auto keys = [](qsizetype prev) {
        return "/Type /XRef /Size 2147483647 /Index [10 100000000 0 4] /W [1 2 1] /Filter /FlateDecode /Root 1 0 R"
               " /Info 2 0 R /Prev "
               + QByteArray::number(prev).rightJustified(10, '0');
    };
    const qsizetype first = b.size();
    appendStream(b, 6, keys(0), data);
    const qsizetype second = b.size();
    b.truncate(first);
    appendStream(b, 6, keys(second), data);
    appendStream(b, 7, keys(first), data);
    return withStartxref(b, second);
}

// A cross-reference stream of the entries of objects 0 to 3 (2 free), then
// 50 million entries of deflated zeros from object 10 on and the entry of
// an information dictionary numbered 50,000,010 (195 KB); object 2 is free.
QByteArray denseIndexFarInfo()
{
    const Head h;
    QByteArray b = h.bytes;
    const qsizetype info = b.size();
    b += "50000010 0 obj\n<< /Title (Far) >>\nendobj\n";
    QByteArray head = h.entries;
    head.replace(8, 4, QByteArray(4, '\0'));
    const QByteArray tail = QByteArray(1, char(1)) + char(info >> 8) + char(info & 0xFF) + char(0);
    const qsizetype x = b.size();
    appendStream(b, 6,
                 "/Type /XRef /Size 2147483647 /Index [0 4 10 50000001] /W [1 2 1] /Filter /FlateDecode "
                 "/Root 1 0 R /Info 50000010 0 R",
                 deflated(head, qint64(200000000), tail));
    return withStartxref(b, x);
}

// A cross-reference stream of a million entries in use (type 1, at offset
// 0) from object 10 on, then those of objects 0 to 3: more entries in use
// than the reading keeps.
QByteArray entriesInUse()
{
    const Head h;
    QByteArray b = h.bytes;
    QByteArray entries;
    entries.reserve(4000000 + h.entries.size());
    for (int k = 0; k < 1000000; ++k)
        entries += QByteArray("\x01\x00\x00\x00", 4);
    entries += h.entries;
    const qsizetype x = b.size();
    appendStream(b, 6,
                 "/Type /XRef /Size 2147483647 /Index [10 1000000 0 4] /W [1 2 1] /Filter /FlateDecode "
                 "/Root 1 0 R /Info 2 0 R",
                 deflated(entries, 0, {}));
    return withStartxref(b, x);
}

// The reading of the file `bytes` repeated; its counters say how many of
// the information values and the page count it read, and the time allowed
// over the reading of a tiny PDF: 0.1 s and 0.2 s for each megabyte.
void runShape(benchmark::State& state, const QByteArray& bytes)
{
    QTemporaryDir dir;
    const QString path = writeTemp(dir, QStringLiteral("costly.pdf"), bytes);
    int read = 0;
    for (auto _ : state) {
        MetadonneesFichier m;
        m.Pdf.ValeursPDF.Pages = QStringLiteral("1");
        runReaderOnFile(path, LireMetaPDF, m, ReaderContext{});
        const ValeursPDFType& v = m.Pdf.ValeursPDF;
        read = 0;
        const QString* values[] = {&m.Pdf.AuteurPDF, &v.Title,    &v.Subject,      &v.Keywords,
                                   &v.Creator,       &v.Producer, &v.CreationDate, &v.ModDate};
        for (const QString* s : values)
            read += s->isEmpty() ? 0 : 1;
        read += v.Pages != u"1" ? 1 : 0;
        benchmark::DoNotOptimize(m);
    }
    state.counters["file_kb"] = double(bytes.size()) / 1024;
    state.counters["values_read"] = read;
    state.counters["allowed_ms"] = 100 + 200 * double(bytes.size()) / 1e6;
}

void BM_PdfDenseIndex(benchmark::State& state) { runShape(state, denseIndex()); }
void BM_PdfDenseIndexCycle(benchmark::State& state) { runShape(state, denseIndexCycle()); }
void BM_PdfDenseIndexFarInfo(benchmark::State& state) { runShape(state, denseIndexFarInfo()); }
void BM_PdfEntriesInUse(benchmark::State& state) { runShape(state, entriesInUse()); }
void BM_PdfObjectStreamsInTurns(benchmark::State& state) { runShape(state, objectStreamsInTurns()); }
// Values read: the seven of the information dictionary and the page count.
void BM_PdfObjectStreamsThree(benchmark::State& state) { runShape(state, objectStreamsThree(false)); }
void BM_PdfObjectStreamsThreeLate(benchmark::State& state) { runShape(state, objectStreamsThree(true)); }
void BM_PdfLongRows(benchmark::State& state)
{
    runShape(state, longRows(int(state.range(0)), int(state.range(1))));
}

BENCHMARK(BM_PdfDenseIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfDenseIndexCycle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfDenseIndexFarInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfEntriesInUse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfObjectStreamsInTurns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfObjectStreamsThree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfObjectStreamsThreeLate)->Unit(benchmark::kMillisecond);
// Predictors 10 to 14 (each PNG row filter) and 2 (TIFF), one section and ten.
BENCHMARK(BM_PdfLongRows)
    ->ArgsProduct({{10, 11, 12, 13, 14, 2}, {1, 10}})
    ->Unit(benchmark::kMillisecond);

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
