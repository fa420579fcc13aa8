// Another program writing the same file while the property component saves it:
// again and again (see concurrent_writer.h), holding it open from before the
// save (with a lease, and without one, where the processes are looked at),
// opening it during a large save, or writing to the new file in the instant it
// stands at the name. None of its writes is lost. The new file is leased while
// it stands at the name.
#include "concurrent_writer.h"
#include "ole_builder.h"
#include "other_program.h"
#include "platform/native_path.h"
#include "sparse_files.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <linux/capability.h>
#include <optional>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

TEST(ConcurrentSave, NoWriteOfAnotherProgramIsLost)
{
    const concurrentwriter::Outcome o = concurrentwriter::run(testsupport::fixturePath(QStringLiteral("ole/writer-long-comment.doc")), 240);
    ASSERT_TRUE(o.prepared) << o.problem.toStdString();
    // What the run did, said with any failure: a failure under load must say
    // which count went wrong.
    const std::string told = QStringLiteral("writes %1, lost %2, made again %3, saves %4, refused %5; %6")
                                 .arg(o.writes)
                                 .arg(o.lost)
                                 .arg(o.rewrittenAfterExchange)
                                 .arg(o.saves)
                                 .arg(o.refused)
                                 .arg(o.problem)
                                 .toStdString();
    EXPECT_EQ(o.writes, 240) << told;
    EXPECT_EQ(o.lost, 0) << told;
    // A write made to the new file in the instant it stands at the name,
    // when the save is then refused, is in the new file kept beside (the
    // writer sees its file left the name and writes again); it is rare.
    EXPECT_LE(o.rewrittenAfterExchange, o.writes / 10) << told;
    EXPECT_TRUE(o.finalSaveWorked) << told;
    EXPECT_TRUE(o.nothingLeftBehind) << told;
    EXPECT_LE(o.keptBeside, o.rewrittenAfterExchange) << told;
}

namespace {

// What a save said: whether it went through, and its message.
struct SaveOutcome {
    bool saved = false;
    QString why;
};

// Opens the file at `path` for writing, sets its title and saves it, the
// file released afterwards.
void saveTitle(CompoundPropertyComponent& c, const QString& path, SaveOutcome& out)
{
    ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenReadWrite)) << c.lastError().toStdString();
    ASSERT_NE(c.ReadSummaryInfo() & PropertyComponent::Sum_Info, 0u);
    ASSERT_TRUE(c.SetTitle(QStringLiteral("Mine")));
    out.saved = c.SaveSummaryInfo();
    out.why = c.lastError();
    c.ReleaseFile();
}

using PC = PropertyComponent;

const QString kOpenForWriting = QStringLiteral("the file is open for writing in another program");
const QString kChanged = QStringLiteral("the file was changed by another program since it was opened");

// The summary set of the large files, in their mini stream at their end.
QByteArray largeSummary()
{
    using namespace olebuilder;
    return propertySet({{fmtidSummary(), section({{1, i2(1252)}, {2, lpstr("Huge report")}, {4, lpstr("Ann")}})}});
}

// Writes the file `name` (bytes) for a case: the small fixture, or a sparse
// compound file of 600 MiB. The place another program writes at: inside the
// largest stream that holds no property set, or in the large file's hole.
// Nothing when it cannot be written (no sparse files here).
std::optional<qint64> writeCaseFile(const QByteArray& name, bool large)
{
    if (large) {
        const sparsefiles::Compound c =
            sparsefiles::compound(600 * sparsefiles::kMiB, olebuilder::kSummaryStream, largeSummary());
        if (!sparsefiles::writeNamed(name, c.head, c.size, c.tail))
            return std::nullopt;
        return 300 * sparsefiles::kMiB;
    }
    const QByteArray bytes = testsupport::readFile(testsupport::fixturePath(QStringLiteral("ole/calc-short.xls")));
    const auto file = cfb::CompoundFile::parse(bytes);
    if (!file || !testsupport::writeBytePath(name, bytes))
        return std::nullopt;
    const auto pieces = file->streamPieces(file->findInRoot(QStringLiteral("Workbook")));
    if (!pieces || pieces->empty())
        return std::nullopt;
    return qint64(pieces->front().offset) + 8;
}

QByteArray bytesAt(const QByteArray& name, qint64 at, qsizetype n)
{
    QByteArray out(n, '\0');
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::pread(fd, out.data(), size_t(n), off_t(at)) == n;
    if (fd >= 0)
        ::close(fd);
    return ok ? out : QByteArray();
}

QString titleOf(const QString& path)
{
    CompoundPropertyComponent c;
    if (!c.OpenFile(path, PC::OpenRead) || (c.ReadSummaryInfo() & PC::Sum_Info) == 0)
        return QStringLiteral("(unreadable)");
    return c.GetTitle().value_or(QString());
}

struct SizeCase {
    const char* what;
    bool large;
};
const SizeCase kSizes[] = {{"a small document", false}, {"a large sparse document", true}};

} // namespace

// Another program opened the document for writing before the save and writes
// four bytes through that descriptor once the save is over: the save must not
// have left it writing into a file that no longer has a name. Where the system
// can tell the file is open for writing (a lease cannot be taken), the save is
// refused and the write lands in the file at the name.
TEST(ConcurrentSave, AWriterHoldingTheFileFromBeforeTheSaveKeepsItsWrite)
{
    for (const SizeCase& size : kSizes) {
        SCOPED_TRACE(size.what);
        testsupport::ByteTree tree;
        const QByteArray name = tree.root() + "/caf\xe9.doc";
        const std::optional<qint64> at = writeCaseFile(name, size.large);
        if (!at)
            GTEST_SKIP() << "this file system keeps no sparse files";
        const QString path = tree.path("caf\xe9.doc");
        const QString before = titleOf(path);
        const bool leased = otherprogram::leasesOffered(tree.root());

        const int held = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        CompoundPropertyComponent c;
        SaveOutcome o;
        ASSERT_NO_FATAL_FAILURE(saveTitle(c, path, o));
        const bool saved = o.saved;
        const QString why = o.why;
        EXPECT_EQ(::pwrite(held, "HELD", 4, off_t(*at)), 4);
        ::close(held);

        EXPECT_EQ(bytesAt(name, *at, 4), QByteArray("HELD")) << "the other program's write is lost";
        if (leased) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(why, kOpenForWriting);
            EXPECT_EQ(titleOf(path), before);
        }
        EXPECT_EQ(testsupport::namesIn(tree.root()), QList<QByteArray>{"caf\xe9.doc"});
    }
}

// Another program opens the document for writing while a large save copies
// it, writes and closes: its open waits until the save gives the file up (it
// is refused at once, not after the system's lease-break time) or, where no
// lease is held (none offered, or refused to the save), its write is found.
// Either way the write is in the file at the name, and the file is otherwise
// as it was. The write lands in a hole of the sparse file, which the copy
// keeps a hole.
TEST(ConcurrentSave, AWriterOpeningTheFileDuringALargeSaveKeepsItsWrite)
{
    struct NoLease final : CompoundPropertyComponent::SaveCalls {
        ReadLease::Outcome takeLease(ReadLease&, int) override { return ReadLease::Outcome::Unavailable; }
    } noLease;
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the lease refused" : "a lease where the system grants one");
        testsupport::ByteTree tree;
        const QByteArray name = tree.root() + "/large.doc";
        const std::optional<qint64> at = writeCaseFile(name, true);
        if (!at)
            GTEST_SKIP() << "this file system keeps no sparse files";
        const QString path = tree.path("large.doc");
        const bool leased = !refused && otherprogram::leasesOffered(tree.root());

        CompoundPropertyComponent c;
        if (refused)
            c.setSaveCalls(&noLease);
        otherprogram::Writer other;
        bool started = false;
        c.setSaveProgress([&](std::int64_t done, std::int64_t total) {
            if (started || done == 0 || done >= total)
                return;
            started = true;
            other.start(
                [&] {
                    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
                    EXPECT_GE(fd, 0);
                    EXPECT_EQ(::pwrite(fd, "MIDS", 4, off_t(*at)), 4);
                    ::close(fd);
                },
                {name});
        });
        SaveOutcome o;
        ASSERT_NO_FATAL_FAILURE(saveTitle(c, path, o));
        EXPECT_FALSE(o.saved);
        EXPECT_EQ(o.why, leased ? kOpenForWriting : kChanged);
        other.join();
        ASSERT_TRUE(started) << "the save told no progress";

        EXPECT_EQ(bytesAt(name, *at, 4), QByteArray("MIDS")) << "the other program's write is lost";
        EXPECT_EQ(titleOf(path), QStringLiteral("Huge report"));
        EXPECT_EQ(testsupport::namesIn(tree.root()), QList<QByteArray>{"large.doc"});
    }
}

// In the instant the new file stands at the name, another program appends to
// it by name, and another writes to the displaced original, so the save is
// refused and the original put back: the append is not removed with the new
// file but kept beside the original under a name that says so (a free one,
// never an existing file), and the message names it.
TEST(ConcurrentSave, AnAppendToTheNewFileDuringARefusedSaveIsKept)
{
    // A name as long as a folder takes is cut to make room for the mark.
    const QByteArray longStem(251, 'a');
    const QByteArray cutStem(255 - 34 - 4, 'a');
    const struct {
        const char* what;
        QByteArray file;
        QByteArray kept;   // the name it is kept under
        QByteArray second; // when that one is taken
        bool nameTaken;
    } cases[] = {
        {"the name is free", "caf\xe9.xls", "caf\xe9 (not saved, written to meanwhile).xls",
         "caf\xe9 (not saved, written to meanwhile, 2).xls", false},
        {"the name is taken", "caf\xe9.xls", "caf\xe9 (not saved, written to meanwhile).xls",
         "caf\xe9 (not saved, written to meanwhile, 2).xls", true},
        {"the longest name", longStem + ".xls", cutStem + " (not saved, written to meanwhile).xls", {}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        testsupport::ByteTree tree;
        const QByteArray name = tree.root() + '/' + k.file;
        const std::optional<qint64> at = writeCaseFile(name, false);
        ASSERT_TRUE(at.has_value());
        const QByteArray before = *testsupport::readBytePath(name);
        const QByteArray keptName = tree.root() + '/' + k.kept;
        const QByteArray secondName = tree.root() + '/' + k.second;
        if (k.nameTaken) {
            ASSERT_TRUE(testsupport::writeBytePath(keptName, "already here"));
        }

        struct Meanwhile final : CompoundPropertyComponent::SaveCalls {
            qint64 at = 0;
            bool exchanged = false;
            int newFile = -1;
            int original = -1;
            otherprogram::Writer appender;
            otherprogram::Writer editor;
            ~Meanwhile() override
            {
                appender.join();
                editor.join();
                for (const int fd : {newFile, original})
                    if (fd >= 0)
                        ::close(fd);
            }
            static QByteArray byDescriptor(int fd) { return "/proc/self/fd/" + QByteArray::number(fd); }
            bool replace(const QByteArray& from, const QByteArray& to, bool* done) override
            {
                const bool ok = SaveCalls::replace(from, to, done);
                exchanged = *done;
                if (!exchanged)
                    return ok;
                // Each program writes to the file it found at its name now,
                // wherever the save moves that file meanwhile: the names
                // are looked up here, and the opens (which may wait for a
                // lease) go through the files themselves.
                newFile = ::open(to.constData(), O_PATH | O_CLOEXEC);
                original = ::open(from.constData(), O_PATH | O_CLOEXEC);
                EXPECT_GE(newFile, 0) << std::strerror(errno);
                EXPECT_GE(original, 0) << std::strerror(errno);
                appender.start(
                    [file = byDescriptor(newFile)] {
                        const int fd = ::open(file.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
                        EXPECT_GE(fd, 0) << std::strerror(errno);
                        EXPECT_EQ(::write(fd, "APND", 4), 4);
                        ::close(fd);
                    },
                    {to});
                editor.start(
                    [file = byDescriptor(original), this] {
                        const int fd = ::open(file.constData(), O_WRONLY | O_CLOEXEC);
                        EXPECT_GE(fd, 0) << std::strerror(errno);
                        EXPECT_EQ(::pwrite(fd, "ORIG", 4, off_t(at)), 4);
                        ::close(fd);
                    },
                    {from});
                return ok;
            }
        } calls;
        calls.at = *at;
        CompoundPropertyComponent c;
        c.setSaveCalls(&calls);
        const QString path = tree.path(k.file);
        SaveOutcome o;
        ASSERT_NO_FATAL_FAILURE(saveTitle(c, path, o));
        EXPECT_FALSE(o.saved);
        const QString why = o.why;
        calls.appender.join();
        calls.editor.join();
        if (!calls.exchanged)
            GTEST_SKIP() << "this file system cannot exchange two names";
        EXPECT_FALSE(c.lastSaveChangedFile());

        // The original is back, with the other program's write.
        QByteArray expected = before;
        expected.replace(*at, 4, "ORIG");
        EXPECT_EQ(testsupport::readBytePath(name), std::optional<QByteArray>(expected));
        // The new file, with the append, beside it.
        const QByteArray kept = k.nameTaken ? secondName : keptName;
        const std::optional<QByteArray> keptBytes = testsupport::readBytePath(kept);
        ASSERT_TRUE(keptBytes.has_value()) << why.toStdString();
        EXPECT_TRUE(keptBytes->endsWith("APND"));
        EXPECT_EQ(titleOf(nativepath::fromBytes(kept)), QStringLiteral("Mine"));
        if (k.nameTaken) {
            EXPECT_EQ(testsupport::readBytePath(keptName), std::optional<QByteArray>("already here"));
        }
        EXPECT_TRUE(why.endsWith(QStringLiteral("; what another program wrote meanwhile into the new version is kept as ")
                                 + nativepath::fromBytes(kept)))
            << why.toStdString();
        QList<QByteArray> left{k.file, k.kept};
        if (k.nameTaken)
            left << k.second;
        std::sort(left.begin(), left.end());
        EXPECT_EQ(testsupport::namesIn(tree.root()), left);
    }
}

// Without a lease (another owner's file, a network file system), the displaced
// original is hashed once it is displaced; another program that writes through
// a descriptor it holds in the instant that hash is done is seen by the look
// at its size and times that follows, just before it would be removed: the
// original goes back, with the write.
TEST(ConcurrentSave, WithoutALeaseTheDisplacedOriginalIsLookedAtAgainAfterItsHash)
{
    testsupport::ByteTree tree;
    const QByteArray name = tree.root() + "/caf\xe9.xls";
    const std::optional<qint64> at = writeCaseFile(name, false);
    ASSERT_TRUE(at.has_value());
    const QString path = tree.path("caf\xe9.xls");
    const QString before = titleOf(path);

    struct NoLease final : CompoundPropertyComponent::SaveCalls {
        bool exchanged = false;
        ReadLease::Outcome takeLease(ReadLease&, int) override { return ReadLease::Outcome::Unavailable; }
        bool replace(const QByteArray& from, const QByteArray& to, bool* done) override
        {
            const bool ok = SaveCalls::replace(from, to, done);
            exchanged = exchanged || *done;
            return ok;
        }
    } calls;
    const int held = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    CompoundPropertyComponent c;
    c.setSaveCalls(&calls);
    // The whole work is told done first when the displaced original's hash
    // ends (the copy, the look before the exchange and that hash make it up).
    bool written = false;
    c.setSaveProgress([&](std::int64_t done, std::int64_t total) {
        if (done == total && calls.exchanged && !written) {
            written = true;
            EXPECT_EQ(::pwrite(held, "LATE", 4, off_t(*at)), 4);
        }
    });
    SaveOutcome o;
    ASSERT_NO_FATAL_FAILURE(saveTitle(c, path, o));
    const bool saved = o.saved;
    const QString why = o.why;
    ::close(held);
    if (!calls.exchanged)
        GTEST_SKIP() << "this file system cannot exchange two names";
    ASSERT_TRUE(written);
    EXPECT_FALSE(saved);
    EXPECT_EQ(why, kChanged);
    EXPECT_EQ(bytesAt(name, *at, 4), QByteArray("LATE")) << "the other program's write is lost";
    EXPECT_EQ(titleOf(path), before);
    EXPECT_EQ(testsupport::namesIn(tree.root()), QList<QByteArray>{"caf\xe9.xls"});
}

namespace {

// Another program in a process of its own: it opens a file for writing by
// name, says so, and writes four bytes through that descriptor when told,
// then ends. Only its own process can tell that the file is open for writing
// where no lease can be had: this process's own descriptors are never looked
// at.
class WriterProcess {
public:
    WriterProcess() = default;
    ~WriterProcess() { stop(); }
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    // Starts it on the file `name`; true once it holds the file open.
    bool open(const QByteArray& name, qint64 at, const QByteArray& bytes)
    {
        int ready[2];
        int go[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return false;
        if (::pipe2(go, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return false;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only calls that are safe after a fork.
            const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
            char c = fd >= 0 ? 'y' : 'n';
            if (::write(ready[1], &c, 1) != 1 || fd < 0 || ::read(go[0], &c, 1) != 1)
                ::_exit(2);
            ::_exit(::pwrite(fd, bytes.constData(), size_t(bytes.size()), off_t(at)) == bytes.size() ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char c = 'n';
        const bool opened = pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c == 'y';
        ::close(ready[0]);
        return opened;
    }
    // Tells it to write; true when its write went through.
    bool write()
    {
        if (go_ < 0 || ::write(go_, "w", 1) != 1)
            return false;
        ::close(go_);
        go_ = -1;
        int status = 0;
        const bool ended = ::waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    void stop()
    {
        if (go_ >= 0)
            ::close(go_);
        go_ = -1;
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int go_ = -1;
};

// Runs `work` on a thread without the capability to lease the files of other
// users (a thread's capabilities are its own), as a save by a user who may
// write a file another user owns but not lease it. Whether a lease on `name`
// was still offered there goes to *leased.
void withoutLeaseCapability(const QByteArray& name, bool* leased, const std::function<void()>& work)
{
    std::thread t([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) == 0) {
            data[CAP_LEASE >> 5].effective &= ~(1u << (CAP_LEASE & 31));
            (void)::syscall(SYS_capset, &header, data);
        }
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        ReadLease lease;
        *leased = fd >= 0 && lease.take(fd) != ReadLease::Outcome::Unavailable;
        lease.release();
        if (fd >= 0)
            ::close(fd);
        if (!*leased)
            work();
    });
    t.join();
}

constexpr uid_t kNobody = 65534;

} // namespace

namespace {

// Where no lease can be had, another program that holds the document open for
// writing, from before the save or from the moment the original is displaced,
// is seen among the processes, as the lease would have told: the save is
// refused in the lease's words, the original stays (or goes back) at its
// name, and the other program's write, made after the save, lands in it.
// The lease is refused by the save's calls, or (`anotherUsersFile`) for real:
// the file given to another user and saved without the capability to lease
// it.
void checkWriterSeenWithoutALease(bool anotherUsersFile)
{
    const struct {
        const char* what;
        bool afterExchange; // the other program opens the displaced original
    } cases[] = {{"open from before the save", false}, {"opened once the original is displaced", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        testsupport::ByteTree tree;
        const QByteArray name = tree.root() + "/caf\xe9.xls";
        const std::optional<qint64> at = writeCaseFile(name, false);
        ASSERT_TRUE(at.has_value());
        if (anotherUsersFile) {
            ASSERT_EQ(::chown(name.constData(), kNobody, kNobody), 0) << std::strerror(errno);
        }
        const QString path = tree.path("caf\xe9.xls");
        const QString before = titleOf(path);

        struct Displaced final : CompoundPropertyComponent::SaveCalls {
            WriterProcess* writer = nullptr;
            qint64 at = 0;
            bool refuseLease = false;
            bool exchanged = false;
            bool opened = false;
            ReadLease::Outcome takeLease(ReadLease& lease, int fd) override
            {
                return refuseLease ? ReadLease::Outcome::Unavailable : SaveCalls::takeLease(lease, fd);
            }
            bool replace(const QByteArray& from, const QByteArray& to, bool* done) override
            {
                const bool ok = SaveCalls::replace(from, to, done);
                exchanged = *done;
                if (writer && exchanged)
                    opened = writer->open(from, at, "LATE");
                return ok;
            }
        } calls;
        WriterProcess writer;
        calls.at = *at;
        calls.refuseLease = !anotherUsersFile;
        if (k.afterExchange)
            calls.writer = &writer;
        else
            ASSERT_TRUE(writer.open(name, *at, "LATE"));

        CompoundPropertyComponent c;
        c.setSaveCalls(&calls);
        SaveOutcome o;
        if (anotherUsersFile) {
            bool leased = true;
            withoutLeaseCapability(name, &leased, [&] { saveTitle(c, path, o); });
            if (leased)
                GTEST_SKIP() << "a lease is still offered without the capability";
        } else {
            ASSERT_NO_FATAL_FAILURE(saveTitle(c, path, o));
        }
        if (k.afterExchange && !calls.exchanged)
            GTEST_SKIP() << "this file system cannot exchange two names";
        EXPECT_EQ(calls.opened, k.afterExchange);
        EXPECT_FALSE(o.saved);
        EXPECT_EQ(o.why, kOpenForWriting);
        ASSERT_TRUE(writer.write());

        EXPECT_EQ(bytesAt(name, *at, 4), QByteArray("LATE")) << "the other program's write is lost";
        EXPECT_EQ(titleOf(path), before);
        EXPECT_EQ(testsupport::namesIn(tree.root()), QList<QByteArray>{"caf\xe9.xls"});
    }
}

} // namespace

// A file of another user, saved without the capability to lease it.
TEST(ConcurrentSave, WithoutALeaseAWriterHoldingTheFileKeepsItsWrite)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the file to another user needs the superuser";
    checkWriterSeenWithoutALease(true);
}

// The same looks, the lease refused by the save's calls: run by any user.
TEST(ConcurrentSave, WithTheLeaseRefusedAWriterHoldingTheFileKeepsItsWrite)
{
    checkWriterSeenWithoutALease(false);
}

// While the new file stands at the name, the save holds a read lease on it
// (none of its own descriptors of the new file is left open for writing), so
// that another program's open of it for writing shows.
TEST(ConcurrentSave, TheNewFileIsLeasedWhileItStandsAtTheName)
{
    testsupport::ByteTree tree;
    if (!otherprogram::leasesOffered(tree.root()))
        GTEST_SKIP() << "no leases on this file system";
    const QByteArray name = tree.root() + "/caf\xe9.xls";
    ASSERT_TRUE(writeCaseFile(name, false).has_value());

    struct Watched final : CompoundPropertyComponent::SaveCalls {
        int watch = -1;
        int leaseBefore = -1; // F_GETLEASE before the exchange
        int leaseAfter = -1;  // and once the new file stands at the name
        bool exchanged = false;
        void watchingNewFile(int fd) override
        {
            watch = fd;
            leaseBefore = fd >= 0 ? ::fcntl(fd, F_GETLEASE) : -1;
        }
        bool replace(const QByteArray& from, const QByteArray& to, bool* done) override
        {
            const bool ok = SaveCalls::replace(from, to, done);
            exchanged = *done;
            leaseAfter = watch >= 0 ? ::fcntl(watch, F_GETLEASE) : -1;
            return ok;
        }
    } calls;
    CompoundPropertyComponent c;
    c.setSaveCalls(&calls);
    SaveOutcome o;
    ASSERT_NO_FATAL_FAILURE(saveTitle(c, tree.path("caf\xe9.xls"), o));
    EXPECT_TRUE(o.saved) << o.why.toStdString();
    ASSERT_GE(calls.watch, 0);
    EXPECT_EQ(calls.leaseBefore, F_RDLCK);
    if (!calls.exchanged)
        GTEST_SKIP() << "this file system cannot exchange two names";
    EXPECT_EQ(calls.leaseAfter, F_RDLCK);
    EXPECT_EQ(titleOf(tree.path("caf\xe9.xls")), QStringLiteral("Mine"));
}
