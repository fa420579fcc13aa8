/*
 * Checks joinPath, listFolder and listSubfolders against real folders built in temporary
 * directories. Each test creates files, links, pipes or raw byte names with Qt or POSIX calls,
 * lists the folder, and looks entries up by their exact name bytes through the local find helper.
 * The checks cover sort order, the kind and fact flags of each entry, and names that are not valid
 * UTF-8. They also cover failures on missing folders, and the leaving out of the program's own
 * working files and of links to them.
 */
#include "platform/folder_enumeration.h"
#include "platform/native_path.h"
#include "test_support.h"

#include <QSet>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using folderenum::FolderEntry;

namespace {

// Linear search by raw name bytes, not by the shown name, so entries whose shown names collide can
// still be told apart; the pointer points into l.entries, stays valid only while the listing
// lives, and is null when no entry matches.
const FolderEntry* find(const folderenum::FolderListing& l, const QByteArray& name)
{
    for (const auto& e : l.entries)
        if (e.nameBytes == name)
            return &e;
    return nullptr;
}

// Turns a Qt path into the local 8-bit bytes that POSIX calls such as chmod, symlink and mkfifo
// take.
QByteArray native(const QString& p) { return QFile::encodeName(p); }

} // namespace

TEST(FolderEnumeration, JoinsWithExactlyOneSlash)
{
    // A root folder already ends in a slash, so none is added; the third case shows that a
    // trailing slash on any other folder is not doubled either.
    EXPECT_EQ(folderenum::joinPath("/", "a.doc"), "/a.doc");
    EXPECT_EQ(folderenum::joinPath("/home/x", "a.doc"), "/home/x/a.doc");
    EXPECT_EQ(folderenum::joinPath("/home/x/", "a.doc"), "/home/x/a.doc");
}

TEST(FolderEnumeration, SortsWithoutRegardToCaseThenByBytes)
{
    QTemporaryDir dir;
    for (const char* n : {"b.txt", "B.txt", "a.txt", "C.txt", "_x", "10", "9"})
        ASSERT_TRUE(testsupport::writeFile(dir.filePath(n), "x"));
    const auto l = folderenum::listFolder(dir.path());
    ASSERT_TRUE(l.ok);
    QStringList names;
    for (const auto& e : l.entries)
        names << e.name;
    // Comparison is by character, not by number, so '10' precedes '9'. '_x' precedes the letters,
    // which fits comparing lowercased bytes since '_' is 0x5F and 'a' is 0x61. 'B.txt' and 'b.txt'
    // tie without regard to case, and the byte tie-break puts 0x42 before 0x62.
    EXPECT_EQ(names, (QStringList{"10", "9", "_x", "a.txt", "B.txt", "b.txt", "C.txt"}));
}

TEST(FolderEnumeration, MarksKindsAndFacts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.filePath("plain.pdf"), "12345"));
    ASSERT_TRUE(testsupport::writeFile(dir.filePath(".hidden.pdf"), "x"));
    ASSERT_TRUE(testsupport::writeFile(dir.filePath("locked.doc"), "x"));
    // Mode 0444 leaves no write bit, which the listing must report as read-only.
    ASSERT_EQ(::chmod(native(dir.filePath("locked.doc")).constData(), 0444), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // Link targets are relative, so each resolves inside the temporary folder; the dangling one
    // names nothing there.
    ASSERT_EQ(::symlink("sub", native(dir.filePath("linked-sub")).constData()), 0);
    ASSERT_EQ(::symlink("plain.pdf", native(dir.filePath("linked.pdf")).constData()), 0);
    ASSERT_EQ(::symlink("nowhere", native(dir.filePath("dangling")).constData()), 0);
    ASSERT_EQ(::mkfifo(native(dir.filePath("pipe.pdf")).constData(), 0600), 0);
    // A size past 32 bits without writing 5 GB: a sparse file.
    const int fd = ::open(native(dir.filePath("big.bin")).constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // 5 << 30 is 5368709120 bytes, past what 32 bits hold, so a size kept in 32 bits would fail
    // the check below.
    ASSERT_EQ(::ftruncate(fd, 5LL << 30), 0);
    ::close(fd);

    const auto l = folderenum::listFolder(dir.path());
    ASSERT_TRUE(l.ok);
    // The listing never names the folder itself or its parent.
    EXPECT_EQ(find(l, "."), nullptr);
    EXPECT_EQ(find(l, ".."), nullptr);

    // Expected flags per entry: a link reports both isSymlink and the kind of what it points to, a
    // dangling link is only a link, and a pipe is neither folder nor regular file.
    const struct {
        const char* name;
        bool dir, link, regular, hidden, readOnly;
    } cases[] = {
        {"plain.pdf", false, false, true, false, false},
        {".hidden.pdf", false, false, true, true, false},
        {"locked.doc", false, false, true, false, true},
        {"sub", true, false, false, false, false},
        {"linked-sub", true, true, false, false, false},
        {"linked.pdf", false, true, true, false, false},
        {"dangling", false, true, false, false, false},
        {"pipe.pdf", false, false, false, false, false},
        {"big.bin", false, false, true, false, false},
    };
    for (const auto& c : cases) {
        const FolderEntry* e = find(l, c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->isDirectory, c.dir) << c.name;
        EXPECT_EQ(e->isSymlink, c.link) << c.name;
        EXPECT_EQ(e->isRegularFile, c.regular) << c.name;
        EXPECT_EQ(e->isHidden, c.hidden) << c.name;
        EXPECT_EQ(e->isReadOnly, c.readOnly) << c.name;
    }
    // Size is the file's length: the 5 bytes written, the sparse file's full logical length, and 0
    // for the pipe.
    EXPECT_EQ(find(l, "plain.pdf")->size, 5);
    EXPECT_EQ(find(l, "big.bin")->size, 5LL << 30);
    EXPECT_EQ(find(l, "pipe.pdf")->size, 0);
    const FolderEntry* plain = find(l, "plain.pdf");
    EXPECT_TRUE(plain->modified.isValid());
    EXPECT_TRUE(plain->created.isValid());
    // The one-second slack lets a creation time stamped just after the write still pass.
    EXPECT_LE(plain->created, plain->modified.addSecs(1));
}

TEST(FolderEnumeration, KeepsNamesThatAreNotUtf8AsBytes)
{
    QTemporaryDir dir;
    // 0xE9 alone is not valid UTF-8, so this name cannot be made from a QString and is created
    // through open() with raw bytes.
    const QByteArray latin1 = "caf\xe9.pdf";
    const QByteArray path = native(dir.path()) + "/" + latin1;
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_TRUE(testsupport::writeFile(dir.filePath("café.pdf"), "x"));
    const auto l = folderenum::listFolder(dir.path());
    // The raw-byte name and its UTF-8 spelling are two different files and must appear as two
    // entries, not merge into one.
    ASSERT_EQ(l.entries.size(), 2);
    const FolderEntry* odd = find(l, latin1);
    ASSERT_NE(odd, nullptr);
    // nameIsExact is false when the shown name could not be decoded from the bytes without loss.
    EXPECT_FALSE(odd->nameIsExact);
    const FolderEntry* good = find(l, "caf\xc3\xa9.pdf");
    ASSERT_NE(good, nullptr);
    EXPECT_TRUE(good->nameIsExact);
    EXPECT_EQ(good->name, QString::fromUtf8("café.pdf"));
    ::unlink(path.constData()); // QTemporaryDir cannot name it to remove it
}

// Wherever the bytes that are not UTF-8 stand (at the end, a sequence cut
// short), the name is shown with U+FFFD in their place and its path name gives
// the very bytes back: no name is cut short into another one. A byte-order
// mark belongs to the name too.
TEST(FolderEnumeration, EveryNameKeepsItsBytesAndShowsU_FFFDWhereTheyAreNotUtf8)
{
    // A temporary tree addressed by raw bytes; makeDifficultNamesTree fills it, and the
    // byte-order-mark name is added beside those names.
    testsupport::ByteTree tree;
    ASSERT_TRUE(testsupport::makeDifficultNamesTree(tree.root()));
    ASSERT_TRUE(testsupport::writeBytePath(tree.root() + "/\xEF\xBB\xBF" "bom", "x"));
    const auto l = folderenum::listFolder(nativepath::fromBytes(tree.root()));
    ASSERT_TRUE(l.ok);
    struct Case {
        QByteArray bytes;
        bool exact;
        QString shown;
    };
    const QString fffd(QChar(QChar::ReplacementCharacter));
    // Both the lone 0xE9 and the UTF-8 bytes EF BF BD show as 'caf' plus U+FFFD, but only the
    // latter is exact, since it really is that character; the newline is valid UTF-8 and is kept
    // as it is.
    const Case cases[] = {
        {"caf", true, "caf"},
        {"caf\xe9", false, "caf" + fffd},
        {"caf\xef\xbf\xbd", true, "caf" + fffd},
        {"ann\xc3", false, "ann" + fffd},
        {"line\nfeed", true, "line\nfeed"},
        {testsupport::kNonUtf8Folder, false, "Ann" + fffd + "e"},
        {"\xEF\xBB\xBF" "bom", true, QChar(0xFEFF) + QStringLiteral("bom")},
    };
    // The count check proves that the tree holds exactly these seven names and that nothing else
    // was listed.
    ASSERT_EQ(l.entries.size(), std::size(cases));
    QSet<QString> pathNames;
    for (const Case& c : cases) {
        const FolderEntry* e = find(l, c.bytes);
        ASSERT_NE(e, nullptr) << c.bytes.toHex().constData();
        EXPECT_EQ(e->nameIsExact, c.exact) << c.bytes.toHex().constData();
        EXPECT_EQ(e->name, c.shown) << c.bytes.toHex().constData();
        // pathName, unlike name, converts back to the exact bytes, the lossy entries included, and
        // joinPath keeps those bytes intact.
        EXPECT_EQ(nativepath::toBytes(e->pathName), c.bytes) << c.bytes.toHex().constData();
        EXPECT_EQ(nativepath::toBytes(folderenum::joinPath(QStringLiteral("/d"), e->pathName)), "/d/" + c.bytes);
        pathNames.insert(e->pathName);
    }
    // The set would shrink if two entries shared a pathName; the two names that both show 'caf'
    // plus U+FFFD must still differ here.
    EXPECT_EQ(pathNames.size(), qsizetype(std::size(cases)));
    const FolderEntry* folder = find(l, testsupport::kNonUtf8Folder);
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->isDirectory);
    // Listing the non-UTF-8 folder through its pathName finds one entry, so the path reaches the
    // real folder rather than a lossy spelling of it.
    EXPECT_EQ(folderenum::listSubfolders(folderenum::joinPath(nativepath::fromBytes(tree.root()), folder->pathName))
                  .entries.size(),
              1);
}

TEST(FolderEnumeration, AMissingFolderIsNotOk)
{
    QTemporaryDir dir;
    // A path that does not exist and a path to a regular file both fail, rather than giving empty
    // listings.
    EXPECT_FALSE(folderenum::listFolder(dir.filePath("missing")).ok);
    ASSERT_TRUE(testsupport::writeFile(dir.filePath("file"), "x"));
    EXPECT_FALSE(folderenum::listFolder(dir.filePath("file")).ok);
    // An empty file name joined to the temporary folder still names an existing folder, so this
    // listing is ok.
    const auto empty = folderenum::listFolder(dir.filePath(""));
    EXPECT_TRUE(empty.ok);
}

// What a killed save, export or report left at its temporary name is the
// program's own working file, not a document: no listing names it. A name
// that only looks alike is a user's file and is listed.
TEST(FolderEnumeration, LeavesOutTheProgramsOwnWorkingFiles)
{
    testsupport::ByteTree tree;
    // A working-file name here is a dot, the target's name, a swap or tmp marker and exactly six
    // letters or digits, with nothing after; each row marked true breaks one of those parts and so
    // is a user's file.
    const struct {
        QByteArray name;
        bool listed;
    } cases[] = {
        {"caf\xe9.doc", true},
        {".caf\xe9.doc.vardolin-swap-Qw12Er", false},
        {".caf\xe9.xml.vardolin-tmp-Ab12Cd", false},
        {'.' + QByteArray(200, 'n') + "~0123456789abcdef.vardolin-tmp-Ab12Cd", false}, // a long name's
        {".caf\xe9.doc.vardolin-swap-Qw12E", true},   // five letters
        {".caf\xe9.doc.vardolin-swap-Qw12Er7", true}, // seven
        {".caf\xe9.doc.vardolin-swap-Qw-2Er", true},  // not letters
        {"caf\xe9.doc.vardolin-swap-Qw12Er", true},   // not hidden
        {"..vardolin-swap-Qw12Er", true},             // no target's name
        {".caf\xe9.doc.vardolin-swap-Qw12Er~", true}, // a backup of one
    };
    // The name bytes go straight to the file system, so the 0xE9 bytes and the 200-letter name are
    // created as written.
    for (const auto& c : cases)
        ASSERT_TRUE(testsupport::writeBytePath(tree.root() + '/' + c.name, "x")) << c.name.constData();
    // A folder of such a name is none of the program's files.
    ASSERT_EQ(::mkdir((tree.root() + "/.caf\xe9.doc.vardolin-swap-Folder").constData(), 0755), 0);

    // Both listing kinds keep the folder: neither listFolder nor listSubfolders leaves out a
    // folder that is named like a working file.
    for (const folderenum::FolderListing& l :
         {folderenum::listFolder(nativepath::fromBytes(tree.root())),
          folderenum::listSubfolders(nativepath::fromBytes(tree.root()))}) {
        ASSERT_TRUE(l.ok);
        EXPECT_NE(find(l, ".caf\xe9.doc.vardolin-swap-Folder"), nullptr);
    }
    const auto l = folderenum::listFolder(nativepath::fromBytes(tree.root()));
    for (const auto& c : cases)
        EXPECT_EQ(find(l, c.name) != nullptr, c.listed) << c.name.constData();
    // Seven user files from the table plus the folder make eight entries.
    EXPECT_EQ(l.entries.size(), 8);
}

// A link to a working file is that working file under another name: left
// out as it is, whether it reaches it at once, through another link, or
// names one that is gone. A link to a document, or to a folder of such a
// name, is listed.
TEST(FolderEnumeration, LeavesOutLinksToTheProgramsWorkingFiles)
{
    // Each link's target is relative to root; the table mixes links to working files, links to
    // links, and dangling links of both name shapes.
    testsupport::ByteTree tree;
    const QByteArray root = tree.root();
    ASSERT_TRUE(testsupport::writeBytePath(root + "/.gone.doc.vardolin-swap-Qw12Er", "x"));
    ASSERT_TRUE(testsupport::writeBytePath(root + "/caf\xe9.doc", "x"));
    ASSERT_TRUE(testsupport::writeBytePath(root + "/other/.b.xml.vardolin-tmp-Ab12Cd", "x"));
    ASSERT_EQ(::mkdir((root + "/.f.doc.vardolin-swap-Folder1").constData(), 0755), 0);
    // chain.doc reaches the working file only through zz.doc, and dangling.doc is left out by the
    // shape of its missing target's name alone, while dangling-user.doc, whose missing target has
    // an ordinary name, is listed.
    const struct {
        QByteArray name;
        QByteArray target;
        bool listed;
    } cases[] = {
        {"zz.doc", ".gone.doc.vardolin-swap-Qw12Er", false},
        {"far.xml", "other/.b.xml.vardolin-tmp-Ab12Cd", false},
        {"chain.doc", "zz.doc", false},
        {"dangling.doc", ".lost.doc.vardolin-swap-Zz99Yy", false},
        {"doc.doc", "caf\xe9.doc", true},
        {"dir", ".f.doc.vardolin-swap-Folder1", true},
        {"dangling-user.doc", "lost.doc", true},
    };
    for (const auto& c : cases)
        ASSERT_EQ(::symlink(c.target.constData(), (root + '/' + c.name).constData()), 0) << c.name.constData();
    const auto l = folderenum::listFolder(nativepath::fromBytes(root));
    ASSERT_TRUE(l.ok);
    for (const auto& c : cases)
        EXPECT_EQ(find(l, c.name) != nullptr, c.listed) << c.name.constData();
    // The real document and the working file behind the links are judged on their own: the first
    // is listed, the second left out.
    EXPECT_NE(find(l, "caf\xe9.doc"), nullptr);
    EXPECT_EQ(find(l, ".gone.doc.vardolin-swap-Qw12Er"), nullptr);
}
