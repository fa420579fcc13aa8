// The records a document property save keeps of what it writes beside the
// document, outside the document's folder: kept and found by the file's
// device and inode, and taken for no record unless whole and sound.
#include "platform/save_records.h"

#include "platform/native_path.h"
#include "test_support.h"

#include <QFile>
#include <QtEndian>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using saverecords::Piece;
using saverecords::Record;
using saverecords::SaveRecords;

// The facts of a file named by these bytes.
struct stat factsOf(const QByteArray& name)
{
    struct stat st {};
    EXPECT_EQ(::stat(name.constData(), &st), 0) << name.constData();
    return st;
}

QByteArray number(std::uint64_t v)
{
    char b[8];
    qToLittleEndian(v, b);
    return QByteArray(b, 8);
}

// A record's bytes as they are kept: the mark, the limit, the count, the pieces.
QByteArray recordBytes(std::uint64_t limit, const QList<Piece>& pieces, std::optional<std::uint64_t> count = {})
{
    QByteArray out = "VDSAVE1\n" + number(limit) + number(count.value_or(std::uint64_t(pieces.size())));
    for (const Piece& p : pieces)
        out += number(std::uint64_t(p.offset)) + number(std::uint64_t(p.length)) + number(p.digest);
    return out;
}

QByteArray keyOf(const struct stat& st)
{
    return QByteArray::number(qulonglong(st.st_dev), 16) + '-' + QByteArray::number(qulonglong(st.st_ino), 16);
}

} // namespace

TEST(SaveRecords, AreFoundByTheFilesDeviceAndInodeUntilForgotten)
{
    testsupport::ByteTree tree;
    ASSERT_TRUE(testsupport::writeBytePath(tree.root() + "/.caf\xe9.doc.vardolin-swap-Ab12Cd", "left"));
    ASSERT_TRUE(testsupport::writeBytePath(tree.root() + "/other", "other"));
    const SaveRecords records(tree.path("cache/saves"));
    const struct stat left = factsOf(tree.root() + "/.caf\xe9.doc.vardolin-swap-Ab12Cd");
    const Record record{4096, {{0, 512, 0x0123456789abcdefull}, {1536, 512, ~0ull}}};
    ASSERT_TRUE(records.write(left, record));

    const std::optional<Record> read = records.read(left);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->limit, 4096);
    EXPECT_EQ(read->pieces, record.pieces);
    // Another file, and the same name given to another file, have none.
    EXPECT_FALSE(records.read(factsOf(tree.root() + "/other")).has_value());
    ASSERT_EQ(::rename((tree.root() + "/other").constData(),
                       (tree.root() + "/.caf\xe9.doc.vardolin-swap-Ab12Cd").constData()),
              0);
    EXPECT_FALSE(records.read(factsOf(tree.root() + "/.caf\xe9.doc.vardolin-swap-Ab12Cd")).has_value());

    records.remove(left);
    EXPECT_FALSE(records.read(left).has_value());
    EXPECT_EQ(testsupport::namesIn(tree.root() + "/cache/saves"), QList<QByteArray>{});
}

// A record cut short, of another form, or whose pieces are not in order
// within its limit, is no record: the leftover is then told by its bytes
// alone.
TEST(SaveRecords, AnUnsoundRecordIsNone)
{
    testsupport::ByteTree tree;
    ASSERT_TRUE(testsupport::writeBytePath(tree.root() + "/left", "left"));
    const struct stat left = factsOf(tree.root() + "/left");
    const SaveRecords records(tree.path("saves"));
    const QByteArray sound = recordBytes(4096, {{0, 512, 1}, {512, 512, 2}});
    const struct {
        const char* what;
        QByteArray bytes;
        bool found;
    } cases[] = {
        {"sound", sound, true},
        {"no pieces", recordBytes(4096, {}), true},
        {"cut short", sound.chopped(1), false},
        {"longer", sound + 'x', false},
        {"another mark", "VDSAVE2\n" + sound.mid(8), false},
        {"empty", QByteArray(), false},
        {"a count past its pieces", recordBytes(4096, {{0, 512, 1}}, 2), false},
        {"pieces out of order", recordBytes(4096, {{512, 512, 2}, {0, 512, 1}}), false},
        {"overlapping pieces", recordBytes(4096, {{0, 512, 1}, {511, 512, 2}}), false},
        {"a piece past the limit", recordBytes(1000, {{512, 512, 2}}), false},
        {"an empty piece", recordBytes(4096, {{0, 0, 1}}), false},
        {"a negative limit", recordBytes(~0ull, {}), false},
        {"a piece far past the limit", recordBytes(4096, {{0x7fffffffffffff00, 0x200, 1}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testsupport::writeBytePath(tree.root() + "/saves/" + keyOf(left), c.bytes));
        EXPECT_EQ(records.read(left).has_value(), c.found);
    }
}

// A record that no save has needed for a month (its leftover deleted by
// hand, or its folder gone) goes when the next one is kept.
TEST(SaveRecords, RecordsAMonthOldGoWhenAnotherIsKept)
{
    testsupport::ByteTree tree;
    ASSERT_TRUE(testsupport::writeBytePath(tree.root() + "/old", "old"));
    ASSERT_TRUE(testsupport::writeBytePath(tree.root() + "/recent", "recent"));
    ASSERT_TRUE(testsupport::writeBytePath(tree.root() + "/new", "new"));
    const SaveRecords records(tree.path("saves"));
    const struct stat old = factsOf(tree.root() + "/old");
    const struct stat recent = factsOf(tree.root() + "/recent");
    ASSERT_TRUE(records.write(old, Record{10, {}}));
    ASSERT_TRUE(records.write(recent, Record{10, {}}));
    const auto age = [&](const struct stat& st, int days) {
        struct timespec times[2] = {};
        times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - days * 24 * 3600;
        return ::utimensat(AT_FDCWD, (tree.root() + "/saves/" + keyOf(st)).constData(), times, 0) == 0;
    };
    ASSERT_TRUE(age(old, 32));
    ASSERT_TRUE(age(recent, 29));
    ASSERT_TRUE(records.write(factsOf(tree.root() + "/new"), Record{10, {}}));
    EXPECT_FALSE(records.read(old).has_value());
    EXPECT_TRUE(records.read(recent).has_value());
}

// Where the record cannot be kept, the save is told so (and keeps no record).
TEST(SaveRecords, AFolderThatCannotBeMadeKeepsNoRecord)
{
    testsupport::ByteTree tree;
    ASSERT_TRUE(testsupport::writeBytePath(tree.root() + "/file", "x"));
    const SaveRecords records(tree.path("file/saves"));
    const struct stat st = factsOf(tree.root() + "/file");
    EXPECT_FALSE(records.write(st, Record{10, {}}));
    EXPECT_FALSE(records.read(st).has_value());
}

// The seeds of the fuzz target, written by make_records.py in their folder,
// read as the records they were made as, and kept as the same bytes.
TEST(SaveRecords, TheFixturesReadAsTheyWereMade)
{
    const struct {
        const char* file;
        std::optional<Record> record;
    } cases[] = {
        {"new-version.rec",
         Record{8704, {{0, 512, 0x0123456789ABCDEFull}, {1536, 512, 0xFEDCBA9876543210ull}, {8192, 512, 42}}}},
        {"displaced-original.rec", Record{8192, {{0, 512, 7}, {1536, 512, 8}, {7680, 512, 9}}}},
        {"no-pieces.rec", Record{4096, {}}},
        {"overlapping.rec", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray bytes =
            testsupport::readFile(testsupport::fixturePath(QStringLiteral("platform/save_records/") + c.file));
        ASSERT_FALSE(bytes.isEmpty());
        const std::optional<Record> read = saverecords::parse(bytes);
        ASSERT_EQ(read.has_value(), c.record.has_value());
        if (!read)
            continue;
        EXPECT_EQ(read->limit, c.record->limit);
        EXPECT_EQ(read->pieces, c.record->pieces);
        EXPECT_EQ(saverecords::serialize(*read), bytes);
    }
}

// A record anyone but the user could have written (a file of another owner,
// one others may write, or any file in a folder others may write in, or
// behind a link) is no record, and no record is kept in such a folder: a
// record decides which leftovers go without a word.
TEST(SaveRecords, ARecordOthersCouldHaveWrittenIsNone)
{
    testsupport::ByteTree tree;
    ASSERT_TRUE(testsupport::writeBytePath(tree.root() + "/left", "left"));
    const struct stat left = factsOf(tree.root() + "/left");
    const Record record{4096, {{0, 512, 1}}};
    const struct {
        const char* what;
        mode_t file;   // the record's mode
        mode_t folder; // the folder's
        bool otherOwner;
    } cases[] = {
        {"the user's own", 0600, 0700, false},
        {"readable by all", 0644, 0755, false},
        {"writable by its group", 0620, 0700, false},
        {"writable by all", 0602, 0700, false},
        {"in a folder its group may write in", 0600, 0770, false},
        {"in a folder all may write in", 0600, 0777, false},
        {"of another owner", 0600, 0700, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool sound = (c.file & 022) == 0 && (c.folder & 022) == 0 && !c.otherOwner;
        if (c.otherOwner && ::geteuid() != 0)
            continue; // only the superuser can give a file away
        const QByteArray folder = tree.root() + "/saves-" + QByteArray::number(c.file, 8) + '-'
                                  + QByteArray::number(c.folder, 8) + (c.otherOwner ? "-other" : "");
        const SaveRecords records(nativepath::fromBytes(folder));
        ASSERT_TRUE(records.write(left, record));
        const QByteArray name = folder + '/' + keyOf(left);
        ASSERT_EQ(::chmod(name.constData(), c.file), 0);
        if (c.otherOwner) {
            ASSERT_EQ(::chown(name.constData(), 4242, 4242), 0);
        }
        ASSERT_EQ(::chmod(folder.constData(), c.folder), 0);
        EXPECT_EQ(records.read(left).has_value(), sound);
        // None is kept where others may write.
        EXPECT_EQ(records.write(left, record), (c.folder & 022) == 0);
        ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    }

    // Nor is one read through a link to a folder of the user's own.
    const SaveRecords real(tree.path("real"));
    ASSERT_TRUE(real.write(left, record));
    ASSERT_EQ(::symlink("real", (tree.root() + "/linked").constData()), 0);
    const SaveRecords linked(tree.path("linked"));
    EXPECT_FALSE(linked.read(left).has_value());
    EXPECT_TRUE(real.read(left).has_value());
}

// Without HOME (a job started by cron, env -i), the records go under the home
// folder the password database names, never under the root.
TEST(SaveRecords, WithoutHomeTheyAreKeptInTheHomeFolderThePasswordDatabaseNames)
{
    struct Variable {
        const char* name;
        QByteArray value;
        bool set;
    };
    QList<Variable> before;
    for (const char* name : {"HOME", "XDG_CACHE_HOME"})
        before.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    qunsetenv("HOME");
    qunsetenv("XDG_CACHE_HOME");
    const QString withoutHome = SaveRecords().folder();
    for (const Variable& v : before) {
        if (v.set)
            qputenv(v.name, v.value);
        else
            qunsetenv(v.name);
    }
    const struct passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(withoutHome.startsWith(QFile::decodeName(entry->pw_dir) + QStringLiteral("/.cache/")))
        << withoutHome.toStdString();
    EXPECT_TRUE(withoutHome.endsWith(QStringLiteral("/saves"))) << withoutHome.toStdString();
    // With XDG_CACHE_HOME, under it, as the tests' own environment sets it.
    EXPECT_TRUE(SaveRecords().folder().startsWith(QFile::decodeName(qgetenv("XDG_CACHE_HOME")) + u'/'));
}
