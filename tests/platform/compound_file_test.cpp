// The compound-file container: reading streams and rewriting one in a copy
// of the bytes, across the mini-stream cut-off and down to nothing.
#include "platform/compound_file.h"
#include "fakes/test_byte_sources.h"
#include "ole_builder.h"
#include "test_support.h"

#include <QMap>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

QByteArray fixture(const char* name)
{
    return testsupport::readFile(testsupport::fixturePath(QStringLiteral("ole/") + name));
}

} // namespace

TEST(CompoundFile, FindsStreamsByNameWithoutRegardToCase)
{
    const auto f = cfb::CompoundFile::parse(fixture("cp1252-summary-only.doc"));
    ASSERT_TRUE(f.has_value());
    const int word = f->findInRoot("WordDocument");
    ASSERT_GT(word, 0);
    EXPECT_EQ(f->findInRoot("WORDDOCUMENT"), word);
    EXPECT_EQ(f->findInRoot("Missing"), -1);
    const auto content = f->readStream(word);
    ASSERT_TRUE(content.has_value());
    ASSERT_EQ(content->size(), 5000);
    EXPECT_EQ(quint8(content->at(1)), (31 + 1) % 251); // as the fixture script fills it
}

TEST(CompoundFile, RewritesAStreamThroughEverySizeAndKeepsTheOthers)
{
    struct Case {
        const char* file;
        const char* stream;
    };
    const Case files[] = {{"cp1252-summary-only.doc", "Data"},
                          {"v4-sectors-no-user-section.xls", "Small"},
                          {"calc-short.xls", "\005SummaryInformation"}};
    // Sizes: empty (the stream gives up all its sectors), mini, regular, mini
    // again, and one that needs more allocation-table sectors than the
    // header lists (with 512-byte sectors).
    const qsizetype sizes[] = {0, 100, 70000, 4095, 4096, 1, 0, 9000, 8 << 20, 200};
    for (const Case& k : files) {
        SCOPED_TRACE(k.file);
        auto f = cfb::CompoundFile::parse(fixture(k.file));
        ASSERT_TRUE(f.has_value());
        const int target = f->findInRoot(QString::fromLatin1(k.stream));
        ASSERT_GT(target, 0);
        QMap<int, QByteArray> others;
        for (int i = 1; i < f->entries().size(); ++i) {
            if (i != target && f->entries()[i].type == cfb::EntryType::Stream)
                others.insert(i, *f->readStream(i));
        }
        for (qsizetype size : sizes) {
            SCOPED_TRACE(size);
            QByteArray content(size, Qt::Uninitialized);
            for (qsizetype i = 0; i < size; ++i)
                content[i] = char(i * 7 + size);
            QString error;
            ASSERT_TRUE(f->writeStream(target, content, &error)) << error.toStdString();
            const auto again = cfb::CompoundFile::parse(f->bytes(), &error);
            ASSERT_TRUE(again.has_value()) << error.toStdString();
            EXPECT_EQ(again->readStream(target), content);
            for (auto it = others.cbegin(); it != others.cend(); ++it)
                EXPECT_EQ(again->readStream(it.key()), it.value()) << it.key();
            EXPECT_EQ(f->bytes().size() % f->sectorSize(), 0);
            f = again;
        }
    }
}

TEST(CompoundFile, FreedSectorsKeepNoOldContent)
{
    auto f = cfb::CompoundFile::parse(fixture("cp1252-summary-only.doc"));
    ASSERT_TRUE(f.has_value());
    const int data = f->findInRoot("Data");
    const QByteArray secret = QByteArray("SECRET-VALUE").repeated(20);
    ASSERT_TRUE(f->writeStream(data, secret));
    ASSERT_TRUE(f->bytes().contains("SECRET-VALUE"));
    ASSERT_TRUE(f->writeStream(data, "short"));
    EXPECT_FALSE(f->bytes().contains("SECRET-VALUE"));
    ASSERT_TRUE(f->writeStream(data, QByteArray(5000, 'r') + secret));
    ASSERT_TRUE(f->writeStream(data, "short"));
    EXPECT_FALSE(f->bytes().contains("SECRET-VALUE"));
}

TEST(CompoundFile, RefusesWhatIsNotAStream)
{
    auto f = cfb::CompoundFile::parse(fixture("cp1252-summary-only.doc"));
    ASSERT_TRUE(f.has_value());
    const QByteArray before = f->bytes();
    EXPECT_FALSE(f->writeStream(0, "root"));
    EXPECT_FALSE(f->writeStream(99, "nothing"));
    EXPECT_FALSE(f->writeStream(-1, "nothing"));
    EXPECT_EQ(f->bytes(), before);
}

// Inputs the fuzz target found, replayed as it runs them: the first stream
// rewritten with 40 times the first byte's value of bytes.
TEST(CompoundFile, FuzzFindingsRewriteSafely)
{
    struct Case {
        const char* file;
        bool rewritten;
    };
    const Case cases[] = {
        {"fuzz-write-empty-content.cfb", true},            // empty writes copied from a null view
        {"fuzz-mini-chain-outside-mini-stream.cfb", false}, // a mini chain past the mini stream
        {"fuzz-stream-chain-over-structures.cfb", false},   // a chain through the allocation table
        {"fuzz-mini-stream-sector-marked-free.cfb", false}, // a used sector the table calls free
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        const QByteArray bytes = fixture(k.file);
        auto f = cfb::CompoundFile::parse(bytes);
        ASSERT_TRUE(f.has_value());
        int first = -1;
        for (int i = 1; i < f->entries().size() && first < 0; ++i) {
            if (f->entries()[i].type == cfb::EntryType::Stream)
                first = i;
        }
        ASSERT_GT(first, 0);
        const QByteArray content(qsizetype(quint8(bytes.at(0))) * 40, 'v');
        EXPECT_EQ(f->writeStream(first, content), k.rewritten);
        if (!k.rewritten) {
            EXPECT_EQ(f->bytes(), bytes); // a refused rewrite leaves the bytes alone
            continue;
        }
        const auto again = cfb::CompoundFile::parse(f->bytes());
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->readStream(first), content);
    }
}

TEST(CompoundFile, ReadsThePropertySetsInAFewReadsAndNothingElse)
{
    const char* const files[] = {"cp1252-summary-only.doc", "cp1200-with-links.doc", "calc-short.xls",
                                 "v4-sectors-no-user-section.xls", "writer-long-comment.doc"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const QByteArray bytes = fixture(name);
        auto source = std::make_shared<RecordingSource>(bytes);
        const auto f = cfb::CompoundFile::parse(source);
        ASSERT_TRUE(f.has_value());
        QMap<int, QByteArray> sets;
        for (const char* stream : {"\005SummaryInformation", "\005DocumentSummaryInformation"}) {
            const int i = f->findInRoot(QString::fromLatin1(stream));
            if (i > 0)
                sets.insert(i, f->readStream(i).value_or(QByteArray()));
        }
        ASSERT_FALSE(sets.isEmpty());
        // Header, allocation table, directory, mini allocation table and the
        // two sets: a handful of reads whatever the size of the file.
        EXPECT_LE(source->reads.size(), 8u);

        // Every byte never read made different: the sets read the same from
        // that copy, and the other streams do not.
        QByteArray garbled(bytes.size(), char(0xA5));
        for (const auto& [offset, length] : source->reads)
            std::memcpy(garbled.data() + offset, bytes.constData() + offset, length);
        const auto g = cfb::CompoundFile::parse(garbled);
        ASSERT_TRUE(g.has_value());
        for (auto it = sets.cbegin(); it != sets.cend(); ++it)
            EXPECT_EQ(g->readStream(it.key()), it.value());
        for (int i = 1; i < f->entries().size(); ++i) {
            const cfb::DirectoryEntry& e = f->entries()[i];
            if (e.type != cfb::EntryType::Stream || sets.contains(i) || e.size < 64)
                continue;
            SCOPED_TRACE(e.name.toStdString());
            EXPECT_NE(g->readStream(i), cfb::CompoundFile::parse(bytes)->readStream(i));
        }
    }
}

// A rewrite that would have to trust a broken chain is refused, and the
// refusal says how the chain is broken.
TEST(CompoundFile, RefusalsSayHowAChainIsBroken)
{
    using namespace olebuilder;
    // "Data" takes sectors 0 to 9, "WordDocument" 10 to 19.
    const QByteArray summary = propertySet({{fmtidSummary(), section({{1, i2(1252)}})}});
    const QByteArray sound =
        compoundFile({{"Data", body(5000, 2)}, {"WordDocument", body(5000, 1)}, {kSummaryStream, summary}});
    const auto link = [](QByteArray& f, std::uint32_t sector, std::uint32_t next) {
        put32(f, qsizetype(get32(f, 76) + 1) * 512 + 4 * qsizetype(sector), next);
    };
    struct Case {
        const char* what;
        std::uint32_t sector;
        std::uint32_t next;
        QString error;
    };
    const Case cases[] = {
        {"out of the table", 0, 0x00100000, "a stream's chain leaves the allocation table"},
        {"back to its start", 9, 0, "a stream's chain loops"},
        {"into another stream", 9, 10, "a stream's chain overlaps another chain"},
        {"into free space", 9, cfb::FREESECT, "a stream's chain leaves the allocation table"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QByteArray bytes = sound;
        link(bytes, k.sector, k.next);
        auto f = cfb::CompoundFile::parse(bytes);
        ASSERT_TRUE(f.has_value());
        QString error;
        EXPECT_FALSE(f->writeStream(f->findInRoot(kSummaryStream), QByteArray(200, 's'), &error));
        EXPECT_EQ(error, k.error);
        EXPECT_EQ(f->bytes(), bytes);
    }
    QByteArray looping = sound;
    link(looping, get32(looping, 48), get32(looping, 48));
    QString error;
    EXPECT_FALSE(cfb::CompoundFile::parse(looping, &error).has_value());
    EXPECT_EQ(error, "the directory's chain loops");
}

namespace {

// Markers another program appended after a compound file: "MARK0000;" and on.
QByteArray markers(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QStringLiteral("MARK%1;").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
    return out;
}

} // namespace

// Bytes after the compound file's last sector are not free sectors, though
// the allocation table covers them and marks them free: a stream that needs
// more sectors takes them after the end of the file (rounded up to a whole
// sector), the appended bytes stay where they were, and a later rewrite does
// not take them either. Without appended bytes the new sectors follow the
// file's last sector.
TEST(CompoundFile, KeepsTheBytesAppendedAfterTheLastSector)
{
    const QByteArray document = fixture("writer-long-comment.doc");
    ASSERT_EQ(document.size() % 512, 0);
    struct Case {
        const char* what;
        QByteArray appended;
    };
    const Case cases[] = {
        {"200 markers ending inside a sector", markers(200)},
        {"markers filling whole sectors", markers(512).left(4096)},
        {"more bytes than the allocation table covers", markers(8000)},
        {"nothing appended", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QByteArray bytes = document + k.appended;
        const qsizetype grown = ((bytes.size() + 511) / 512) * 512;
        auto f = cfb::CompoundFile::parse(bytes);
        ASSERT_TRUE(f.has_value());
        const int summary = f->findInRoot(olebuilder::kSummaryStream);
        ASSERT_GT(summary, 0);
        QMap<int, QByteArray> others;
        for (int i = 1; i < f->entries().size(); ++i) {
            if (i != summary && f->entries()[i].type == cfb::EntryType::Stream)
                others.insert(i, *f->readStream(i));
        }
        const QByteArray before = *f->readStream(summary);
        for (const qsizetype more : {3000, 9000}) {
            SCOPED_TRACE(more);
            const QByteArray content = before + QByteArray(more, 't');
            QString error;
            ASSERT_TRUE(f->writeStream(summary, content, &error)) << error.toStdString();
            const QByteArray now = f->bytes();
            EXPECT_TRUE(now.mid(document.size(), k.appended.size()) == k.appended) << "appended bytes overwritten";
            // Padded to a whole sector, then grown.
            ASSERT_GT(now.size(), grown);
            EXPECT_TRUE(now.mid(bytes.size(), grown - bytes.size()) == QByteArray(grown - bytes.size(), '\0'));
            const auto again = cfb::CompoundFile::parse(now, &error);
            ASSERT_TRUE(again.has_value()) << error.toStdString();
            EXPECT_EQ(again->readStream(summary), content);
            for (auto it = others.cbegin(); it != others.cend(); ++it)
                EXPECT_EQ(again->readStream(it.key()), it.value()) << it.key();
            f = again;
        }
    }
}
