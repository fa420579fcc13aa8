// The file a reader reads piece by piece: what it refuses, and what it gives
// when the file is cut shorter while it is open.
#include "platform/byte_source.h"
#include "platform/native_path.h"

#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using fileloader::LoadStatus;

// Each case opens a fresh FileByteSource, so no refusal can leave state behind for the next case;
// of the regular files, only the empty one is told apart, with Empty instead of NotRegular.
TEST(FileByteSource, RefusesWhatIsNoRegularFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("pipe");
    // Nothing ever opens this fifo for writing, so the case passes only if open refuses it without
    // waiting for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString empty = dir.filePath("empty");
    const QString small = dir.filePath("small");
    ASSERT_TRUE(testsupport::writeFile(empty, {}));
    ASSERT_TRUE(testsupport::writeFile(small, "0123456789"));
    struct Case {
        QString path;
        LoadStatus status;
    };
    for (const Case& c : {Case{fifo, LoadStatus::NotRegular}, Case{dir.path(), LoadStatus::NotRegular},
                          Case{"/dev/zero", LoadStatus::NotRegular}, Case{empty, LoadStatus::Empty},
                          Case{dir.filePath("missing"), LoadStatus::NotRegular}, Case{small, LoadStatus::Ok}}) {
        FileByteSource source;
        EXPECT_EQ(source.open(c.path), c.status) << c.path.toStdString();
        // isOpen holds only for Ok, so Empty also leaves the source closed.
        EXPECT_EQ(source.isOpen(), c.status == LoadStatus::Ok) << c.path.toStdString();
    }
}

TEST(FileByteSource, ReadsAnyPieceOfAFileNamedByItsBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QByteArray& name : testsupport::difficultNames()) {
        // The path is built from bytes and passed through nativepath::fromBytes, so a name the
        // local encoding cannot show still reaches the file system as written.
        const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
        ASSERT_TRUE(testsupport::writeBytePath(path, name + "|tail"));
        FileByteSource source;
        ASSERT_EQ(source.open(nativepath::fromBytes(path)), LoadStatus::Ok) << name.toStdString();
        char piece[4] = {};
        // The file holds the name, a bar, then tail, so tail starts at name.size() + 1; a 5-byte
        // name puts it at 6.
        EXPECT_EQ(source.readAt(name.size() + 1, piece, 4), 4);
        EXPECT_EQ(QByteArrayView(piece, 4), QByteArrayView("tail"));
        // Two bytes further on only two bytes remain, so 2 of the 4 asked for come back.
        EXPECT_EQ(source.readAt(name.size() + 3, piece, 4), 2); // the end of the file
        // Stopping at the end of a file that still has the size it had when opened does not count
        // as a short read.
        EXPECT_FALSE(source.readShort());
    }
}

TEST(FileByteSource, AFileCutWhileOpenEndsWhereItNowEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("cut");
    ASSERT_TRUE(testsupport::writeFile(path, QByteArray(1000, 'x')));
    FileByteSource source;
    ASSERT_EQ(source.open(path), LoadStatus::Ok);
    // The source was opened at 1000 bytes; the file is cut to 300 while the source stays open.
    ASSERT_TRUE(QFile::resize(path, 300));
    char piece[100] = {};
    // Past the new end: nothing comes, and the data now end at 300.
    EXPECT_EQ(source.readAt(900, piece, 100), 0);
    EXPECT_TRUE(source.readShort());
    EXPECT_EQ(source.size(), 300);
    // From 250 only 50 bytes remain before 300, so 50 of the 100 come back.
    EXPECT_EQ(source.readAt(250, piece, 100), 50);
    EXPECT_EQ(source.size(), 300);
}
