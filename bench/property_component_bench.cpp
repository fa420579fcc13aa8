// The property component: reading every value of a document, opening large
// files (a compound file whose property sets are a few sectors among many,
// and a file that is not a compound file at all), a full safe save, the save
// of a 1,000 MiB document against a plain copy of it (with its peak memory)
// and against the copy command followed by a flush, in one run, the longest
// silence of the progress through the save of a 700 MiB document,
// and a long run of saves while another program writes the same file.
#include "platform/compound_file.h"
#include "platform/compound_property_component.h"

#include "concurrent_writer.h"
#include "ole_builder.h"
#include "sparse_files.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using PC = PropertyComponent;

QByteArray fixture(const char* name)
{
    const QString dir = QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../tests/fixtures/ole/");
    QFile f(dir + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QTemporaryDir& workFolder()
{
    static QTemporaryDir dir;
    return dir;
}

QString writeOnce(const QString& name, const QByteArray& bytes)
{
    const QString path = workFolder().filePath(name);
    if (!QFileInfo::exists(path)) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    return path;
}

// A 64 MiB compound file: the spreadsheet fixture with its workbook stream grown.
QString largeCompoundFile()
{
    static QString path;
    if (path.isEmpty()) {
        auto f = cfb::CompoundFile::parse(fixture("calc-short.xls"));
        if (f)
            f->writeStream(f->findInRoot("Workbook"), QByteArray(64 << 20, 'w'));
        path = writeOnce("large.xls", f ? f->bytes() : QByteArray());
    }
    return path;
}

void readEverything(PropertyComponent& c, benchmark::State& state)
{
    if (c.ReadSummaryInfo() == 0)
        state.SkipWithError("no property set");
    benchmark::DoNotOptimize(c.GetTitle());
    benchmark::DoNotOptimize(c.GetComments());
    benchmark::DoNotOptimize(c.GetCreateDate());
    benchmark::DoNotOptimize(c.GetTotalEditTime());
    benchmark::DoNotOptimize(c.GetCompany());
    const std::int32_t n = c.UserCount().value_or(0);
    for (std::int32_t i = 0; i < n; ++i) {
        benchmark::DoNotOptimize(c.UserDirectory(i));
        benchmark::DoNotOptimize(c.UserGet(i));
    }
}

void BM_ReadDocumentProperties(benchmark::State& state)
{
    const QString path = writeOnce("writer.doc", fixture("writer-long-comment.doc"));
    CompoundPropertyComponent c;
    for (auto _ : state) {
        c.ReleaseFile();
        if (!c.OpenFile(path, PC::OpenRead))
            state.SkipWithError("cannot open");
        readEverything(c, state);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadDocumentProperties);

void BM_ReadPropertiesOfLargeCompoundFile(benchmark::State& state)
{
    const QString path = largeCompoundFile();
    CompoundPropertyComponent c;
    for (auto _ : state) {
        c.ReleaseFile();
        if (!c.OpenFile(path, PC::OpenRead))
            state.SkipWithError("cannot open");
        readEverything(c, state);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadPropertiesOfLargeCompoundFile);

void BM_RejectLargeFileOfAnotherKind(benchmark::State& state)
{
    const QString path = workFolder().filePath("video.mp4");
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.resize(qint64(256) << 20); // sparse: quick to make, 256 MiB to read
    }
    CompoundPropertyComponent c;
    for (auto _ : state) {
        if (c.OpenFile(path, PC::OpenRead))
            state.SkipWithError("opened a file that is not a compound file");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RejectLargeFileOfAnotherKind);

void BM_SaveChangedTitle(benchmark::State& state)
{
    const QString path = workFolder().filePath("save.doc");
    QFile::remove(path);
    QFile::copy(writeOnce("writer.doc", fixture("writer-long-comment.doc")), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    CompoundPropertyComponent c;
    int i = 0;
    for (auto _ : state) {
        if (!c.OpenFile(path, PC::OpenReadWrite) || !c.SetTitle(QString::number(++i)) || !c.SaveSummaryInfo())
            state.SkipWithError(qPrintable(c.lastError()));
        c.ReleaseFile();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveChangedTitle);

// A dense document of `mib` MiB whose structures and property sets lie at its
// end, its middle filled with bytes (not a hole), written once.
QString denseDocument(int mib)
{
    static QMap<int, QString> paths;
    if (paths.contains(mib))
        return paths[mib];
    using namespace olebuilder;
    const QByteArray summary =
        propertySet({{fmtidSummary(), section({{1, i2(1252)}, {2, lpstr("Large report")}, {4, lpstr("Ann")}})}});
    const sparsefiles::Compound c = sparsefiles::compound(mib * sparsefiles::kMiB, kSummaryStream, summary);
    const QString name = workFolder().filePath(QStringLiteral("dense-%1.doc").arg(mib));
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return {};
    bool ok = ::pwrite(fd, c.head.constData(), size_t(c.head.size()), 0) == c.head.size();
    const QByteArray fill(4 << 20, 'd');
    const std::int64_t end = c.size - c.tail.size();
    for (std::int64_t at = c.head.size(); ok && at < end; at += fill.size()) {
        const std::int64_t n = std::min<std::int64_t>(fill.size(), end - at);
        ok = ::pwrite(fd, fill.constData(), size_t(n), off_t(at)) == n;
    }
    ok = ok && ::pwrite(fd, c.tail.constData(), size_t(c.tail.size()), off_t(end)) == c.tail.size();
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    if (ok)
        paths[mib] = name;
    return ok ? name : QString();
}

// The 1,000 MiB dense document.
QString thousandMiBDocument()
{
    return denseDocument(1000);
}

// The process's peak memory since the last reset, in MiB.
double peakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Setting the title of the 1,000 MiB document: copied by ranges (read once),
// only the changed sectors rewritten and checked.
void BM_SaveTitleOfThousandMiBDocument(benchmark::State& state)
{
    const QString path = thousandMiBDocument();
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the document");
        return;
    }
    CompoundPropertyComponent c;
    double peak = 0;
    int i = 0;
    for (auto _ : state) {
        resetPeak();
        if (!c.OpenFile(path, PC::OpenReadWrite) || !c.SetTitle(QStringLiteral("Title %1").arg(++i))
            || !c.SaveSummaryInfo())
            state.SkipWithError(qPrintable(c.lastError()));
        c.ReleaseFile();
        peak = std::max(peak, peakMiB());
    }
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_SaveTitleOfThousandMiBDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The yardstick: a plain copy of the same document, as a copy command makes
// it (by ranges in the kernel), and the same copy flushed to the disk as the
// save flushes its new file.
void plainCopy(benchmark::State& state, bool flushed)
{
    const QString path = thousandMiBDocument();
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = from + ".copy";
    for (auto _ : state) {
        const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        struct stat st {};
        ::fstat(in, &st);
        for (off_t done = 0; done < st.st_size;) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(st.st_size - done), 0);
            if (n <= 0) {
                state.SkipWithError("copy failed");
                break;
            }
            done += n;
        }
        if (flushed)
            ::fsync(out);
        ::close(in);
        ::close(out);
        ::unlink(to.constData());
    }
}
void BM_PlainCopyOfThousandMiBDocument(benchmark::State& state)
{
    plainCopy(state, false);
}
BENCHMARK(BM_PlainCopyOfThousandMiBDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
void BM_FlushedCopyOfThousandMiBDocument(benchmark::State& state)
{
    plainCopy(state, true);
}
BENCHMARK(BM_FlushedCopyOfThousandMiBDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The save of the 1,000 MiB document against the copy command followed by a
// flush of the copy to the disk, in one run, turn about: the time given is the
// save's; `copy_ms` is the copy's, `ratio` the save's time over the copy's
// (at most 1.5 is the aim), `peak_MiB` the save's peak memory.
void BM_SaveAgainstCopyAndSyncOfThousandMiBDocument(benchmark::State& state)
{
    const QString path = thousandMiBDocument();
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the document");
        return;
    }
    const QString copy = path + QStringLiteral(".copy");
    CompoundPropertyComponent c;
    double peak = 0;
    double saveSeconds = 0;
    double copySeconds = 0;
    int i = 0;
    for (auto _ : state) {
        const auto copyStart = std::chrono::steady_clock::now();
        QProcess cp;
        cp.start(QStringLiteral("cp"), {path, copy});
        const int flushed = cp.waitForFinished(-1) && cp.exitCode() == 0
                                ? ::open(QFile::encodeName(copy).constData(), O_RDONLY | O_CLOEXEC)
                                : -1;
        if (flushed < 0 || ::fsync(flushed) != 0)
            state.SkipWithError("cp failed");
        if (flushed >= 0)
            ::close(flushed);
        const auto copyEnd = std::chrono::steady_clock::now();
        QFile::remove(copy);

        resetPeak();
        const auto saveStart = std::chrono::steady_clock::now();
        if (!c.OpenFile(path, PC::OpenReadWrite) || !c.SetTitle(QStringLiteral("Title %1").arg(++i))
            || !c.SaveSummaryInfo())
            state.SkipWithError(qPrintable(c.lastError()));
        c.ReleaseFile();
        const auto saveEnd = std::chrono::steady_clock::now();
        peak = std::max(peak, peakMiB());

        const double saved = std::chrono::duration<double>(saveEnd - saveStart).count();
        state.SetIterationTime(saved);
        saveSeconds += saved;
        copySeconds += std::chrono::duration<double>(copyEnd - copyStart).count();
    }
    state.counters["copy_ms"] = 1000 * copySeconds / std::max(1, i);
    state.counters["ratio"] = copySeconds > 0 ? saveSeconds / copySeconds : 0;
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_SaveAgainstCopyAndSyncOfThousandMiBDocument)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Setting the title of a 5 GiB sparse document whose one long stream runs
// through the whole file (its bytes a hole on the disk): the time given is the
// save's; `silence_ms` is the longest time between two words of progress
// (each also a look at the lease), from the start of the save to its end.
void BM_SaveTitleOfFiveGiBDocumentWithALongStream(benchmark::State& state)
{
    using namespace olebuilder;
    const QByteArray summary =
        propertySet({{fmtidSummary(), section({{1, i2(1252)}, {2, lpstr("Long stream")}, {4, lpstr("Ann")}})}});
    const sparsefiles::Compound c =
        sparsefiles::compound(std::int64_t(5) << 30, kSummaryStream, summary, true);
    const QString path = workFolder().filePath(QStringLiteral("five.doc"));
    if (!sparsefiles::write(path, c.head, c.size, c.tail)) {
        state.SkipWithError("this file system keeps no sparse files");
        return;
    }
    CompoundPropertyComponent component;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last;
    double silence = 0;
    component.setSaveProgress([&](std::int64_t, std::int64_t) {
        const Clock::time_point now = Clock::now();
        silence = std::max(silence, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });
    int i = 0;
    for (auto _ : state) {
        if (!component.OpenFile(path, PC::OpenReadWrite) || !component.SetTitle(QStringLiteral("Title %1").arg(++i)))
            state.SkipWithError(qPrintable(component.lastError()));
        last = Clock::now();
        if (!component.SaveSummaryInfo())
            state.SkipWithError(qPrintable(component.lastError()));
        const Clock::time_point end = Clock::now();
        silence = std::max(silence, std::chrono::duration<double, std::milli>(end - last).count());
        component.ReleaseFile();
    }
    state.counters["silence_ms"] = silence;
    QFile::remove(path);
}
BENCHMARK(BM_SaveTitleOfFiveGiBDocumentWithALongStream)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Setting the title of a dense 700 MiB document, with a read lease on it
// (first argument 1) and without one (0, refused by the save's calls, as for
// another user's file), each save on a settled file system (second argument
// 1) or straight after the last (0: the file system may still be giving back
// the room of the original the last save let go, which on a file system that
// discards freed blocks at once takes a while): the time given is the save's; `silence_ms` is the longest time
// without a word of progress, from the start of the save to its end (the
// flush of the new file to the disk included), which the window's repainting
// waits on: at most 500 ms is the aim; `silence_began_at_percent` and
// `silence_ended_at_percent` the progress told at the start and the end of
// that stretch (-1: the start of the save, 101: its end).
void BM_SilenceOfSevenHundredMiBSave(benchmark::State& state)
{
    const QString path = denseDocument(700);
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the document");
        return;
    }
    struct NoLease final : CompoundPropertyComponent::SaveCalls {
        ReadLease::Outcome takeLease(ReadLease&, int) override { return ReadLease::Outcome::Unavailable; }
    } noLease;
    CompoundPropertyComponent component;
    if (state.range(0) == 0)
        component.setSaveCalls(&noLease);
    using Clock = std::chrono::steady_clock;
    Clock::time_point last;
    double silence = 0;
    // The percentages told at its start (-1: the save's start) and at its
    // end (101: the save's end).
    double silenceBeganAt = 0;
    double silenceEndedAt = 0;
    double lastPercent = -1;
    std::int64_t calls = 0;
    const auto heard = [&](Clock::time_point now, double percent) {
        const double gap = std::chrono::duration<double, std::milli>(now - last).count();
        if (gap > silence) {
            silence = gap;
            silenceBeganAt = lastPercent;
            silenceEndedAt = percent;
        }
        last = now;
        lastPercent = percent;
    };
    component.setSaveProgress([&](std::int64_t done, std::int64_t total) {
        heard(Clock::now(), total > 0 ? 100.0 * double(done) / double(total) : 100);
        ++calls;
    });
    int i = 0;
    for (auto _ : state) {
        if (!component.OpenFile(path, PC::OpenReadWrite) || !component.SetTitle(QStringLiteral("Title %1").arg(++i)))
            state.SkipWithError(qPrintable(component.lastError()));
        // Settled: what the file system still had to do for the last save
        // (the room of the original it let go given back) done first.
        if (state.range(1) == 1) {
            const int folder = ::open(QFile::encodeName(workFolder().path()).constData(), O_RDONLY | O_CLOEXEC);
            ::syncfs(folder);
            ::close(folder);
        }
        last = Clock::now();
        lastPercent = -1;
        if (!component.SaveSummaryInfo())
            state.SkipWithError(qPrintable(component.lastError()));
        heard(Clock::now(), 101);
        component.ReleaseFile();
    }
    state.counters["silence_ms"] = silence;
    state.counters["silence_began_at_percent"] = silenceBeganAt;
    state.counters["silence_ended_at_percent"] = silenceEndedAt;
    state.counters["progress_calls"] = double(calls) / std::max(1, i);
}
BENCHMARK(BM_SilenceOfSevenHundredMiBSave)->ArgsProduct({{1, 0}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Another program writes the file 3,000 times while it is saved again and
// again; none of its writes may be lost.
void BM_SavesWhileAnotherProgramWrites(benchmark::State& state)
{
    const QString fixturePath =
        QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../tests/fixtures/ole/writer-long-comment.doc");
    for (auto _ : state) {
        const concurrentwriter::Outcome o = concurrentwriter::run(fixturePath, 3000);
        if (!o.prepared || o.lost != 0 || !o.finalSaveWorked)
            state.SkipWithError(qPrintable(QStringLiteral("lost %1: %2").arg(o.lost).arg(o.problem)));
        state.counters["writes"] = o.writes;
        state.counters["lost"] = o.lost;
        state.counters["saves"] = o.saves;
        state.counters["refused"] = o.refused;
        state.counters["written_again"] = o.rewrittenAfterExchange;
    }
}
BENCHMARK(BM_SavesWhileAnotherProgramWrites)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
