// The property component: reading every value of a document, opening large
// files (a compound file whose property sets are a few sectors among many,
// and a file that is not a compound file at all), and a full safe save.
#include "platform/compound_file.h"
#include "platform/compound_property_component.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

} // namespace
