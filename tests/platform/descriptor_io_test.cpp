#include "platform/descriptor_io.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A file of `bytes` opened with `flags`; closed with the object.
class OpenFile {
public:
    OpenFile(const QByteArray& bytes, int flags)
    {
        path_ = QFile::encodeName(dir_.filePath(QStringLiteral("f")));
        const int w = ::open(path_.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(w, 0);
        EXPECT_EQ(::write(w, bytes.constData(), std::size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(w);
        fd = ::open(path_.constData(), flags | O_CLOEXEC);
        EXPECT_GE(fd, 0);
    }
    ~OpenFile() { ::close(fd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    QByteArray content() const
    {
        QFile f(QFile::decodeName(path_));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    off_t position() const { return ::lseek(fd, 0, SEEK_CUR); }

    int fd = -1;

private:
    QTemporaryDir dir_;
    QByteArray path_;
};

} // namespace

// A read at an offset gives exactly the bytes there, or fails when the file
// ends before all of them; the descriptor's position never moves.
TEST(DescriptorIo, ReadAtGivesTheWholeRangeOrFails)
{
    const QByteArray bytes = "0123456789";
    struct Case {
        qint64 offset;
        qint64 size;
        const char* expected; // nullptr: the read fails
    };
    const Case cases[] = {
        {0, 10, "0123456789"}, {3, 4, "3456"},   {9, 1, "9"},     {10, 0, ""},
        {8, 3, nullptr},       {10, 1, nullptr}, {50, 2, nullptr},
    };
    OpenFile file(bytes, O_RDONLY);
    ASSERT_EQ(::lseek(file.fd, 2, SEEK_SET), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << "+" << c.size);
        QByteArray into(qsizetype(c.size), '#');
        EXPECT_EQ(descriptorio::readAt(file.fd, into.data(), c.size, c.offset), c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(into, QByteArray(c.expected));
        }
        EXPECT_EQ(file.position(), 2);
    }
}

// A write at an offset changes those bytes only, grows the file when it goes
// past its end (the gap reading as zeros) and leaves the position; a write at
// the position moves it past what it wrote.
TEST(DescriptorIo, WritesPutTheBytesWhereAsked)
{
    OpenFile file("abcdef", O_RDWR);
    EXPECT_TRUE(descriptorio::writeAt(file.fd, "XY", 2, 2));
    EXPECT_EQ(file.content(), QByteArray("abXYef"));
    EXPECT_TRUE(descriptorio::writeAt(file.fd, "Z", 1, 8));
    EXPECT_EQ(file.content(), QByteArray("abXYef\0\0Z", 9));
    EXPECT_EQ(file.position(), 0);

    EXPECT_TRUE(descriptorio::writeAll(file.fd, "12", 2));
    EXPECT_TRUE(descriptorio::writeAll(file.fd, "3", 1));
    EXPECT_EQ(file.position(), 3);
    EXPECT_EQ(file.content(), QByteArray("123Yef\0\0Z", 9));
    QByteArray back(3, '#');
    EXPECT_TRUE(descriptorio::readAt(file.fd, back.data(), 3, 0));
    EXPECT_EQ(back, QByteArray("123"));
}

// A descriptor that cannot do what is asked, or none at all, is a failure,
// never a success.
TEST(DescriptorIo, ATransferTheDescriptorRefusesFails)
{
    OpenFile readOnly("abc", O_RDONLY);
    OpenFile writeOnly("abc", O_WRONLY);
    char into[3] = {};
    EXPECT_FALSE(descriptorio::writeAt(readOnly.fd, "x", 1, 0));
    EXPECT_FALSE(descriptorio::writeAll(readOnly.fd, "x", 1));
    EXPECT_FALSE(descriptorio::readAt(writeOnly.fd, into, 3, 0));
    EXPECT_FALSE(descriptorio::readAt(-1, into, 3, 0));
    EXPECT_FALSE(descriptorio::writeAt(-1, "x", 1, 0));
    EXPECT_EQ(readOnly.content(), QByteArray("abc"));
}

// A read of what arrives gives the bytes up to the end of the file, however
// they come (a pipe fed in pieces), and tells a failure apart from the end;
// at an offset it leaves the position, at the position it moves it.
TEST(DescriptorIo, ReadUpToGivesWhatArrivesAndTellsAFailure)
{
    const QByteArray bytes = "0123456789";
    struct Case {
        qint64 offset; // -1: at the position
        qint64 size;
        const char* expected;
    };
    const Case cases[] = {
        {0, 10, "0123456789"}, {3, 4, "3456"}, {8, 5, "89"}, {10, 3, ""}, {50, 2, ""}, {-1, 4, "2345"}, {-1, 20, "6789"},
    };
    OpenFile file(bytes, O_RDONLY);
    ASSERT_EQ(::lseek(file.fd, 2, SEEK_SET), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << "+" << c.size);
        const off_t position = file.position();
        QByteArray into(qsizetype(c.size), '#');
        bool failed = true;
        const qint64 got = c.offset < 0 ? descriptorio::readUpTo(file.fd, into.data(), c.size, &failed)
                                        : descriptorio::readUpToAt(file.fd, into.data(), c.size, c.offset, &failed);
        EXPECT_FALSE(failed);
        EXPECT_EQ(into.left(qsizetype(got)), QByteArray(c.expected));
        EXPECT_EQ(file.position(), c.offset < 0 ? position + got : position);
    }

    // A pipe whose writer gave its bytes in pieces and closed it.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    for (const char* piece : {"ab", "cde", "f"})
        ASSERT_EQ(::write(ends[1], piece, std::strlen(piece)), ssize_t(std::strlen(piece)));
    ::close(ends[1]);
    QByteArray into(16, '#');
    bool failed = true;
    EXPECT_EQ(descriptorio::readUpTo(ends[0], into.data(), into.size(), &failed), 6);
    EXPECT_FALSE(failed);
    EXPECT_EQ(into.left(6), QByteArray("abcdef"));
    ::close(ends[0]);

    // A descriptor that cannot be read: nothing, and a failure.
    OpenFile writeOnly(bytes, O_WRONLY);
    EXPECT_EQ(descriptorio::readUpTo(writeOnly.fd, into.data(), 4, &failed), 0);
    EXPECT_TRUE(failed);
    EXPECT_EQ(descriptorio::readUpToAt(writeOnly.fd, into.data(), 4, 0, &failed), 0);
    EXPECT_TRUE(failed);
}
