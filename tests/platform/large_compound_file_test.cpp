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
#include <functional>
#include <sys/stat.h>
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
// its holes (nothing of the file was written whole), and the caller is told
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
        ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenRead));
        ASSERT_NE(c.ReadSummaryInfo() & PropertyComponent::Sum_Info, 0u);
        EXPECT_EQ(c.GetTitle(), title);
        EXPECT_EQ(c.GetAuthor(), QStringLiteral("Ann"));
        c.ReleaseFile();
        EXPECT_EQ(QFileInfo(path).dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("large.doc")});
    });
}
