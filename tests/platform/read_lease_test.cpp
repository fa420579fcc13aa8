// A read lease on an open file: taken where nobody writes the file, refused as
// busy where someone holds it open for writing, not offered on another
// owner's file without the capability; another program's open for writing
// waits until the lease is released, and the holder sees it meanwhile.
#include "platform/read_lease.h"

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
