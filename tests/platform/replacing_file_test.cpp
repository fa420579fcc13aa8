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

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <functional>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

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

// A run killed while it wrote (kill -9) leaves its temporary files; the next
// writing of the same target removes the one left for that target, once no
// process holds it. One still being written stays, and so does every file
// that only looks like one: another target's, another form of name, a
// folder or a link, an exchange's (which may hold an original).
TEST(ReplacingFile, ATemporaryFileLeftByAKilledRunGoesWhenItsTargetIsNextWritten)
{
    testsupport::ByteTree tree;
    const QByteArray root = tree.root();
    const QByteArray target = root + "/caf\xe9.xml";
    // A name too long for the whole temporary name: cut, with a digest.
    const QByteArray longTarget = root + '/' + QByteArray(240, 'n') + "\xe9.ini";
    ASSERT_TRUE(testsupport::writeBytePath(target, "earlier"));
    ASSERT_TRUE(testsupport::writeBytePath(root + "/precious", "precious"));
    const QList<QByteArray> lookAlikes = {
        ".caf\xe9.xml.Ab12Cd",                // any hidden file beside it
        ".caf\xe9.xml.vardolin-tmp-Ab12C",    // five letters
        ".caf\xe9.xml.vardolin-tmp-Ab12Cd7",  // seven
        ".caf\xe9.xml.vardolin-tmp-Ab-2Cd",   // not letters
        ".caf\xe9.xml.vardolin-tmp-Ab12Cd~",  // a backup of one
        ".cafe.xml.vardolin-tmp-Ab12Cd",      // another target's
        "caf\xe9.xml.vardolin-tmp-Ab12Cd",    // not hidden
        ".caf\xe9.xml.vardolin-swap-Ab12Cd",  // an exchange's
        '.' + QByteArray(217, 'n') + "~0123456789abcdef.vardolin-tmp-Ab12Cd", // another long name's
    };
    for (const QByteArray& name : lookAlikes)
        ASSERT_TRUE(testsupport::writeBytePath(root + '/' + name, name));
    ASSERT_EQ(::mkdir((root + "/.caf\xe9.xml.vardolin-tmp-Folder").constData(), 0755), 0);
    ASSERT_EQ(::symlink("precious", (root + "/.caf\xe9.xml.vardolin-tmp-ToPrec").constData()), 0);
    const QList<QByteArray> before = testsupport::namesIn(root);

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A run that writes both files and is killed before it commits them.
        ::close(ready[0]);
        ReplacingFile a(nativepath::fromBytes(target));
        ReplacingFile b(nativepath::fromBytes(longTarget));
        const char ok = a.open() && a.write("half") && b.open() && b.write("half") ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    const ssize_t got = ::read(ready[0], &ok, 1);
    ::close(ready[0]);
    const auto killChild = [child] {
        ::kill(child, SIGKILL);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    };
    if (got != 1 || ok != '1') {
        killChild();
        FAIL() << "the writing run could not start";
    }
    QList<QByteArray> left;
    for (const QByteArray& name : testsupport::namesIn(root))
        if (!before.contains(name))
            left << name;
    ASSERT_EQ(left.size(), 2);
    for (const QByteArray& name : left) {
        EXPECT_LE(name.size(), 255);
        EXPECT_TRUE(name.startsWith(".caf\xe9.xml.vardolin-tmp-") || name.startsWith(".nnnn")) << name.constData();
    }

    // While the run lives, its files are its own.
    ASSERT_TRUE(replacingfile::write(nativepath::fromBytes(target), "second"));
    ASSERT_TRUE(wholefile::write(nativepath::fromBytes(longTarget), "second"));
    EXPECT_EQ(testsupport::namesIn(root).size(), before.size() + 3) << "the live run's two files and the long one";

    killChild();
    ASSERT_TRUE(replacingfile::write(nativepath::fromBytes(target), "third"));
    ASSERT_TRUE(wholefile::write(nativepath::fromBytes(longTarget), "third"));
    QList<QByteArray> expected = before;
    expected << longTarget.mid(root.size() + 1);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(testsupport::namesIn(root).join('|').toStdString(), expected.join('|').toStdString())
        << "only the killed run's files are gone";
    EXPECT_EQ(testsupport::readBytePath(target).value_or(""), "third");
    EXPECT_EQ(testsupport::readBytePath(longTarget).value_or(""), "third");
    for (const QByteArray& name : lookAlikes)
        EXPECT_EQ(testsupport::readBytePath(root + '/' + name).value_or(""), name);
    EXPECT_EQ(testsupport::readBytePath(root + "/precious").value_or(""), "precious");
}

// Two writers of one target in one process: neither takes the other's
// temporary file for one left behind.
TEST(ReplacingFile, AFileBeingWrittenIsNeverTakenForOneLeftBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    ReplacingFile first(path);
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(first.write("first"));
    ASSERT_TRUE(replacingfile::write(path, "second"));
    ASSERT_TRUE(first.commit()) << first.errorString().toStdString();
    EXPECT_EQ(readFile(path), QByteArray("first"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("out.xml")});
}

// A link at the name is written through: the file it leads to, in its own
// folder (another folder, through a chain of links, by names that are not
// UTF-8), takes the new content, nothing is left in either folder, and the
// link stays a link.
TEST(ReplacingFile, ALinkAtTheNameIsWrittenThroughToTheFileItLeadsTo)
{
    struct Case {
        const char* name;
        QByteArray link;       // in the tree's root
        QByteArray linkText;   // what the link holds
        QByteArray file;       // the file it leads to, from the root
        QByteArray secondLink; // a link between the two, "" for none
    };
    const QByteArray other = testsupport::kNonUtf8Folder;
    const Case cases[] = {
        {"same folder", "out.xml", "real.xml", "real.xml", ""},
        {"absolute, other folder", "out.xml", "", other + "/real.xml", ""},
        {"relative, other folder", "out.xml", other + "/real.xml", other + "/real.xml", ""},
        {"name not UTF-8", "caf\xe9.xml", "real.xml", "real.xml", ""},
        {"target not UTF-8", "out.xml", other + "/r\xe9" "el.xml", other + "/r\xe9" "el.xml", ""},
        {"chain of links", "out.xml", "middle.xml", other + "/real.xml", "middle.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ByteTree tree;
        const QByteArray root = tree.root();
        ASSERT_EQ(::mkdir((root + '/' + other).constData(), 0755), 0);
        ASSERT_TRUE(testsupport::writeBytePath(root + '/' + c.file, "precious"));
        ASSERT_EQ(::chmod((root + '/' + c.file).constData(), 0640), 0);
        if (!c.secondLink.isEmpty()) {
            ASSERT_EQ(::symlink((root + '/' + c.file).constData(), (root + '/' + c.secondLink).constData()), 0);
        }
        const QByteArray linkText = c.linkText.isEmpty() ? root + '/' + c.file : c.linkText;
        ASSERT_EQ(::symlink(linkText.constData(), (root + '/' + c.link).constData()), 0);

        ReplacingFile f(nativepath::fromBytes(root + '/' + c.link));
        ASSERT_TRUE(f.open()) << f.errorString().toStdString();
        ASSERT_TRUE(f.write("export"));
        ASSERT_TRUE(f.commit()) << f.errorString().toStdString();

        EXPECT_EQ(testsupport::readBytePath(root + '/' + c.file), QByteArray("export"));
        struct stat st {};
        ASSERT_EQ(::lstat((root + '/' + c.link).constData(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        ASSERT_EQ(::stat((root + '/' + c.file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << "the file it leads to keeps its permissions";
        // The link, the other folder, the link between and the file when it is here.
        const qsizetype expected = 2 + (c.secondLink.isEmpty() ? 0 : 1) + (c.file.startsWith(other) ? 0 : 1);
        EXPECT_EQ(folderenum::listFolder(tree.path()).entries.size(), expected) << "no temporary file left";
        EXPECT_EQ(folderenum::listFolder(nativepath::fromBytes(root + '/' + other)).entries.size(),
                  c.file.startsWith(other) ? 1 : 0);
    }
}

// A link that leads to no file yet makes that file; a loop of links is
// refused with its reason and leaves everything as it was.
TEST(ReplacingFile, ALinkToNothingMakesItsFileAndALoopIsRefused)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("out.xml"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("new.xml")), link));
    ASSERT_TRUE(replacingfile::write(link, "made"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("new.xml"))), QByteArray("made"));

    const QString a = dir.filePath(QStringLiteral("a.ini"));
    const QString b = dir.filePath(QStringLiteral("b.ini"));
    ASSERT_TRUE(QFile::link(b, a));
    ASSERT_TRUE(QFile::link(a, b));
    QString error;
    EXPECT_FALSE(wholefile::write(a, "x", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("link"))) << error.toStdString();
    EXPECT_TRUE(QFileInfo(a).isSymLink());
    EXPECT_TRUE(QFileInfo(b).isSymLink());
}

// A read-only file and a file with other names are refused with the reason,
// by the replacing routine and by the settings writer alike (which would
// otherwise rewrite them in place), directly or through a link; a folder
// that refuses a new file is named.
TEST(ReplacingFile, AReadOnlyOrHardLinkedFileIsRefusedWithItsReason)
{
    struct Case {
        const char* name;
        bool viaLink;
        bool hardLink; // else read-only
    };
    const Case cases[] = {
        {"read-only", false, false},
        {"read-only through a link", true, false},
        {"hard-linked", false, true},
        {"hard-linked through a link", true, true},
    };
    for (const Case& c : cases) {
        for (const bool whole : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (whole ? " (settings writer)" : " (replacing file)"));
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("real.ini"));
            ASSERT_TRUE(writeFile(file, "earlier"));
            if (c.hardLink) {
                ASSERT_EQ(::link(QFile::encodeName(file).constData(),
                                 QFile::encodeName(dir.filePath(QStringLiteral("second.ini"))).constData()),
                          0);
            } else {
                ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
            }
            QString path = file;
            if (c.viaLink) {
                path = dir.filePath(QStringLiteral("link.ini"));
                ASSERT_TRUE(QFile::link(file, path));
            }
            QString error;
            const bool written = whole ? wholefile::write(path, "new", &error)
                                       : replacingfile::write(path, "new", &error);
            EXPECT_FALSE(written);
            EXPECT_TRUE(error.contains(c.hardLink ? QStringLiteral("hard links") : QStringLiteral("read-only")))
                << error.toStdString();
            if (c.viaLink) {
                EXPECT_TRUE(error.contains(file)) << "the file the link leads to is named: " << error.toStdString();
            }
            EXPECT_EQ(readFile(file), QByteArray("earlier"));
            EXPECT_EQ(entries(dir.path()).size(), 1 + (c.hardLink ? 1 : 0) + (c.viaLink ? 1 : 0));
        }
    }
}

TEST(ReplacingFile, AFolderThatRefusesTheNewFileIsNamed)
{
    testsupport::ByteTree tree;
    const QByteArray folder = tree.root() + '/' + testsupport::kNonUtf8Folder;
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const QString path = nativepath::fromBytes(folder + "/out.xml");
    DossierFerme ferme(nativepath::fromBytes(folder));
    if (!ferme.ferme())
        GTEST_SKIP() << "this file system cannot close a folder to the superuser";
    for (const bool whole : {false, true}) {
        QString error;
        EXPECT_FALSE(whole ? wholefile::write(path, "new", &error) : replacingfile::write(path, "new", &error));
        EXPECT_TRUE(error.contains(QStringLiteral("folder ") + nativepath::fromBytes(folder))) << error.toStdString();
    }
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

namespace {

// The process's umask for the lifetime of the object (tests run one at a time).
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

std::optional<QByteArray> attribute(const QByteArray& path, const char* name)
{
    char value[64] = {};
    const ssize_t n = ::lgetxattr(path.constData(), name, value, sizeof value);
    if (n < 0)
        return std::nullopt;
    return QByteArray(value, n);
}

enum class Failure { None, NoRoom, LastCheckRefuses, FolderTakesTheName };

struct ReplaceCase {
    const char* what;
    QByteArray name = "out.txt";
    bool existing = true;
    mode_t mode = 0644;        // of the existing file
    bool userAttribute = false; // the existing file holds user.vardolin
    uid_t owner = 0;           // the existing file's owner and group when not 0 (superuser only)
    mode_t mask = 022;
    Failure failure = Failure::None;
    mode_t expectedMode = 0644;
};

} // namespace

// One routine replaces every file: what it keeps, what a new file gets, what
// a failure leaves, and that a name reaches its own file by its bytes.
TEST(ReplacingFile, KeepsTheReplacedFilesAttributesAndLeavesNothingOnFailure)
{
    const ReplaceCase cases[] = {
        {.what = "mode kept", .mode = 0640, .expectedMode = 0640},
        {.what = "mode kept whatever the umask", .mode = 0604, .mask = 077, .expectedMode = 0604},
        {.what = "extended attribute kept", .mode = 0600, .userAttribute = true, .expectedMode = 0600},
        {.what = "owner kept", .mode = 0640, .owner = 4321, .expectedMode = 0640},
        {.what = "new file from umask 022", .existing = false, .expectedMode = 0644},
        {.what = "new file from umask 027", .existing = false, .mask = 027, .expectedMode = 0640},
        {.what = "no room for the new file", .mode = 0640, .failure = Failure::NoRoom, .expectedMode = 0640},
        {.what = "refused at the last check", .mode = 0640, .userAttribute = true,
         .failure = Failure::LastCheckRefuses, .expectedMode = 0640},
        {.what = "rename fails", .existing = false, .failure = Failure::FolderTakesTheName},
        {.what = "name not UTF-8", .name = "caf\xe9", .mode = 0640, .userAttribute = true, .expectedMode = 0640},
    };
    const QByteArray earlier = "earlier content";
    const QByteArray content(4000, 'n');
    for (const ReplaceCase& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.owner != 0 && ::geteuid() != 0) {
            std::cout << "skipped: " << k.what << " (needs the superuser)\n";
            continue;
        }
        testsupport::ByteTree tree;
        const QByteArray target = tree.root() + '/' + k.name;
        // The name's twin whose text shows alike must never be touched.
        const QByteArray twin = tree.root() + "/caf\xef\xbf\xbd";
        ASSERT_TRUE(testsupport::writeBytePath(twin, "twin"));
        if (k.existing) {
            ASSERT_TRUE(testsupport::writeBytePath(target, earlier));
            ASSERT_EQ(::chmod(target.constData(), k.mode), 0);
            if (k.owner != 0) {
                ASSERT_EQ(::chown(target.constData(), k.owner, k.owner), 0);
            }
            if (k.userAttribute && ::setxattr(target.constData(), "user.vardolin", "kept", 4, 0) != 0) {
                std::cout << "skipped: " << k.what << " (no user attributes here)\n";
                continue;
            }
        }
        struct stat before {};
        ::stat(target.constData(), &before);

        bool ok = false;
        QString error;
        {
            ScopedUmask mask(k.mask);
            ReplacingFile file(nativepath::fromBytes(target));
            ASSERT_TRUE(file.open()) << file.errorString().toStdString();
            if (k.failure == Failure::NoRoom) {
                FileSizeLimit full(100);
                ok = file.write(content) && file.commit();
            } else {
                ASSERT_TRUE(file.write(content));
                if (k.failure == Failure::FolderTakesTheName) {
                    ASSERT_EQ(::mkdir(target.constData(), 0755), 0);
                }
                ok = file.commit([&] {
                    return k.failure == Failure::LastCheckRefuses ? QStringLiteral("changed meanwhile") : QString();
                });
            }
            error = file.errorString();
        }
        EXPECT_EQ(testsupport::readBytePath(twin), QByteArray("twin"));
        const QList<QByteArray> left = [&] {
            QList<QByteArray> names;
            for (const auto& e : folderenum::listFolder(tree.path()).entries)
                names << nativepath::toBytes(e.pathName);
            std::sort(names.begin(), names.end());
            return names;
        }();
        QList<QByteArray> expectedNames{"caf\xef\xbf\xbd", k.name};
        std::sort(expectedNames.begin(), expectedNames.end());
        EXPECT_EQ(left, expectedNames) << "no temporary file left";

        if (k.failure != Failure::None) {
            EXPECT_FALSE(ok);
            EXPECT_FALSE(error.isEmpty());
            if (k.failure == Failure::LastCheckRefuses) {
                EXPECT_EQ(error, "changed meanwhile");
            }
            if (k.existing) {
                EXPECT_EQ(testsupport::readBytePath(target), earlier);
                struct stat after {};
                ASSERT_EQ(::stat(target.constData(), &after), 0);
                EXPECT_EQ(after.st_ino, before.st_ino);
            }
            continue;
        }
        ASSERT_TRUE(ok) << error.toStdString();
        EXPECT_EQ(testsupport::readBytePath(target), content);
        struct stat after {};
        ASSERT_EQ(::stat(target.constData(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, k.expectedMode) << std::oct << (after.st_mode & 07777);
        if (k.existing) {
            EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written in place";
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_gid, before.st_gid);
        }
        if (k.userAttribute) {
            EXPECT_EQ(attribute(target, "user.vardolin"), QByteArray("kept"));
        }
    }
}

// The mode of a new file comes from the umask as the system holds it; reading
// it leaves the umask as it was.
TEST(ReplacingFile, NewFileModeReadsTheUmaskWithoutChangingIt)
{
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077), mode_t(002)}) {
        ScopedUmask scoped(mask);
        EXPECT_EQ(replacingfile::newFileMode(), 0666u & ~unsigned(mask)) << std::oct << mask;
        const mode_t now = ::umask(mask);
        EXPECT_EQ(now, mask);
    }
}

// Settings and list files written again keep their permissions and extended
// attributes, whichever writer rewrites them.
TEST(WholeFile, SettingsFilesKeepTheirModeAndAttributes)
{
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Vardolin.ini"));
        ASSERT_TRUE(writeFile(path, "[S]\r\nA=1\r\n"));
        const QByteArray native = QFile::encodeName(path);
        ASSERT_EQ(::chmod(native.constData(), 0600), 0);
        const bool attributes = ::setxattr(native.constData(), "user.note", "kept", 4, 0) == 0;
        ASSERT_TRUE(w.write(path, "changed"));
        EXPECT_EQ(readFile(path), expected(w.name, "[S]\r\nA=1\r\n", "changed"));
        struct stat st {};
        ASSERT_EQ(::stat(native.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        if (attributes) {
            EXPECT_EQ(attribute(native, "user.note"), QByteArray("kept"));
        }
    }
}
