// A compound file of any size gives its property sets: one of more than a
// gibibyte, or of 5 GB, whose allocation table, directory and property
// stream lie at its end, is read piece by piece. The files are sparse (the
// header at the start, the structures at the end, a hole between).
#include "platform/compound_property_component.h"

#include "../ole_builder.h"
#include "../sparse_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct LargeSize {
    const char* name;
    std::int64_t bytes;
};
const LargeSize kLargeSizes[] = {{"1,100 MiB", sparsefiles::kJustOverOneGiB}, {"5 GB", sparsefiles::kFiveGB}};

// The summary set every large file holds, in its mini stream at its end.
QByteArray summary()
{
    using namespace olebuilder;
    return propertySet({{fmtidSummary(), section({{1, i2(1252)}, {2, lpstr("Huge report")}, {4, lpstr("Ann")}})}});
}

// Runs `check` on a sparse compound file of each large size in turn, holding
// the summary set, written as "large.doc" in a temporary folder and removed
// after it: `path` names it and `size` is its size (whole sectors). The test
// is skipped where the file system keeps no sparse files, and ends at the
// first fatal failure.
void forEachLargeFile(const std::function<void(const QString& path, std::int64_t size)>& check)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const LargeSize& size : kLargeSizes) {
        SCOPED_TRACE(size.name);
        const sparsefiles::Compound file = sparsefiles::compound(size.bytes, olebuilder::kSummaryStream, summary());
        const QString path = dir.filePath(QStringLiteral("large.doc"));
        if (!sparsefiles::write(path, file.head, file.size, file.tail))
            GTEST_SKIP() << "this file system keeps no sparse files";
        check(path, file.size);
        QFile::remove(path);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// Writes a compound file of `size` bytes holding the summary set, its free
// sectors between its header and its structures filled with bytes (no hole).
bool writeDense(const QString& path, std::int64_t size)
{
    const sparsefiles::Compound file = sparsefiles::compound(size, olebuilder::kSummaryStream, summary());
    if (!sparsefiles::write(path, file.head, file.size, file.tail))
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const QByteArray fill(4 * int(sparsefiles::kMiB), 'd');
    const std::int64_t end = file.size - file.tail.size();
    bool ok = true;
    for (std::int64_t at = file.head.size(); ok && at < end; at += fill.size()) {
        const std::int64_t n = std::min<std::int64_t>(fill.size(), end - at);
        ok = ::pwrite(fd, fill.constData(), size_t(n), off_t(at)) == n;
    }
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    return ok;
}

// The pages of a file in memory that are not on the disk yet: written and
// not yet handed to it, or on their way. Nothing where the system cannot
// tell (the call came with Linux 6.5).
std::optional<std::int64_t> pagesNotOnDisk(int fd)
{
    struct Range {
        std::uint64_t offset;
        std::uint64_t length; // 0: to the end
    } range{0, 0};
    struct Stat {
        std::uint64_t cached;
        std::uint64_t dirty;
        std::uint64_t writeback;
        std::uint64_t evicted;
        std::uint64_t recentlyEvicted;
    } st{};
    constexpr long kCacheStat = 451;
    if (::syscall(kCacheStat, fd, &range, &st, 0) != 0)
        return std::nullopt;
    return std::int64_t(st.dirty + st.writeback);
}

} // namespace

TEST(LargeCompoundFiles, PropertySetsAtTheEndOfAFileOfAnySizeAreRead)
{
    forEachLargeFile([](const QString& path, std::int64_t) {
        CompoundPropertyComponent c;
        ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenRead)) << c.lastError().toStdString();
        EXPECT_EQ(c.ReadSummaryInfo() & PropertyComponent::Sum_Info, PropertyComponent::Sum_Info);
        EXPECT_EQ(c.GetTitle(), QStringLiteral("Huge report"));
        EXPECT_EQ(c.GetAuthor(), QStringLiteral("Ann"));
        c.ReleaseFile();
    });
}

// The save of a large file copies it by ranges and rewrites only the sectors
// that change: the new file holds the new title, keeps the original's size and
// its holes (nothing of the file was written whole, and no more of it is
// allocated than of the original), and the caller is told
// how far the save is until it is done. So with a lease on the original (the
// copy made in the kernel) and without one (the copy read once, its digest
// made on the way).
TEST(LargeCompoundFiles, SavingALargeFileRewritesOnlyWhatChanges)
{
    struct NoLease final : CompoundPropertyComponent::SaveCalls {
        ReadLease::Outcome takeLease(ReadLease&, int) override { return ReadLease::Outcome::Unavailable; }
    } noLease;
    const QString title = QStringLiteral("Revised report, with a title long enough to need more room");
    for (const bool leased : {true, false})
    forEachLargeFile([&](const QString& path, std::int64_t size) {
        SCOPED_TRACE(leased ? "a lease where the system grants one" : "no lease");
        CompoundPropertyComponent c;
        if (!leased)
            c.setSaveCalls(&noLease);
        std::vector<std::pair<std::int64_t, std::int64_t>> told;
        c.setSaveProgress([&](std::int64_t done, std::int64_t total) { told.emplace_back(done, total); });
        struct stat was {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &was), 0);
        ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenReadWrite)) << c.lastError().toStdString();
        ASSERT_NE(c.ReadSummaryInfo() & PropertyComponent::Sum_Info, 0u);
        ASSERT_TRUE(c.SetTitle(title));
        ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
        EXPECT_TRUE(c.lastSaveChangedFile());
        EXPECT_EQ(c.GetTitle(), title);
        c.ReleaseFile();

        ASSERT_GE(told.size(), 3u);
        for (std::size_t i = 1; i < told.size(); ++i) {
            EXPECT_GE(told[i].first, told[i - 1].first);
            EXPECT_EQ(told[i].second, told[0].second);
        }
        EXPECT_EQ(told.back().first, told.back().second);

        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_size, size);
        EXPECT_LT(std::int64_t(st.st_blocks) * 512, 64 * sparsefiles::kMiB) << "the holes were written out";
        // With a lease and without one, the holes are kept as the file
        // system keeps them, not in larger blocks.
        EXPECT_LE(std::int64_t(st.st_blocks) * 512, std::int64_t(was.st_blocks) * 512 + 256 * 1024)
            << "the holes were kept only in larger blocks";
        ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenRead));
        ASSERT_NE(c.ReadSummaryInfo() & PropertyComponent::Sum_Info, 0u);
        EXPECT_EQ(c.GetTitle(), title);
        EXPECT_EQ(c.GetAuthor(), QStringLiteral("Ann"));
        c.ReleaseFile();
        EXPECT_EQ(QFileInfo(path).dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("large.doc")});
    });
}

// The new file of a large save reaches the disk as it is written, not all at
// once at the end: at every word of progress, little of it is still only in
// memory, so that the flush that ends the save has next to nothing left and
// no stretch of the save waits long on the disk without telling how far it
// is. So with a lease (the copy made in the kernel) and without one (the
// copy read through this process).
TEST(LargeCompoundFiles, ALargeSavesNewFileReachesTheDiskAsItIsWritten)
{
    struct NoLease final : CompoundPropertyComponent::SaveCalls {
        ReadLease::Outcome takeLease(ReadLease&, int) override { return ReadLease::Outcome::Unavailable; }
    } noLease;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("dense.doc"));
    const std::int64_t size = 96 * sparsefiles::kMiB;
    ASSERT_TRUE(writeDense(path, size));
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::optional<std::int64_t> pages = pagesNotOnDisk(fd);
        ::close(fd);
        if (!pages)
            GTEST_SKIP() << "this system cannot tell which pages of a file are on the disk";
    }
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    for (const bool leased : {true, false}) {
        SCOPED_TRACE(leased ? "a lease where the system grants one" : "no lease");
        CompoundPropertyComponent c;
        if (!leased)
            c.setSaveCalls(&noLease);
        // The new file while it is written: the one temporary file beside
        // the document.
        int watched = -1;
        std::int64_t mostNotOnDisk = 0;
        int looks = 0;
        c.setSaveProgress([&](std::int64_t, std::int64_t) {
            if (watched < 0) {
                const QStringList temporary = QDir(dir.path()).entryList({QStringLiteral(".dense.doc.*")},
                                                                        QDir::Files | QDir::Hidden);
                if (temporary.size() == 1)
                    watched = ::open(QFile::encodeName(dir.filePath(temporary.front())).constData(),
                                     O_RDONLY | O_CLOEXEC);
            }
            if (watched < 0)
                return;
            if (const std::optional<std::int64_t> pages = pagesNotOnDisk(watched)) {
                mostNotOnDisk = std::max(mostNotOnDisk, *pages * pageSize);
                ++looks;
            }
        });
        ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenReadWrite)) << c.lastError().toStdString();
        ASSERT_NE(c.ReadSummaryInfo() & PropertyComponent::Sum_Info, 0u);
        ASSERT_TRUE(c.SetTitle(leased ? QStringLiteral("Leased") : QStringLiteral("Not leased")));
        ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
        c.ReleaseFile();
        if (watched >= 0)
            ::close(watched);
        ASSERT_GE(looks, 10) << "the new file was not seen while it was written";
        // A piece being written and the one before it on its way, at most.
        EXPECT_LE(mostNotOnDisk, 20 * sparsefiles::kMiB);
    }
}

// The progress of a save weighs each step by what it costs: the walks of the
// other streams' chains read only the allocation table, so that on a document
// of one long stream the copy fills the bar, and the rest of the save (the
// new streams written, checked and put in place) is a sliver of it, not a
// jump from a third to the end.
TEST(LargeCompoundFiles, TheProgressOfASaveWeighsEachStepByWhatItCosts)
{
    struct Watching final : CompoundPropertyComponent::SaveCalls {
        ReadLease::Outcome lease = ReadLease::Outcome::Unavailable;
        std::optional<std::pair<std::int64_t, std::int64_t>> atFirstWrite;
        std::pair<std::int64_t, std::int64_t> last{0, 0};
        ReadLease::Outcome takeLease(ReadLease& l, int fd) override { return lease = l.take(fd); }
        bool writeAt(int fd, std::int64_t offset, const QByteArray& bytes) override
        {
            if (!atFirstWrite)
                atFirstWrite = last;
            return SaveCalls::writeAt(fd, offset, bytes);
        }
    } calls;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const sparsefiles::Compound file =
        sparsefiles::compound(sparsefiles::kJustOverOneGiB, olebuilder::kSummaryStream, summary(), true);
    const QString path = dir.filePath(QStringLiteral("long.doc"));
    if (!sparsefiles::write(path, file.head, file.size, file.tail))
        GTEST_SKIP() << "this file system keeps no sparse files";
    CompoundPropertyComponent c;
    c.setSaveCalls(&calls);
    c.setSaveProgress([&](std::int64_t done, std::int64_t total) { calls.last = {done, total}; });
    ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenReadWrite)) << c.lastError().toStdString();
    ASSERT_NE(c.ReadSummaryInfo() & PropertyComponent::Sum_Info, 0u);
    ASSERT_TRUE(c.SetTitle(QStringLiteral("One long stream")));
    ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
    c.ReleaseFile();
    if (calls.lease != ReadLease::Outcome::Held)
        GTEST_SKIP() << "no lease here: the original is read twice more, a third of the work each";
    ASSERT_TRUE(calls.atFirstWrite.has_value());
    const auto [done, total] = *calls.atFirstWrite;
    ASSERT_GT(total, 0);
    EXPECT_GE(double(done) / double(total), 0.95) << done << " of " << total << " once the copy was made";
}
