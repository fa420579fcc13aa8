// A compound file of any size gives its property sets: one of more than a
// gibibyte, or of 5 GB, whose allocation table, directory and property
// stream lie at its end, is read piece by piece. The files are sparse (the
// header at the start, the structures at the end, a hole between).
#include "platform/compound_property_component.h"

#include "../ole_builder.h"
#include "../sparse_files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(LargeCompoundFiles, PropertySetsAtTheEndOfAFileOfAnySizeAreRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    using namespace olebuilder;
    const QByteArray summary =
        propertySet({{fmtidSummary(), section({{1, i2(1252)}, {2, lpstr("Huge report")}, {4, lpstr("Ann")}})}});
    const struct {
        const char* name;
        std::int64_t bytes;
    } sizes[] = {{"1,100 MiB", sparsefiles::kJustOverOneGiB}, {"5 GB", sparsefiles::kFiveGB}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        const sparsefiles::Compound file = sparsefiles::compound(size.bytes, kSummaryStream, summary);
        const QString path = dir.filePath(QStringLiteral("large.doc"));
        if (!sparsefiles::write(path, file.head, file.size, file.tail))
            GTEST_SKIP() << "this file system keeps no sparse files";
        CompoundPropertyComponent c;
        ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenRead)) << c.lastError().toStdString();
        EXPECT_EQ(c.ReadSummaryInfo() & PropertyComponent::Sum_Info, PropertyComponent::Sum_Info);
        EXPECT_EQ(c.GetTitle(), QStringLiteral("Huge report"));
        EXPECT_EQ(c.GetAuthor(), QStringLiteral("Ann"));
        c.ReleaseFile();
        QFile::remove(path);
    }
}
