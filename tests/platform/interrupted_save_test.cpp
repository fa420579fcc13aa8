// A save killed while it runs (kill -9, a crash, a power cut) leaves its file
// at the temporary name ".NAME.vardolin-swap-XXXXXX": the new version,
// unfinished or whole, or, once the names were exchanged, the original. The
// next save of the same document settles it: it goes when its bytes show it
// holds nothing the document does not (the document's own bytes, or, by the
// record the killed save kept of what it wrote, what that save put there or
// found there), and is kept under a name a user sees otherwise, which that
// save then says, once: never told by times, which a copy of the folder
// resets. Reading the folder or the document changes nothing there.
#include "ole_builder.h"
#include "platform/compound_file.h"
#include "platform/compound_property_component.h"
#include "platform/native_path.h"
#include "platform/save_records.h"
#include "test_support.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using PC = PropertyComponent;

// The moments at which the save is killed.
enum class Moment {
    Copied,             // the original copied, nothing of the new streams written yet
    Writing,            // one piece of the new streams written
    BeforeLastLook,     // the new version whole and on disk
    AtTheExchange,      // the new file watched, about to take the name
    Exchanged,          // the new file at the name, the original at the temporary one
    ExchangedWrittenTo, // the same, and another program wrote to the displaced original
};

// The save's system calls, pausing at one moment: the process tells the test
// it is there (a byte on `told`) and waits to be killed.
struct PausingCalls final : CompoundPropertyComponent::SaveCalls {
    Moment moment = Moment::Copied;
    int told = -1;
    qint64 at = 0; // where the other program writes

    [[noreturn]] void pause() const
    {
        const char c = 'p';
        (void)::write(told, &c, 1);
        for (;;)
            ::pause();
    }
    bool writeAt(int fd, std::int64_t offset, const QByteArray& bytes) override
    {
        const bool ok = SaveCalls::writeAt(fd, offset, bytes);
        if (moment == Moment::Writing)
            pause();
        return ok;
    }
    void beforeLastLook() override
    {
        if (moment == Moment::BeforeLastLook)
            pause();
    }
    void watchingNewFile(int) override
    {
        if (moment == Moment::AtTheExchange)
            pause();
    }
    // The displaced original can be written only where the save holds no
    // lease on it (with one, another program's open waits until the lease
    // goes, with the killed save: then it writes there too).
    ReadLease::Outcome takeLease(ReadLease& lease, int fd) override
    {
        return moment == Moment::ExchangedWrittenTo ? ReadLease::Outcome::Unavailable : lease.take(fd);
    }
    bool replace(const QByteArray& from, const QByteArray& to, bool* exchanged) override
    {
        const bool ok = SaveCalls::replace(from, to, exchanged);
        if (moment == Moment::ExchangedWrittenTo && *exchanged) {
            const int fd = ::open(from.constData(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) {
                (void)::pwrite(fd, "LATE", 4, off_t(at));
                ::close(fd);
            }
        }
        if (moment == Moment::Exchanged || moment == Moment::ExchangedWrittenTo)
            pause();
        return ok;
    }
};

// Saves a new title into `path` in a process of its own, killed (SIGKILL) at
// `moment`; true once it was killed there.
bool saveKilledAt(const QString& path, Moment moment, qint64 at, const QString& title = QStringLiteral("Killed"))
{
    int told[2];
    if (::pipe2(told, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(told[0]);
        PausingCalls calls;
        calls.moment = moment;
        calls.told = told[1];
        calls.at = at;
        CompoundPropertyComponent c;
        c.setSaveCalls(&calls);
        bool copied = false;
        c.setSaveProgress([&](std::int64_t done, std::int64_t) {
            if (moment == Moment::Copied && done > 0 && !copied) {
                copied = true;
                calls.pause();
            }
        });
        if (c.OpenFile(path, PC::OpenReadWrite) && (c.ReadSummaryInfo() & PC::Sum_Info) != 0
            && c.SetTitle(title))
            c.SaveSummaryInfo();
        // Never got to the moment.
        ::_exit(3);
    }
    ::close(told[1]);
    char c = 0;
    const bool there = pid > 0 && ::read(told[0], &c, 1) == 1 && c == 'p';
    ::close(told[0]);
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    return there;
}

// The stream of the document that holds no property set, as it reads.
std::optional<QByteArray> workbookOf(const QByteArray& bytes)
{
    const auto file = cfb::CompoundFile::parse(bytes);
    if (!file)
        return std::nullopt;
    return file->readStream(file->findInRoot(QStringLiteral("Workbook")));
}

// The records the saves keep of what they write (save_records.h), by name.
QList<QByteArray> recordsLeft()
{
    return testsupport::namesIn(nativepath::toBytes(saverecords::SaveRecords().folder()));
}

} // namespace

TEST(InterruptedSave, TheNextSaveLeavesTheDocumentSoundAndNoHiddenFile)
{
    const struct {
        const char* what;
        Moment moment;
        bool kept; // what it left may hold another program's write
    } cases[] = {
        {"killed once the original was copied", Moment::Copied, false},
        {"killed while the new streams were written", Moment::Writing, false},
        {"killed with the new version whole", Moment::BeforeLastLook, false},
        {"killed at the exchange", Moment::AtTheExchange, false},
        {"killed with the new file at the name", Moment::Exchanged, false},
        {"killed after another program wrote to the displaced original", Moment::ExchangedWrittenTo, true},
    };
    const QByteArray fixture = testsupport::readFile(testsupport::fixturePath(QStringLiteral("ole/calc-short.xls")));
    const std::optional<QByteArray> workbook = workbookOf(fixture);
    ASSERT_TRUE(workbook.has_value());
    const auto file = cfb::CompoundFile::parse(fixture);
    ASSERT_TRUE(file.has_value());
    const auto pieces = file->streamPieces(file->findInRoot(QStringLiteral("Workbook")));
    ASSERT_TRUE(pieces && !pieces->empty());
    const qint64 at = qint64(pieces->front().offset) + 8;

    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        testsupport::ByteTree tree;
        const QByteArray document = "caf\xe9.xls";
        const QByteArray name = tree.root() + '/' + document;
        ASSERT_TRUE(testsupport::writeBytePath(name, fixture));
        const QString path = tree.path(document);
        ASSERT_TRUE(saveKilledAt(path, k.moment, at));

        // The save left its file at the temporary name.
        const QList<QByteArray> left = testsupport::namesIn(tree.root());
        ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString();
        ASSERT_EQ(left.front(), '.' + document + ".vardolin-swap-" + left.front().right(6));
        const QByteArray leftover = tree.root() + '/' + left.front();
        const std::optional<QByteArray> leftBytes = testsupport::readBytePath(leftover);
        ASSERT_TRUE(leftBytes.has_value());

        // Reading the document changes nothing in the folder.
        {
            CompoundPropertyComponent reader;
            ASSERT_TRUE(reader.OpenFile(path, PC::OpenRead));
            EXPECT_NE(reader.ReadSummaryInfo() & PC::Sum_Info, 0u);
            reader.ReleaseFile();
        }
        EXPECT_EQ(testsupport::namesIn(tree.root()), left);

        // The next save.
        CompoundPropertyComponent c;
        ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite)) << c.lastError().toStdString();
        ASSERT_NE(c.ReadSummaryInfo() & PC::Sum_Info, 0u);
        ASSERT_TRUE(c.SetTitle(QStringLiteral("Next")));
        ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
        const QString note = refusal::englishText(c.lastSaveNote());
        c.ReleaseFile();

        const QByteArray keptName = "caf\xe9 (kept from an interrupted save).xls";
        QList<QByteArray> expected{document};
        if (k.kept)
            expected.prepend(keptName);
        EXPECT_EQ(testsupport::namesIn(tree.root()), expected);
        if (k.kept) {
            // Kept as it was left, with the other program's write, and said.
            EXPECT_EQ(testsupport::readBytePath(tree.root() + '/' + keptName), leftBytes);
            EXPECT_EQ(leftBytes->mid(at, 4), QByteArray("LATE"));
            EXPECT_EQ(note, QStringLiteral("a file that an interrupted save left beside it, which may hold another "
                                           "program's changes, is kept as ")
                                + nativepath::fromBytes(tree.root() + '/' + keptName));
        } else {
            EXPECT_TRUE(note.isEmpty()) << note.toStdString();
        }

        // Nor does a record of the saves stay.
        EXPECT_EQ(recordsLeft(), QList<QByteArray>{});

        // The document is sound: its new title, and its other stream as it was.
        const std::optional<QByteArray> now = testsupport::readBytePath(name);
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(workbookOf(*now), workbook);
        CompoundPropertyComponent reader;
        ASSERT_TRUE(reader.OpenFile(path, PC::OpenRead));
        ASSERT_NE(reader.ReadSummaryInfo() & PC::Sum_Info, 0u);
        EXPECT_EQ(reader.GetTitle(), std::optional<QString>(QStringLiteral("Next")));
    }
}

namespace {

// Another program's write into a file: `bytes` at `at`, or at its end.
bool writeInto(const QByteArray& name, const QByteArray& bytes, std::optional<qint64> at = std::nullopt)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | (at ? 0 : O_APPEND));
    if (fd < 0)
        return false;
    const ssize_t n = at ? ::pwrite(fd, bytes.constData(), std::size_t(bytes.size()), off_t(*at))
                         : ::write(fd, bytes.constData(), std::size_t(bytes.size()));
    ::close(fd);
    return n == bytes.size();
}

// The name of the one ".NAME.vardolin-swap-" file in a folder, or nothing.
std::optional<QByteArray> leftoverIn(const QByteArray& folder, const QByteArray& document)
{
    for (const QByteArray& n : testsupport::namesIn(folder)) {
        if (n.startsWith('.' + document + ".vardolin-swap-"))
            return folder + '/' + n;
    }
    return std::nullopt;
}

// Saves a new title into the document; the note of that save.
std::optional<QString> saveTitle(const QString& path)
{
    CompoundPropertyComponent c;
    if (!c.OpenFile(path, PC::OpenReadWrite) || (c.ReadSummaryInfo() & PC::Sum_Info) == 0
        || !c.SetTitle(QStringLiteral("Next")) || !c.SaveSummaryInfo()) {
        ADD_FAILURE() << c.lastError().toStdString();
        return std::nullopt;
    }
    return refusal::englishText(c.lastSaveNote());
}

// Forgets, when it goes, the records the saves kept of the files of a
// folder: a test that leaves a killed save's leftover unsettled leaves no
// record of it either (a later file given the same inode would find it).
class RecordsForgotten {
public:
    explicit RecordsForgotten(QByteArray folder) : folder_(std::move(folder)) {}
    ~RecordsForgotten()
    {
        const saverecords::SaveRecords records;
        for (const QByteArray& n : testsupport::namesIn(folder_)) {
            struct stat st {};
            if (::stat((folder_ + '/' + n).constData(), &st) == 0)
                records.remove(st);
        }
    }
    RecordsForgotten(const RecordsForgotten&) = delete;
    RecordsForgotten& operator=(const RecordsForgotten&) = delete;

private:
    QByteArray folder_;
};

QString keptNote(const QByteArray& kept)
{
    return QStringLiteral("a file that an interrupted save left beside it, which may hold another program's "
                          "changes, is kept as ")
           + nativepath::fromBytes(kept);
}

// The name a leftover of "caf\xe9.xls" is kept under.
const QByteArray kKept = "caf\xe9 (kept from an interrupted save).xls";

// After the next save of `document` in `folder`, which said `note`: the
// leftover is kept beside it, visibly, with the bytes it held, and said.
void expectKeptBeside(const QByteArray& folder, const QByteArray& document, const std::optional<QByteArray>& leftBytes,
                      const std::optional<QString>& note)
{
    EXPECT_EQ(testsupport::namesIn(folder), (QList<QByteArray>{kKept, document}));
    EXPECT_EQ(testsupport::readBytePath(folder + '/' + kKept), leftBytes);
    EXPECT_EQ(note, keptNote(folder + '/' + kKept));
}

} // namespace

// What a killed save left and another program then wrote to is kept, with
// that program's bytes, whatever the save had recorded of it: the record
// lets only the save's own bytes pass.
TEST(InterruptedSave, ALeftoverWrittenToSinceIsKeptWithItsBytes)
{
    const QByteArray fixture = testsupport::readFile(testsupport::fixturePath(QStringLiteral("ole/calc-short.xls")));
    const auto file = cfb::CompoundFile::parse(fixture);
    ASSERT_TRUE(file.has_value());
    const auto pieces = file->streamPieces(file->findInRoot(QStringLiteral("Workbook")));
    ASSERT_TRUE(pieces && !pieces->empty());
    const qint64 inWorkbook = qint64(pieces->front().offset) + 8;
    const struct {
        const char* what;
        Moment moment;
        std::optional<qint64> at; // where the other program writes (nothing: at the end)
    } cases[] = {
        {"the unfinished new version, appended to", Moment::Writing, std::nullopt},
        {"the whole new version, written into", Moment::AtTheExchange, inWorkbook},
        {"the displaced original, written into", Moment::Exchanged, inWorkbook},
        {"the displaced original, appended to", Moment::Exchanged, std::nullopt},
        {"a copy of the document, appended to", Moment::Copied, std::nullopt},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        testsupport::ByteTree tree;
        const QByteArray document = "caf\xe9.xls";
        const QByteArray name = tree.root() + '/' + document;
        ASSERT_TRUE(testsupport::writeBytePath(name, fixture));
        ASSERT_TRUE(saveKilledAt(tree.path(document), k.moment, 0));
        const std::optional<QByteArray> leftover = leftoverIn(tree.root(), document);
        ASSERT_TRUE(leftover.has_value());
        ASSERT_TRUE(writeInto(*leftover, "OTHER", k.at));
        const std::optional<QByteArray> leftBytes = testsupport::readBytePath(*leftover);

        const std::optional<QString> note = saveTitle(tree.path(document));
        expectKeptBeside(tree.root(), document, leftBytes, note);
        EXPECT_EQ(recordsLeft(), QList<QByteArray>{});
    }
}

// A copy of the folder (cp -a, a restore) gives every file a new birth time
// and inode and keeps the times of its last change: what a killed save left
// there goes only when its bytes are the document's, and is kept, visibly,
// when another program wrote to it. No hidden file of the program stays.
TEST(InterruptedSave, InACopiedFolderALeftoverGoesOnlyOnItsBytes)
{
    const QByteArray fixture = testsupport::readFile(testsupport::fixturePath(QStringLiteral("ole/calc-short.xls")));
    const struct {
        const char* what;
        Moment moment;
        bool written; // another program appended to the leftover before the copy
        bool kept;
    } cases[] = {
        {"the displaced original, appended to", Moment::Exchanged, true, true},
        {"the whole new version, appended to", Moment::BeforeLastLook, true, true},
        {"a copy of the document", Moment::Copied, false, false},
        // Its record stays with the original folder's files.
        {"the displaced original", Moment::Exchanged, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        testsupport::ByteTree tree;
        const QByteArray document = "caf\xe9.xls";
        ASSERT_TRUE(testsupport::writeBytePath(tree.root() + "/here/" + document, fixture));
        // The original folder's leftover stays unsettled, and its records
        // with it until the case ends.
        const RecordsForgotten forgotten(tree.root() + "/here");
        ASSERT_TRUE(saveKilledAt(tree.path("here/" + document), k.moment, 0));
        const std::optional<QByteArray> leftover = leftoverIn(tree.root() + "/here", document);
        ASSERT_TRUE(leftover.has_value());
        if (k.written) {
            ASSERT_TRUE(writeInto(*leftover, "OTHER"));
        }
        const std::optional<QByteArray> leftBytes = testsupport::readBytePath(*leftover);

        QProcess cp;
        cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), tree.path("here"), tree.path("copy")});
        ASSERT_TRUE(cp.waitForFinished(60000));
        ASSERT_EQ(cp.exitCode(), 0) << cp.readAllStandardError().toStdString();

        const std::optional<QString> note = saveTitle(tree.path("copy/" + document));
        const QByteArray copy = tree.root() + "/copy";
        if (k.kept) {
            expectKeptBeside(copy, document, leftBytes, note);
        } else {
            EXPECT_EQ(testsupport::namesIn(copy), QList<QByteArray>{document});
            EXPECT_EQ(note, QString());
        }
        // The original folder's leftover is its own next save's to settle.
        EXPECT_EQ(testsupport::readBytePath(*leftover), leftBytes);
        EXPECT_EQ(recordsLeft().size(), k.moment == Moment::Copied ? 0 : 2);
    }
}

namespace {

// The facts of a file named by these bytes.
std::optional<struct stat> factsOf(const QByteArray& name)
{
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return std::nullopt;
    return st;
}

} // namespace

// The record a killed save kept lets pass only what that save put in the
// places it wrote, whole and with the digest it recorded: another program's
// write inside a sector the save rewrote (or was about to rewrite) keeps the
// leftover, visibly, however well it fits among the save's own bytes.
TEST(InterruptedSave, ALeftoverWrittenToInsideASectorTheSaveRewroteIsKept)
{
    const QByteArray fixture = testsupport::readFile(testsupport::fixturePath(QStringLiteral("ole/calc-short.xls")));
    const struct {
        const char* what;
        Moment moment;
    } cases[] = {
        {"the unfinished new version, inside a sector not written yet", Moment::Writing},
        {"the whole new version, inside its new summary sector", Moment::AtTheExchange},
        {"the displaced original, inside its old summary sector", Moment::Exchanged},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        testsupport::ByteTree tree;
        const QByteArray document = "caf\xe9.xls";
        const QByteArray name = tree.root() + '/' + document;
        ASSERT_TRUE(testsupport::writeBytePath(name, fixture));
        ASSERT_TRUE(saveKilledAt(tree.path(document), k.moment, 0));
        const std::optional<QByteArray> leftover = leftoverIn(tree.root(), document);
        ASSERT_TRUE(leftover.has_value());
        // The last place the save wrote (or was to write) in that file, as its
        // record says: past the header, in the sectors of the property set,
        // the directory or the allocation table.
        const std::optional<struct stat> st = factsOf(*leftover);
        ASSERT_TRUE(st.has_value());
        const std::optional<saverecords::Record> record = saverecords::SaveRecords().read(*st);
        ASSERT_TRUE(record.has_value());
        ASSERT_FALSE(record->pieces.empty());
        const saverecords::Piece& piece = record->pieces.back();
        ASSERT_GT(piece.offset, 0);
        ASSERT_GE(piece.length, 16);
        ASSERT_TRUE(writeInto(*leftover, "OTHER", piece.offset + piece.length / 2));
        const std::optional<QByteArray> leftBytes = testsupport::readBytePath(*leftover);

        const std::optional<QString> note = saveTitle(tree.path(document));
        expectKeptBeside(tree.root(), document, leftBytes, note);
        EXPECT_EQ(recordsLeft(), QList<QByteArray>{});
    }
}

// A save that makes the document longer writes past its end: what a killed
// one left there may run past the document's end within what that save
// recorded, but outside the pieces the save wrote it holds zeros (a hole of
// the unfinished new version) or it is kept, visibly: another program's
// bytes after the document's end are never taken for nothing.
TEST(InterruptedSave, ALeftoverHoldingBytesPastTheDocumentsEndIsKept)
{
    const QByteArray fixture = testsupport::readFile(testsupport::fixturePath(QStringLiteral("ole/calc-short.xls")));
    testsupport::ByteTree tree;
    const QByteArray document = "caf\xe9.xls";
    const QByteArray name = tree.root() + '/' + document;
    ASSERT_TRUE(testsupport::writeBytePath(name, fixture));
    // A title long enough for the summary set to leave the small sectors:
    // the new version is longer than the document.
    ASSERT_TRUE(saveKilledAt(tree.path(document), Moment::Writing, 0, QString(6000, QLatin1Char('L'))));
    const std::optional<QByteArray> leftover = leftoverIn(tree.root(), document);
    ASSERT_TRUE(leftover.has_value());
    const std::optional<struct stat> st = factsOf(*leftover);
    ASSERT_TRUE(st.has_value());
    ASSERT_EQ(st->st_size, fixture.size()) << "the save was killed after writing past the document's end";
    const std::optional<saverecords::Record> record = saverecords::SaveRecords().read(*st);
    ASSERT_TRUE(record.has_value());
    ASSERT_GE(record->limit, fixture.size() + 5) << "the save did not make the document longer";
    ASSERT_TRUE(writeInto(*leftover, "OTHER"));
    const std::optional<QByteArray> leftBytes = testsupport::readBytePath(*leftover);

    const std::optional<QString> note = saveTitle(tree.path(document));
    expectKeptBeside(tree.root(), document, leftBytes, note);
    EXPECT_EQ(recordsLeft(), QList<QByteArray>{});
}

// A save that has nothing to write (the values set are those the document
// holds) settles what a killed save left all the same: what holds nothing
// the document lacks goes, what another program wrote to is kept, visibly,
// and said; the document itself stays as it was, byte for byte. So also
// after a save of the same run found the folder without any leftover.
TEST(InterruptedSave, ASaveThatChangesNothingSettlesWhatAKilledSaveLeft)
{
    const QByteArray fixture = testsupport::readFile(testsupport::fixturePath(QStringLiteral("ole/calc-short.xls")));
    const struct {
        const char* what;
        Moment moment;
        bool written; // another program wrote into the leftover
    } cases[] = {
        {"the whole new version", Moment::BeforeLastLook, false},
        {"the displaced original", Moment::Exchanged, false},
        {"the whole new version, written into", Moment::AtTheExchange, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        testsupport::ByteTree tree;
        const QByteArray document = "caf\xe9.xls";
        const QByteArray name = tree.root() + '/' + document;
        ASSERT_TRUE(testsupport::writeBytePath(name, fixture));
        // A first save with nothing to write finds the folder without any
        // leftover.
        CompoundPropertyComponent c;
        ASSERT_TRUE(c.OpenFile(tree.path(document), PC::OpenReadWrite)) << c.lastError().toStdString();
        ASSERT_NE(c.ReadSummaryInfo() & PC::Sum_Info, 0u);
        ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
        c.ReleaseFile();

        ASSERT_TRUE(saveKilledAt(tree.path(document), k.moment, 0));
        const std::optional<QByteArray> leftover = leftoverIn(tree.root(), document);
        ASSERT_TRUE(leftover.has_value());
        if (k.written) {
            ASSERT_TRUE(writeInto(*leftover, "OTHER", 700));
        }
        const std::optional<QByteArray> leftBytes = testsupport::readBytePath(*leftover);
        const std::optional<QByteArray> before = testsupport::readBytePath(name);

        ASSERT_TRUE(c.OpenFile(tree.path(document), PC::OpenReadWrite)) << c.lastError().toStdString();
        ASSERT_NE(c.ReadSummaryInfo() & PC::Sum_Info, 0u);
        const std::optional<QString> title = c.GetTitle();
        ASSERT_TRUE(title.has_value());
        ASSERT_TRUE(c.SetTitle(*title));
        ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
        EXPECT_FALSE(c.lastSaveChangedFile());
        const QString note = refusal::englishText(c.lastSaveNote());
        c.ReleaseFile();

        EXPECT_EQ(testsupport::readBytePath(name), before);
        if (k.written) {
            expectKeptBeside(tree.root(), document, leftBytes, note);
        } else {
            EXPECT_EQ(testsupport::namesIn(tree.root()), QList<QByteArray>{document});
            EXPECT_TRUE(note.isEmpty()) << note.toStdString();
        }
        EXPECT_EQ(recordsLeft(), QList<QByteArray>{});
    }
}
