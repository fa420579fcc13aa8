#include "platform/replacing_file.h"

#include "platform/folder_enumeration.h"
#include "platform/ini_file.h"
#include "platform/native_path.h"
#include "platform/record_file.h"

#include "dossier_ferme.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(ReplacingFile, EarlierFileStaysWholeUntilTheNewOneIsCommitted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    ASSERT_TRUE(writeFile(path, "earlier"));
    {
        ReplacingFile f(path);
        ASSERT_TRUE(f.open());
        f.device().write("new content");
        EXPECT_EQ(readFile(path), QByteArray("earlier")) << "nothing replaced before the commit";
        ASSERT_TRUE(f.commit());
    }
    EXPECT_EQ(readFile(path), QByteArray("new content"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("out.xml")}) << "no temporary file left";
}

TEST(ReplacingFile, CancelOrDestructionLeavesTheEarlierFileAndNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    ASSERT_TRUE(writeFile(path, "earlier"));
    {
        ReplacingFile f(path);
        ASSERT_TRUE(f.open());
        f.device().write("half");
        f.cancel();
    }
    {
        ReplacingFile f(path);
        ASSERT_TRUE(f.open());
        f.device().write("half"); // a crash of the writer: never committed
    }
    EXPECT_EQ(readFile(path), QByteArray("earlier"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("out.xml")});
}

TEST(ReplacingFile, SymlinkAtTheNameIsReplacedItselfNeverWrittenThrough)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("elsewhere.txt"));
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    ASSERT_TRUE(writeFile(target, "precious"));
    ASSERT_TRUE(QFile::link(target, path));
    ReplacingFile f(path);
    ASSERT_TRUE(f.open());
    f.device().write("export");
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(readFile(target), QByteArray("precious"));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readFile(path), QByteArray("export"));
}

TEST(ReplacingFile, MissingFolderOrFolderAtTheNameFailsWithAReason)
{
    QTemporaryDir dir;
    ReplacingFile gone(dir.filePath(QStringLiteral("gone/out.xml")));
    EXPECT_FALSE(gone.open());
    EXPECT_FALSE(gone.errorString().isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.xml")));
    ReplacingFile folder(dir.filePath(QStringLiteral("taken.xml")));
    EXPECT_FALSE(folder.open() && folder.commit());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("taken.xml"))).isDir());
    EXPECT_FALSE(folder.errorString().isEmpty());
}

// A name that is not UTF-8 is written by its bytes: never the file whose name
// is its shown text (another of the difficult names), nor one made under that text.
TEST(ReplacingFile, EachNameReachesItsOwnFileByItsBytes)
{
    const std::pair<const char*, std::function<bool(const QString&, const QByteArray&)>> ways[] = {
        {"replacing file", [](const QString& p, const QByteArray& b) {
             ReplacingFile f(p);
             return f.open() && f.write(b) && f.commit();
         }},
        {"whole file", [](const QString& p, const QByteArray& b) { return wholefile::write(p, b); }},
    };
    for (const auto& [way, write] : ways) {
        SCOPED_TRACE(way);
        testsupport::ByteTree tree;
        ASSERT_TRUE(testsupport::makeDifficultNamesTree(tree.root()));
        for (const QByteArray& folder : {tree.root(), tree.root() + '/' + testsupport::kNonUtf8Folder}) {
            const QByteArray written = "caf\xe9";
            ASSERT_TRUE(write(nativepath::fromBytes(folder + '/' + written), "new"));
            for (const QByteArray& name : testsupport::difficultNames())
                EXPECT_EQ(testsupport::readBytePath(folder + '/' + name), name == written ? "new" : name)
                    << name.toHex().constData();
        }
        const QList<QByteArray> all = {testsupport::kNonUtf8Folder, "caf", "caf\xe9", "caf\xef\xbf\xbd", "ann\xc3",
                                       "line\nfeed"};
        EXPECT_EQ(folderenum::listFolder(tree.path()).entries.size(), all.size()) << "no file left or made elsewhere";
    }
}

// A settings file and a list file are read and changed by their names' bytes:
// each of the difficult names gives its own file's content, and a key written
// joins its own file's lines, never those of the file its shown text names.
TEST(WholeFile, SettingsAndListsAreReadAndWrittenByTheirNamesBytes)
{
    testsupport::ByteTree tree;
    ASSERT_TRUE(testsupport::makeDifficultNamesTree(tree.root(), ".ini", [](const QByteArray& name) {
        return "[S]\r\nN=" + name.toHex() + "\r\n";
    }));
    for (const QByteArray& name : testsupport::difficultNames()) {
        const QByteArray bytes = tree.root() + '/' + testsupport::kNonUtf8Folder + '/' + name + ".ini";
        const QString path = nativepath::fromBytes(bytes);
        const QByteArray hex = (name + ".ini").toHex();
        EXPECT_EQ(ini::readValue(path, u"S", u"N"), QString::fromLatin1(hex));
        ASSERT_TRUE(ini::writeValue(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
        EXPECT_EQ(testsupport::readBytePath(bytes), "[S]\r\nN=" + hex + "\r\nK=v\r\n") << name.toHex().constData();
        const auto records = recordfile::readRecordFile(path);
        ASSERT_TRUE(records.has_value()) << name.toHex().constData();
        ASSERT_EQ(records->size(), 3);
        EXPECT_EQ((*records)[1][0].text, "N=" + QString::fromLatin1(hex));
    }
}

// A settings file reached through a link stays a link: the file it leads to
// takes the new content and keeps its permissions.
TEST(WholeFile, ALinkAtTheNameIsFollowed)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.ini"));
    const QString link = dir.filePath(QStringLiteral("Vardolin.ini"));
    ASSERT_TRUE(writeFile(target, "[S]\r\n"));
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(target, link));
    const QFile::Permissions permissions = QFile::permissions(target);
    ASSERT_TRUE(wholefile::write(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(target), QByteArray("new"));
    EXPECT_EQ(QFile::permissions(target), permissions);
}

// The writers of settings files, each writing the whole new content.
struct Writer {
    const char* name;
    std::function<bool(const QString& path, const QByteArray& bytes)> write;
};

const QList<Writer>& writers()
{
    static const QList<Writer> all = {
        {"whole file", [](const QString& p, const QByteArray& b) { return wholefile::write(p, b); }},
        {"settings key", [](const QString& p, const QByteArray& b) {
             return ini::writeValue(p, QStringLiteral("S"), QStringLiteral("K"), QString::fromLatin1(b));
         }},
        {"record list", [](const QString& p, const QByteArray& b) {
             return recordfile::writeRecordFile(p, {{QString::fromLatin1(b), true}});
         }},
    };
    return all;
}

// What each writer leaves in a file that held `earlier` when asked to write `text`.
QByteArray expected(const char* writer, const QByteArray& earlier, const QByteArray& text)
{
    if (QByteArrayView(writer) == "settings key")
        return earlier + "K=" + text + "\r\n";
    if (QByteArrayView(writer) == "record list")
        return "\"" + text + "\",#TRUE#\r\n";
    return text;
}

TEST(WholeFile, AFolderThatRefusesNewFilesStillHasItsFilesRewrittenInPlace)
{
    // Longer, shorter and as long as what the file held.
    const QList<QByteArray> texts = {QByteArray(300, 'g'), QByteArray("s"), QByteArray(12, 'e')};
    for (const Writer& w : writers()) {
        for (const QByteArray& text : texts) {
            SCOPED_TRACE(std::string(w.name) + " " + std::to_string(text.size()));
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("Vardolin.ini"));
            const QByteArray earlier = "[S]\r\nA=earlier\r\n";
            ASSERT_TRUE(writeFile(path, earlier));
            {
                DossierFerme ferme(dir.path());
                if (!ferme.ferme())
                    GTEST_SKIP() << "this file system cannot close a folder to the superuser";
                ASSERT_TRUE(w.write(path, text));
                EXPECT_EQ(readFile(path), expected(w.name, earlier, text));
                // A file the folder does not hold cannot be made there.
                EXPECT_FALSE(w.write(dir.filePath(QStringLiteral("New.ini")), text));
            }
            EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("Vardolin.ini")});
        }
    }
}

TEST(WholeFile, ANameTooLongForATemporaryNameIsRewrittenInPlace)
{
    QTemporaryDir dir;
    // 250 bytes: the name is legal, a temporary name beside it is not.
    const QString path = dir.filePath(QString(246, QLatin1Char('n')) + QStringLiteral(".ini"));
    ASSERT_TRUE(writeFile(path, "[S]\r\nA=1\r\n"));
    ASSERT_TRUE(ini::writeValue(path, QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("2")));
    EXPECT_EQ(readFile(path), QByteArray("[S]\r\nA=1\r\nB=2\r\n"));
    EXPECT_EQ(entries(dir.path()).size(), 1);
}

TEST(WholeFile, AFileThatCannotBeWrittenStaysAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vardolin.ini"));
    ASSERT_TRUE(writeFile(path, "[S]\r\nA=1\r\n"));
    DossierFerme ferme(dir.path());
    if (!ferme.ferme() || !ferme.fermerFichier(path))
        GTEST_SKIP() << "this file system cannot close a file to the superuser";
    for (const Writer& w : writers())
        EXPECT_FALSE(w.write(path, "changed")) << w.name;
    EXPECT_EQ(readFile(path), QByteArray("[S]\r\nA=1\r\n"));
    // Neither a folder nor a missing file is written in place.
    EXPECT_FALSE(wholefile::rewriteInPlace(dir.path(), "x"));
    EXPECT_FALSE(wholefile::rewriteInPlace(dir.filePath(QStringLiteral("none.ini")), "x"));
}

// Writes beyond a size fail while the object lives, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes) : signal_(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = rlim_t(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    void (*signal_)(int);
    rlimit previous_{};
};

TEST(WholeFile, ALongerTextWithoutRoomLeavesTheEarlierBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vardolin.ini"));
    QByteArray earlier = "[S]\r\n";
    for (int i = 0; i < 20; ++i)
        earlier += "Key" + QByteArray::number(i) + "=value\r\n";
    ASSERT_TRUE(writeFile(path, earlier));
    QByteArray longer = earlier;
    longer.replace("value", "a much longer value");
    const QByteArray shorter = "[S]\r\n";

    bool longerWritten = true;
    QByteArray afterLonger;
    bool shorterWritten = false;
    {
        FileSizeLimit full(earlier.size() + 10);
        longerWritten = wholefile::rewriteInPlace(path, longer);
        afterLonger = readFile(path);
        shorterWritten = wholefile::rewriteInPlace(path, shorter);
    }
    EXPECT_FALSE(longerWritten);
    EXPECT_EQ(afterLonger, earlier);
    EXPECT_TRUE(shorterWritten) << "a shorter text needs no room";
    EXPECT_EQ(readFile(path), shorter);
}

} // namespace
