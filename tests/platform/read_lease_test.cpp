// A read lease on an open file: taken where nobody writes the file, refused as
// busy where someone holds it open for writing, not offered on another
// owner's file without the capability; another program's open for writing
// waits until the lease is released, and the holder sees it meanwhile.
#include "platform/read_lease.h"

#include "holding_process.h"
#include "other_program.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray makeFile(const QTemporaryDir& dir, const char* name)
{
    const QByteArray path = QFile::encodeName(dir.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(testsupport::writeBytePath(path, "content"));
    return path;
}

} // namespace

TEST(ReadLease, IsBusyWhileAnotherDescriptorWritesTheFile)
{
    QTemporaryDir dir;
    const QByteArray path = makeFile(dir, "f");
    if (!otherprogram::leasesOffered(QFile::encodeName(dir.path())))
        GTEST_SKIP() << "no leases on this file system";
    const int reader = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const int writer = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ReadLease lease;
    EXPECT_EQ(lease.take(reader), ReadLease::Outcome::Busy);
    EXPECT_FALSE(lease.held());
    EXPECT_FALSE(lease.intact());
    ::close(writer);
    EXPECT_EQ(lease.take(reader), ReadLease::Outcome::Held);
    EXPECT_TRUE(lease.intact());
    lease.release();
    EXPECT_FALSE(lease.intact());
    ::close(reader);
}

// The other program's open for writing waits while the lease holds; the
// holder sees it at once, and the open goes on when the lease is released.
// Neither the break nor its signal ends the process.
TEST(ReadLease, AnOpenForWritingWaitsUntilTheLeaseIsReleased)
{
    QTemporaryDir dir;
    const QByteArray path = makeFile(dir, "f");
    if (!otherprogram::leasesOffered(QFile::encodeName(dir.path())))
        GTEST_SKIP() << "no leases on this file system";
    const int reader = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ReadLease lease;
    ASSERT_EQ(lease.take(reader), ReadLease::Outcome::Held);
    otherprogram::Writer other;
    other.start(
        [&] {
            const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
            EXPECT_GE(fd, 0);
            EXPECT_EQ(::write(fd, "+more", 5), 5);
            ::close(fd);
        },
        {path});
    EXPECT_FALSE(other.over()) << "the open did not wait for the lease";
    EXPECT_FALSE(lease.intact());
    EXPECT_EQ(testsupport::readBytePath(path), std::optional<QByteArray>("content"));
    lease.release();
    other.join();
    EXPECT_EQ(testsupport::readBytePath(path), std::optional<QByteArray>("content+more"));
    ::close(reader);
}

// A file of another owner, leased by a process without the capability to
// lease any file: not offered (the save then keeps its other checks).
TEST(ReadLease, IsNotOfferedOnAnotherOwnersFileWithoutTheCapability)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as the superuser to act as another user";
    QTemporaryDir dir;
    const QByteArray path = makeFile(dir, "f");
    // Opened here, handed down to the other user's process.
    const int fd = ::open(path.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another user, without the capability: only system calls here.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        ReadLease lease;
        const ReadLease::Outcome o = lease.take(fd);
        ::_exit(o == ReadLease::Outcome::Unavailable ? 0 : o == ReadLease::Outcome::Held ? 1 : 2);
    }
    ::close(fd);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: held, 2: busy, 10: cannot change user";
}

// The looks for writers of a run: one look at the processes for all the
// run's files; then a file is looked for again only when another process
// opened it since (by any of its names, or through another mount of its
// folder) or held it open for writing at the last look. The run's own opens,
// for writing too, are not another program's.
TEST(WriterCensus, LooksOnceForTheRunThenOnlyAtFilesOpenedElsewhere)
{
    testsupport::ByteTree tree;
    const QByteArray root = tree.root();
    if (!holding::censusMarks(root))
        GTEST_SKIP() << "no marks on files here: each save looks for itself";
    std::vector<std::string> names;
    std::vector<int> fds;
    for (int i = 0; i < 5; ++i) {
        const QByteArray name = root + "/caf\xe9-" + QByteArray::number(i);
        ASSERT_TRUE(testsupport::writeBytePath(name, "content"));
        names.push_back(name.toStdString());
    }
    ASSERT_EQ(::link(names[3].c_str(), (root + "/other name \xff").constData()), 0);
    const QByteArray bound = root + "/bound";
    ASSERT_EQ(::mkdir(bound.constData(), 0700), 0);

    holding::HoldingProcess before;
    ASSERT_EQ(before.open(root, "caf\xe9-0"), holding::HoldingProcess::Opened::Yes);
    readlease::WriterCensus census(names);
    int which[5];
    for (int i = 0; i < 5; ++i) {
        fds.push_back(::open(names[std::size_t(i)].c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_GE(fds.back(), 0);
        which[i] = census.find(fds.back());
        ASSERT_GE(which[i], 0) << i;
    }
    const std::uint64_t looks = readlease::fullLooks();
    EXPECT_FALSE(census.heldForWriting(which[1]));
    EXPECT_EQ(readlease::fullLooks(), looks + 1);
    EXPECT_TRUE(census.heldForWriting(which[0])) << "held from before the look";
    // This process's own open for writing, and the files no other opened.
    const int own = ::open(names[2].c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(own, 0);
    ::close(own);
    const std::uint64_t afterFirst = readlease::fullLooks();
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(census.heldForWriting(which[i])) << i;
    EXPECT_EQ(readlease::fullLooks(), afterFirst) << "looked again at files nobody else opened";

    // Writers that open a file after the look.
    const struct {
        const char* what;
        int file;
        QByteArray name;
        QByteArray bindAt;
    } cases[] = {
        {"by its name", 2, "caf\xe9-2", {}},
        {"through another of its names", 3, "other name \xff", {}},
        {"through a bind mount of its folder", 4, "caf\xe9-4", bound},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        holding::HoldingProcess writer;
        const holding::HoldingProcess::Opened opened = writer.open(root, k.name, k.bindAt);
        if (opened == holding::HoldingProcess::Opened::CannotBind)
            continue; // no mount table of its own without the capability
        ASSERT_EQ(opened, holding::HoldingProcess::Opened::Yes);
        EXPECT_TRUE(census.heldForWriting(which[k.file]));
        // Seen the same through the save's look.
        readlease::WriterLook look(fds[std::size_t(k.file)], &census);
        EXPECT_TRUE(look.heldForWriting());
        writer.stop();
        EXPECT_FALSE(census.heldForWriting(which[k.file])) << "the writer ended";
    }
    before.stop();
    EXPECT_FALSE(census.heldForWriting(which[0])) << "the first writer ended";
    const std::uint64_t settled = readlease::fullLooks();
    EXPECT_FALSE(census.heldForWriting(which[1]));
    EXPECT_EQ(readlease::fullLooks(), settled);
    for (const int fd : fds)
        ::close(fd);
}

// A file put at one of the run's names after the marks is not the file
// marked: its save looks for its writers itself.
TEST(WriterCensus, AFilePutAtARunsNameLaterIsLookedForByItsSave)
{
    testsupport::ByteTree tree;
    const QByteArray root = tree.root();
    if (!holding::censusMarks(root))
        GTEST_SKIP() << "no marks on files here: each save looks for itself";
    const QByteArray name = root + "/caf\xe9";
    ASSERT_TRUE(testsupport::writeBytePath(name, "first"));
    readlease::WriterCensus census({name.toStdString()});
    const int first = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(first, 0);
    ASSERT_GE(census.find(first), 0);
    ::close(first);
    ASSERT_TRUE(testsupport::writeBytePath(root + "/new", "second"));
    ASSERT_EQ(::rename((root + "/new").constData(), name.constData()), 0);

    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(census.find(fd), -1);
    holding::HoldingProcess writer;
    ASSERT_EQ(writer.open(root, "caf\xe9"), holding::HoldingProcess::Opened::Yes);
    readlease::WriterLook look(fd, &census);
    EXPECT_TRUE(look.heldForWriting());
    writer.stop();
    ::close(fd);
}
