#include "platform/mac_comments.h"
#include "platform/named_streams.h"
#include "test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/xattr.h>

using namedstreams::ReadStatus;
using namedstreams::WriteStatus;

namespace {

// A temporary folder whose volume keeps user attributes, with a private fallback store.
class StreamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QByteArray native = QFile::encodeName(dir.path());
        if (::setxattr(native.constData(), "user.probe", "x", 1, 0) != 0)
            GTEST_SKIP() << "this volume keeps no user extended attributes";
        ::removexattr(native.constData(), "user.probe");
    }
    QByteArray attribute(const QString& path, const QByteArray& name)
    {
        QByteArray value(70000, '\0');
        const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), name.constData(),
                                     value.data(), static_cast<size_t>(value.size()));
        return n < 0 ? QByteArray("<none>") : value.left(n);
    }
    QTemporaryDir dir;
    QTemporaryDir cache;
    namedstreams::AttributeStreams streams{cache.path()};
};

} // namespace

TEST(NamedStreams, LongNamesAreHashedToFit)
{
    EXPECT_EQ(namedstreams::attributeName("meta.AP.TI"), "user.meta.AP.TI");
    const QString longName = "meta" + QString(".P1").repeated(100);
    const QByteArray a = namedstreams::attributeName(longName);
    EXPECT_LE(a.size(), 255);
    EXPECT_TRUE(a.startsWith("user."));
    EXPECT_NE(a, namedstreams::attributeName(longName + ".TI"));
    EXPECT_EQ(a, namedstreams::attributeName(longName));
}

TEST_F(StreamsTest, WritesReadsAndEmpties)
{
    EXPECT_EQ(streams.read(dir.path(), "meta.TI").status, ReadStatus::Missing);
    ASSERT_EQ(streams.write(dir.path(), "meta.TI", "a\\a\t\r"), WriteStatus::Written);
    EXPECT_EQ(attribute(dir.path(), "user.meta.TI"), "a\\a\t\r");
    const auto r = streams.read(dir.path(), "meta.TI");
    EXPECT_EQ(r.status, ReadStatus::Ok);
    EXPECT_EQ(r.bytes, "a\\a\t\r");
    EXPECT_TRUE(streams.empty(dir.path(), "meta.TI"));
    const auto e = streams.read(dir.path(), "meta.TI");
    EXPECT_EQ(e.status, ReadStatus::Ok);
    EXPECT_TRUE(e.bytes.isEmpty());
    // Emptying a stream that does not exist creates nothing.
    EXPECT_TRUE(streams.empty(dir.path(), "meta.AU"));
    EXPECT_EQ(streams.read(dir.path(), "meta.AU").status, ReadStatus::Missing);
}

TEST_F(StreamsTest, TooLargeValuesGoToTheFallbackStoreAndNeverShadow)
{
    // Larger than any file system keeps in one attribute (64 KiB at most).
    const QByteArray big(200000, 'b');
    ASSERT_EQ(streams.write(dir.path(), "meta.TI", "small"), WriteStatus::Written);
    ASSERT_EQ(streams.write(dir.path(), "meta.TI", big), WriteStatus::WrittenFallback);
    EXPECT_EQ(attribute(dir.path(), "user.meta.TI"), "<none>"); // no stale small value left
    EXPECT_TRUE(QFile::exists(streams.fallbackFile(dir.path(), "meta.TI")));
    EXPECT_EQ(streams.read(dir.path(), "meta.TI").bytes, big);

    // A later small value replaces the large one everywhere.
    ASSERT_EQ(streams.write(dir.path(), "meta.TI", "again"), WriteStatus::Written);
    EXPECT_FALSE(QFile::exists(streams.fallbackFile(dir.path(), "meta.TI")));
    EXPECT_EQ(streams.read(dir.path(), "meta.TI").bytes, "again");

    // Emptying empties both places.
    ASSERT_EQ(streams.write(dir.path(), "meta.TI", big), WriteStatus::WrittenFallback);
    EXPECT_TRUE(streams.empty(dir.path(), "meta.TI"));
    EXPECT_TRUE(streams.read(dir.path(), "meta.TI").bytes.isEmpty());
}

TEST_F(StreamsTest, FallbackFilesAreKeyedByIdentityAndName)
{
    QTemporaryDir other;
    EXPECT_NE(streams.fallbackFile(dir.path(), "meta.TI"), streams.fallbackFile(other.path(), "meta.TI"));
    EXPECT_NE(streams.fallbackFile(dir.path(), "meta.TI"), streams.fallbackFile(dir.path(), "meta.AU"));
    EXPECT_EQ(streams.fallbackFile(dir.path(), "meta.TI"), streams.fallbackFile(dir.path() + "/.", "meta.TI"));
    EXPECT_TRUE(streams.fallbackFile(dir.filePath("missing"), "meta.TI").isEmpty());
}

// The rows kept outside a folder belong to that folder: a folder made again
// at the same path (even with the same inode, which file systems hand out
// again at once) never reads them, and the folder renamed still does.
TEST_F(StreamsTest, FallbackValuesFollowTheFolderNotItsPath)
{
    const QByteArray big(200000, 'r');
    const QString place = dir.filePath("docs");
    const QString moved = dir.filePath("docs-old");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(QDir().mkdir(place));
        ASSERT_EQ(streams.write(place, "meta.TI", big), WriteStatus::WrittenFallback);
        const QString fallback = streams.fallbackFile(place, "meta.TI");
        ASSERT_TRUE(QFile::exists(fallback));
        // Renamed: the folder keeps its value at its new path.
        ASSERT_TRUE(QDir().rename(place, moved));
        EXPECT_EQ(streams.read(moved, "meta.TI").bytes, big);
        EXPECT_EQ(streams.fallbackFile(moved, "meta.TI"), fallback);
        // A new folder at the old path has none.
        ASSERT_TRUE(QDir().mkdir(place));
        EXPECT_EQ(streams.read(place, "meta.TI").status, ReadStatus::Missing);
        EXPECT_NE(streams.fallbackFile(place, "meta.TI"), fallback);
        // Deleted and made again in place of the same name, many times over.
        ASSERT_TRUE(QDir(moved).removeRecursively());
        ASSERT_TRUE(QDir(place).removeRecursively());
        ASSERT_TRUE(QDir().mkdir(place));
        EXPECT_EQ(streams.read(place, "meta.TI").status, ReadStatus::Missing);
        {
            const namedstreams::ReadRun run(&streams);
            EXPECT_EQ(streams.read(place, "meta.TI").status, ReadStatus::Missing);
        }
        ASSERT_TRUE(QDir(place).removeRecursively());
    }
}

// A fallback file that names another file or folder than the one it is
// found for (a copy made with its attributes, a damaged file) is never read.
TEST_F(StreamsTest, AFallbackFileIsReadOnlyForItsOwnFolder)
{
    const QString a = dir.filePath("a");
    const QString b = dir.filePath("b");
    ASSERT_TRUE(QDir().mkdir(a));
    ASSERT_TRUE(QDir().mkdir(b));
    ASSERT_EQ(streams.write(a, "meta.TI", QByteArray(200000, 'a')), WriteStatus::WrittenFallback);
    ASSERT_EQ(streams.write(b, "meta.TI", QByteArray(200000, 'b')), WriteStatus::WrittenFallback);
    // b's file put in the place of a's.
    const QString fa = streams.fallbackFile(a, "meta.TI");
    ASSERT_TRUE(QFile::remove(fa));
    ASSERT_TRUE(QFile::copy(streams.fallbackFile(b, "meta.TI"), fa));
    EXPECT_EQ(streams.read(a, "meta.TI").status, ReadStatus::Missing);
    EXPECT_FALSE(QFile::exists(fa));
    // A file without its header.
    ASSERT_TRUE(testsupport::writeFile(fa, QByteArray(200000, 'x')));
    EXPECT_EQ(streams.read(a, "meta.TI").status, ReadStatus::Missing);
    EXPECT_EQ(streams.read(b, "meta.TI").bytes, QByteArray(200000, 'b'));
}

// Fallback files whose folder is gone from its path go once unused for the
// stated time, and the store keeps within its size, dropping first those
// whose folder is gone, then the least recently used.
TEST_F(StreamsTest, TheFallbackStoreDropsStaleFilesAndKeepsWithinItsSize)
{
    const auto age = [](const QString& file, int days) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime));
    };
    QStringList folders;
    for (const char* n : {"gone-long-ago", "gone-yesterday", "renamed-long-ago", "live-old", "live-new"}) {
        folders << dir.filePath(n);
        ASSERT_TRUE(QDir().mkdir(folders.last()));
        ASSERT_EQ(streams.write(folders.last(), "meta.TI", QByteArray(100000, 'v')), WriteStatus::WrittenFallback);
    }
    QStringList files;
    for (const QString& f : folders)
        files << streams.fallbackFile(f, "meta.TI");
    ASSERT_TRUE(QDir(folders[0]).removeRecursively());
    ASSERT_TRUE(QDir(folders[1]).removeRecursively());
    ASSERT_TRUE(QDir().rename(folders[2], folders[2] + "-now"));
    age(files[0], 30);
    age(files[1], 1);
    age(files[2], 30);
    age(files[3], 20);
    const QString leftover = cache.filePath(QFileInfo(files[4]).fileName() + ".a1b2c3");
    ASSERT_TRUE(testsupport::writeFile(leftover, "half"));
    age(leftover, 30);

    streams.removeStaleFallbacks();
    EXPECT_FALSE(QFile::exists(files[0]));
    EXPECT_TRUE(QFile::exists(files[1]));  // gone for less than a week
    EXPECT_FALSE(QFile::exists(files[2])); // renamed and not listed since
    EXPECT_TRUE(QFile::exists(files[3]));  // its folder is there: not stale, however old
    EXPECT_TRUE(QFile::exists(files[4]));
    EXPECT_FALSE(QFile::exists(leftover));

    // Room for two files: the one whose folder is gone goes first, then the oldest.
    namedstreams::AttributeStreams::Limits limits;
    limits.maxBytes = 2 * 100000 + 1000;
    streams.setLimits(limits);
    streams.removeStaleFallbacks();
    EXPECT_FALSE(QFile::exists(files[1]));
    EXPECT_TRUE(QFile::exists(files[3]));
    EXPECT_TRUE(QFile::exists(files[4]));
    limits.maxBytes = 100000 + 1000;
    streams.setLimits(limits);
    streams.removeStaleFallbacks();
    EXPECT_FALSE(QFile::exists(files[3]));
    EXPECT_EQ(streams.read(folders[4], "meta.TI").bytes, QByteArray(100000, 'v'));
}

// The store's size is a limit for the store, not for the value being
// written: a value larger than the whole store is kept nowhere (and leaves no
// older value behind), and every other folder's file stays; a value that fits
// only once others go is kept, and only the others go.
TEST_F(StreamsTest, AValueLargerThanTheStoreIsNotKeptAndTheOneWrittenNeverGoes)
{
    struct Case {
        const char* name;
        qsizetype size;
        WriteStatus status;
        int othersLeft; // of the three other folders' files
    };
    // Room for 3 files of 100000 bytes with their headers.
    const qint64 cap = 3 * 100000 + 2000;
    const Case cases[] = {
        {"fits beside the others", 50, WriteStatus::WrittenFallback, 3},
        {"fits once the oldest goes", 100000, WriteStatus::WrittenFallback, 2},
        {"fits once every other goes", 300000, WriteStatus::WrittenFallback, 0},
        {"larger than the whole store", cap + 1, WriteStatus::TooLarge, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir store;
        namedstreams::AttributeStreams s(store.path());
        namedstreams::AttributeStreams::Limits limits;
        limits.maxBytes = cap;
        limits.largestAttribute = 10;
        s.setLimits(limits);
        QStringList others;
        for (int i = 0; i < 3; ++i) {
            others << dir.filePath(QStringLiteral("other%1").arg(i));
            ASSERT_TRUE(QDir().mkpath(others.last()));
            ASSERT_EQ(s.write(others.last(), "meta.TI", QByteArray(100000, char('a' + i))), WriteStatus::WrittenFallback);
        }
        const QString big = dir.filePath(QStringLiteral("big-%1").arg(c.size));
        ASSERT_TRUE(QDir().mkpath(big));
        // An earlier small value of its own, which must not outlive the write.
        ASSERT_EQ(s.write(big, "meta.TI", "0123456789"), WriteStatus::Written);
        EXPECT_EQ(s.write(big, "meta.TI", QByteArray(c.size, 'z')), c.status);
        const auto read = s.read(big, "meta.TI");
        if (c.status == WriteStatus::TooLarge) {
            EXPECT_TRUE(read.bytes.isEmpty());
            EXPECT_FALSE(QFile::exists(s.fallbackFile(big, "meta.TI")));
        } else {
            EXPECT_EQ(read.bytes, QByteArray(c.size, 'z'));
        }
        int left = 0;
        for (const QString& o : others)
            left += QFile::exists(s.fallbackFile(o, "meta.TI")) ? 1 : 0;
        EXPECT_EQ(left, c.othersLeft);
    }
}

// A fallback file cut short (at the end of a record, so that what is left
// still parses as rows) is no value, nor is a file of the earlier form
// without its length: the folder is read again, and the file goes.
TEST_F(StreamsTest, AFallbackFileCutShortOrWithoutItsLengthIsNoValue)
{
    namedstreams::AttributeStreams::Limits limits;
    limits.largestAttribute = 10;
    streams.setLimits(limits);
    const QByteArray rows = "a.doc\\a.doc\tTitle A\t\rb.doc\\b.doc\tTitle B\t\r";
    const QByteArray firstRow = "a.doc\\a.doc\tTitle A\t\r";
    struct Case {
        const char* name;
        std::function<QByteArray(const QByteArray& file)> change;
    };
    const Case cases[] = {
        {"whole", [](const QByteArray& f) { return f; }},
        {"cut at a record end", [&](const QByteArray& f) { return f.chopped(rows.size() - firstRow.size()); }},
        {"one byte more", [](const QByteArray& f) { return f + 'x'; }},
        {"earlier form", [](const QByteArray& f) {
             const qsizetype at = f.indexOf("length ");
             return f.left(at) + f.sliced(f.indexOf('\n', at) + 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(streams.write(dir.path(), "meta.TI", rows), WriteStatus::WrittenFallback);
        const QString file = streams.fallbackFile(dir.path(), "meta.TI");
        ASSERT_TRUE(testsupport::writeFile(file, c.change(testsupport::readFile(file))));
        const auto read = streams.read(dir.path(), "meta.TI");
        if (QByteArrayView(c.name) == "whole") {
            EXPECT_EQ(read.bytes, rows);
            continue;
        }
        EXPECT_EQ(read.status, ReadStatus::Missing);
        EXPECT_TRUE(read.bytes.isEmpty());
        EXPECT_FALSE(QFile::exists(file));
        // The store's upkeep drops such a file too.
        ASSERT_EQ(streams.write(dir.path(), "meta.TI", rows), WriteStatus::WrittenFallback);
        ASSERT_TRUE(testsupport::writeFile(file, c.change(testsupport::readFile(file))));
        streams.removeStaleFallbacks();
        EXPECT_FALSE(QFile::exists(file));
    }
}

// The test limit sends a value to the fallback store whatever the file system keeps.
TEST_F(StreamsTest, ALimitOnAttributesSendsLargerValuesToTheFallbackStore)
{
    namedstreams::AttributeStreams::Limits limits;
    limits.largestAttribute = 10;
    streams.setLimits(limits);
    ASSERT_EQ(streams.write(dir.path(), "meta.TI", "0123456789"), WriteStatus::Written);
    ASSERT_EQ(streams.write(dir.path(), "meta.TI", "0123456789a"), WriteStatus::WrittenFallback);
    EXPECT_EQ(attribute(dir.path(), "user.meta.TI"), "<none>");
    EXPECT_EQ(streams.read(dir.path(), "meta.TI").bytes, "0123456789a");
}

TEST(NamedStreams, FallbackFileHeaders)
{
    const QByteArray file = testsupport::readFile(testsupport::fixturePath("platform/streams/fallback-file.bin"));
    const auto header = namedstreams::parseFallbackHeader(file);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->identity, "2049.1234.1700000000.5.00112233445566778899aabbccddeeff");
    EXPECT_EQ(header->path, "/tmp/a");
    EXPECT_EQ(file.sliced(header->valueStart), "old-report.pdf\\old-report.pdf\tTitle\t\r");
    // Cut anywhere inside the header, or with another first line: no header.
    for (qsizetype n = 0; n < header->valueStart; ++n)
        EXPECT_FALSE(namedstreams::parseFallbackHeader(file.first(n))) << n;
    EXPECT_FALSE(namedstreams::parseFallbackHeader("VARDOLIN-STREAM 2" + file.sliced(17)));
    EXPECT_FALSE(namedstreams::parseFallbackHeader("old-report.pdf\\old-report.pdf\t\r"));
    // The earlier form gives no length, so it never holds a whole value.
    EXPECT_FALSE(header->valueLength);
    EXPECT_FALSE(header->whole(file));

    // This version's header gives the value's length.
    const QByteArray withLength =
        testsupport::readFile(testsupport::fixturePath("platform/streams/fallback-file-length.bin"));
    const auto full = namedstreams::parseFallbackHeader(withLength);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->valueLength, 37);
    EXPECT_EQ(withLength.sliced(full->valueStart), file.sliced(header->valueStart));
    EXPECT_TRUE(full->whole(withLength));
    EXPECT_FALSE(full->whole(withLength.chopped(1)));
    // A length that is not a plain number: no header.
    for (const QByteArray& bad : {QByteArray("length \n"), QByteArray("length -1\n"), QByteArray("length 3x\n"),
                                  QByteArray("length 99999999999999999999\n"), QByteArray("size 37\n")}) {
        QByteArray forged = withLength;
        forged.replace("length 37\n", bad);
        EXPECT_FALSE(namedstreams::parseFallbackHeader(forged)) << bad.constData();
    }
}

TEST_F(StreamsTest, AMissingPathFailsToWrite)
{
    EXPECT_EQ(streams.write(dir.filePath("missing"), "meta.TI", "x"), WriteStatus::Failed);
    EXPECT_EQ(streams.read(dir.filePath("missing"), "meta.TI").status, ReadStatus::Failed);
}

TEST(MacComments, DecodesTheStoredStream)
{
    auto utf16 = [](const QString& s) {
        return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    };
    const struct {
        QByteArray stored;
        QString shown;
    } cases[] = {
        {{}, {}},
        {utf16("Blue\tcover"), "Blue-cover"},
        {utf16(" keeps blanks \r\n"), " keeps blanks \r\n"},
        {utf16(QString::fromUtf8("Éléphant")), QString::fromUtf8("Éléphant")},
        {utf16(QString(150, u'x')), QString(127, u'x')}, // 300 bytes: the first 255 are read
        {QByteArray("A\0B", 3), "A"},                     // an odd last byte is no character
    };
    for (const auto& c : cases)
        EXPECT_EQ(maccomments::decodeCommentsStream(c.stored), c.shown) << c.shown.toStdString();
}

TEST_F(StreamsTest, CommentsComeFromTheStreamElseTheFreedesktopAttribute)
{
    const QString file = dir.filePath("a.doc");
    ASSERT_TRUE(testsupport::writeFile(file, "x"));
    EXPECT_EQ(maccomments::readMacintoshComments(streams, file), QString());
    const QByteArray native = QFile::encodeName(file);
    ASSERT_EQ(::setxattr(native.constData(), "user.xdg.comment", "tab\there", 8, 0), 0);
    EXPECT_EQ(maccomments::readMacintoshComments(streams, file), "tab-here");
    const char16_t text[] = u"Mac\tnote";
    ASSERT_EQ(::setxattr(native.constData(), "user.Comments", text, 16, 0), 0);
    EXPECT_EQ(maccomments::readMacintoshComments(streams, file), "Mac-note");
}

// A run of reads answers every read as single reads do: streams kept as
// attributes, empty ones, ones in the fallback store (written by another
// object before the run, or by this one during it), missing ones and paths
// that do not exist.
TEST_F(StreamsTest, ReadsInARunAnswerAsSingleReads)
{
    const QString a = dir.filePath("a.txt");
    const QString b = dir.filePath("b.txt");
    for (const QString& p : {a, b}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QByteArray big(200000, 'b');
    ASSERT_EQ(streams.write(a, "Comments", "note"), WriteStatus::Written);
    ASSERT_EQ(streams.write(a, "xdg.comment", ""), WriteStatus::Written);
    namedstreams::AttributeStreams other{cache.path()};
    ASSERT_EQ(other.write(b, "Comments", big), WriteStatus::WrittenFallback);

    struct Case {
        QString path;
        QString stream;
    };
    const Case cases[] = {
        {a, "Comments"},    {a, "xdg.comment"}, {a, "meta.TI"},         {b, "Comments"},
        {b, "xdg.comment"}, {dir.filePath("none"), "Comments"}, {dir.path(), "Comments"},
    };
    std::vector<namedstreams::ReadResult> single;
    for (const Case& c : cases)
        single.push_back(streams.read(c.path, c.stream));
    EXPECT_EQ(single[0].bytes, "note");
    EXPECT_EQ(single[1].status, ReadStatus::Ok);
    EXPECT_EQ(single[2].status, ReadStatus::Missing);
    EXPECT_EQ(single[3].bytes, big);
    EXPECT_EQ(single[5].status, ReadStatus::Failed);

    {
        const namedstreams::ReadRun run(&streams);
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < std::size(cases); ++i) {
                const auto r = streams.read(cases[i].path, cases[i].stream);
                EXPECT_EQ(r.status, single[i].status) << i;
                EXPECT_EQ(r.bytes, single[i].bytes) << i;
            }
        }
        // Written during the run, by this object: read back at once.
        ASSERT_EQ(streams.write(a, "meta.TI", big), WriteStatus::WrittenFallback);
        EXPECT_EQ(streams.read(a, "meta.TI").bytes, big);
        ASSERT_EQ(streams.write(b, "meta.TI", "small"), WriteStatus::Written);
        EXPECT_EQ(streams.read(b, "meta.TI").bytes, "small");
        EXPECT_TRUE(streams.empty(a, "meta.TI"));
        EXPECT_TRUE(streams.read(a, "meta.TI").bytes.isEmpty());
    }
    // After the run, a value the fallback store got from elsewhere is seen again.
    ASSERT_EQ(other.write(dir.path(), "Comments", big), WriteStatus::WrittenFallback);
    EXPECT_EQ(streams.read(dir.path(), "Comments").bytes, big);
}

// A fallback store made by another object after a run began is not looked
// for again in that run, but a new run sees it.
TEST_F(StreamsTest, ANewRunSeesTheFallbackStoreAnew)
{
    QTemporaryDir freshCache;
    const QString store = freshCache.filePath("streams");
    namedstreams::AttributeStreams reader{store};
    namedstreams::AttributeStreams writer{store};
    {
        const namedstreams::ReadRun run(&reader);
        EXPECT_EQ(reader.read(dir.path(), "Comments").status, ReadStatus::Missing);
    }
    ASSERT_EQ(writer.write(dir.path(), "Comments", QByteArray(200000, 'c')), WriteStatus::WrittenFallback);
    const namedstreams::ReadRun run(&reader);
    EXPECT_EQ(reader.read(dir.path(), "Comments").bytes.size(), 200000);
}
