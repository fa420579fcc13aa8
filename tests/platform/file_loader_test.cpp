/*
 * Tests fileloader::loadWholeFile, which returns a status and the bytes read. A regular file gives
 * Ok with its whole content, while a FIFO, a folder, a missing path and /dev/null all give
 * NotRegular. An empty file gives Empty, and a file over the given size limit gives TooLarge with
 * no bytes.
 */
#include "platform/file_loader.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using fileloader::LoadStatus;

TEST(FileLoader, ReadsRegularFilesWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.pdf");
    ASSERT_TRUE(testsupport::writeFile(path, "%PDF-1.4\n"));
    const auto r = fileloader::loadWholeFile(path);
    EXPECT_EQ(r.status, LoadStatus::Ok);
    EXPECT_EQ(r.bytes, QByteArray("%PDF-1.4\n"));
}

TEST(FileLoader, RefusesWhatIsNotARegularFile)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.pdf");
    // Reading a FIFO with no writer would block, so it is expected to be refused as NotRegular.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(fileloader::loadWholeFile(fifo).status, LoadStatus::NotRegular);
    EXPECT_EQ(fileloader::loadWholeFile(dir.path()).status, LoadStatus::NotRegular);
    // A missing path has no separate status; it also reads as NotRegular.
    EXPECT_EQ(fileloader::loadWholeFile(dir.filePath("missing")).status, LoadStatus::NotRegular);
    EXPECT_EQ(fileloader::loadWholeFile("/dev/null").status, LoadStatus::NotRegular);
}

TEST(FileLoader, EmptyAndOversizedFilesYieldNothing)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("e.pdf");
    ASSERT_TRUE(testsupport::writeFile(empty, {}));
    EXPECT_EQ(fileloader::loadWholeFile(empty).status, LoadStatus::Empty);
    const QString big = dir.filePath("b.pdf");
    ASSERT_TRUE(testsupport::writeFile(big, QByteArray(100, 'x')));
    // A 100-byte file against a limit of 10.
    const auto r = fileloader::loadWholeFile(big, 10);
    EXPECT_EQ(r.status, LoadStatus::TooLarge);
    EXPECT_TRUE(r.bytes.isEmpty());
}
