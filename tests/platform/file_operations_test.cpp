#include "platform/file_operations.h"

#include "platform/folder_enumeration.h"
#include "platform/native_path.h"
#include "test_support.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

// Whole-file writes and copies go by the path's bytes: each of the
// difficult names gets its own file, never the one its shown text names, and
// a folder whose name is not UTF-8 takes files like any other.
TEST(FileOperations, WritesAndCopiesByTheNamesBytes)
{
    testsupport::ByteTree tree;
    ASSERT_TRUE(testsupport::makeDifficultNamesTree(tree.root()));
    const QByteArray folder = tree.root() + '/' + testsupport::kNonUtf8Folder;
    for (const QByteArray& name : testsupport::difficultNames()) {
        const QString path = nativepath::fromBytes(folder + '/' + name + ".new");
        ASSERT_TRUE(fileops::replaceFile(path, "new " + name)) << name.toHex().constData();
        EXPECT_EQ(testsupport::readBytePath(folder + '/' + name + ".new"), "new " + name);
        const QString copy = nativepath::fromBytes(folder + '/' + name + ".copy");
        ASSERT_TRUE(fileops::copyFileReplacing(path, copy));
        EXPECT_EQ(testsupport::readBytePath(folder + '/' + name + ".copy"), "new " + name);
    }
    // The original files are untouched, and nothing went to the folder whose
    // name is the shown text.
    for (const QByteArray& name : testsupport::difficultNames())
        EXPECT_EQ(testsupport::readBytePath(folder + '/' + name), name);
    EXPECT_FALSE(nativepath::exists(nativepath::shown(nativepath::fromBytes(folder))));
}

// A file replaced keeps its permissions, a failed write leaves the old file
// whole, and a copy onto itself leaves it alone.
TEST(FileOperations, ReplacingKeepsTheOldFileUntilTheNewOneIsWhole)
{
    testsupport::ByteTree tree;
    const QString path = tree.path("caf\xe9.html");
    ASSERT_TRUE(fileops::replaceFile(path, "first"));
    ASSERT_EQ(::chmod((tree.root() + "/caf\xe9.html").constData(), 0640), 0);
    ASSERT_TRUE(fileops::replaceFile(path, "second"));
    EXPECT_EQ(testsupport::readBytePath(tree.root() + "/caf\xe9.html"), QByteArray("second"));
    struct stat st {};
    ASSERT_EQ(::stat((tree.root() + "/caf\xe9.html").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(fileops::copyFileReplacing(path, path));
    EXPECT_EQ(testsupport::readBytePath(tree.root() + "/caf\xe9.html"), QByteArray("second"));

    QString error;
    EXPECT_FALSE(fileops::replaceFile(tree.path("gone/caf\xe9.html"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(fileops::replaceFile(tree.path(), "x"));
    EXPECT_FALSE(fileops::copyFileReplacing(tree.path("missing"), tree.path("copy")));
    // No temporary file is left behind.
    const auto listing = folderenum::listFolder(tree.path());
    ASSERT_EQ(listing.entries.size(), 1);
    EXPECT_EQ(listing.entries[0].nameBytes, QByteArray("caf\xe9.html"));
}

namespace {

// The desktop trash of a test: XDG_DATA_HOME names a temporary folder.
struct Corbeille : ::testing::Test {
    testsupport::ByteTree donnees;
    testsupport::ByteTree dossier;
    QByteArray ancien = qgetenv("XDG_DATA_HOME");
    bool avait = qEnvironmentVariableIsSet("XDG_DATA_HOME");

    Corbeille() { qputenv("XDG_DATA_HOME", donnees.root()); }
    ~Corbeille() override
    {
        if (avait)
            qputenv("XDG_DATA_HOME", ancien);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    QByteArray fichiers() const { return donnees.root() + "/Trash/files/"; }
    QByteArray infos() const { return donnees.root() + "/Trash/info/"; }

    static QList<QByteArray> noms(const QByteArray& dossier)
    {
        QList<QByteArray> n;
        for (const folderenum::FolderEntry& e : folderenum::listFolder(nativepath::fromBytes(dossier)).entries)
            n << e.nameBytes;
        return n;
    }

    // Moves a file to the trash; a call that never returns ends the test
    // program with a message rather than leaving it waiting (a hang guard
    // only, far beyond what a move takes).
    static bool jeter(const QByteArray& chemin, QString* erreur = nullptr)
    {
        std::promise<bool> resultat;
        std::future<bool> fin = resultat.get_future();
        std::thread([&resultat, chemin, erreur] {
            resultat.set_value(fileops::moveToTrash(nativepath::fromBytes(chemin), erreur));
        }).detach();
        if (fin.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
            std::fprintf(stderr, "moving %s to the trash does not return\n", chemin.toHex().constData());
            std::abort();
        }
        return fin.get();
    }
};

QByteArray repete(const char* motif, int fois)
{
    QByteArray b;
    for (int i = 0; i < fois; ++i)
        b += motif;
    return b;
}

} // namespace

// Every name lands in the trash, the record beside it giving the whole
// original path: long names (whose record's name would pass the file system's
// limit) take a shorter name in the trash that keeps their extension, and
// names that shorten alike are kept apart.
TEST_F(Corbeille, LongNamesLandInTheTrashUnderAShorterNameWithTheirWholePathRecorded)
{
    const QByteArray han = "\xe4\xb8\xad"; // three bytes in UTF-8
    const QByteArray commun = repete("p", 200);
    const QList<QByteArray> cas = {
        repete(han, 82),                              // 246 bytes, no extension
        repete(han, 80) + "abcde.docx",               // 250 bytes
        repete("\xe6\x97\xa5", 83) + "a.jpeg",        // 255 bytes
        repete("\xe9", 251) + ".txt",                 // 255 bytes of Latin-1, not UTF-8
        commun + repete("x", 46) + ".pdf",            // two names sharing their first 200 bytes
        commun + repete("y", 46) + ".pdf",
        repete("q", 248) + "1.odt",                   // two that differ only past any shortened length
        repete("q", 248) + "2.odt",
        "short.txt",
    };
    for (const QByteArray& nom : cas) {
        SCOPED_TRACE(nom.size());
        const QByteArray chemin = dossier.root() + '/' + nom;
        ASSERT_TRUE(testsupport::writeBytePath(chemin, nom));
        const QList<QByteArray> avant = noms(fichiers());
        QString erreur;
        ASSERT_TRUE(jeter(chemin, &erreur)) << erreur.toStdString();
        EXPECT_FALSE(testsupport::readBytePath(chemin));

        // One new file in the trash: this one, under a name its record can
        // be named after, with the same extension.
        QList<QByteArray> nouveaux = noms(fichiers());
        for (const QByteArray& n : avant)
            nouveaux.removeOne(n);
        ASSERT_EQ(nouveaux.size(), 1);
        const QByteArray place = nouveaux.first();
        EXPECT_EQ(testsupport::readBytePath(fichiers() + place), nom);
        EXPECT_LE(place.size() + 10, 255);
        const qsizetype point = nom.lastIndexOf('.');
        if (point > 0) {
            EXPECT_TRUE(place.endsWith(nom.mid(point))) << place.constData();
        }
        if (nom.size() + 10 <= 255) {
            EXPECT_EQ(place, nom);
        }

        const std::optional<QByteArray> info = testsupport::readBytePath(infos() + place + ".trashinfo");
        ASSERT_TRUE(info);
        const QList<QByteArray> lignes = info->split('\n');
        ASSERT_GE(lignes.size(), 3) << info->constData();
        EXPECT_EQ(lignes[0], "[Trash Info]");
        ASSERT_TRUE(lignes[1].startsWith("Path="));
        EXPECT_EQ(QByteArray::fromPercentEncoding(lignes[1].mid(5)), chemin);
        for (char c : lignes[1])
            EXPECT_TRUE(c > 0x20 && c < 0x7f) << info->constData();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^DeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                        .match(QString::fromLatin1(lignes[2])).hasMatch())
            << lignes[2].constData();
    }
    EXPECT_EQ(noms(fichiers()).size(), cas.size());
    EXPECT_EQ(noms(infos()).size(), cas.size());
    EXPECT_TRUE(noms(dossier.root()).isEmpty());
}

// Names already taken in the trash (by a record or by a file without one) are
// passed over; a trash that cannot take the file leaves it where it was.
TEST_F(Corbeille, TakenNamesArePassedOverAndAFailureLeavesTheFileInPlace)
{
    const QByteArray nom = repete("\xe6\x9c\xac", 83) + "a.jpeg";
    // A stray file in files/, without its record, under the name the first
    // move would take.
    const QByteArray egare = nom.left(240) + ".jpeg";
    ASSERT_TRUE(testsupport::writeBytePath(fichiers() + egare, "stray"));
    for (int i = 0; i < 3; ++i) {
        const QByteArray chemin = dossier.root() + '/' + nom;
        ASSERT_TRUE(testsupport::writeBytePath(chemin, QByteArray::number(i)));
        ASSERT_TRUE(jeter(chemin));
        EXPECT_FALSE(testsupport::readBytePath(chemin));
    }
    const QList<QByteArray> places = noms(fichiers());
    ASSERT_EQ(places.size(), 4);
    EXPECT_EQ(testsupport::readBytePath(fichiers() + egare), QByteArray("stray"));
    QList<QByteArray> contenus;
    for (const QByteArray& p : places) {
        if (p == egare)
            continue;
        EXPECT_TRUE(testsupport::readBytePath(infos() + p + ".trashinfo")) << p.constData();
        contenus << testsupport::readBytePath(fichiers() + p).value_or(QByteArray());
    }
    std::sort(contenus.begin(), contenus.end());
    EXPECT_EQ(contenus, QList<QByteArray>({"0", "1", "2"}));
    EXPECT_EQ(noms(infos()).size(), 3);

    // info/ is not a folder: the file stays, with a reason.
    testsupport::removeBytePath(donnees.root() + "/Trash");
    ASSERT_TRUE(testsupport::writeBytePath(donnees.root() + "/Trash/files/keep", "k"));
    ASSERT_TRUE(testsupport::writeBytePath(donnees.root() + "/Trash/info", "not a folder"));
    const QByteArray chemin = dossier.root() + "/reste.txt";
    ASSERT_TRUE(testsupport::writeBytePath(chemin, "reste"));
    QString erreur;
    EXPECT_FALSE(jeter(chemin, &erreur));
    EXPECT_FALSE(erreur.isEmpty());
    EXPECT_EQ(testsupport::readBytePath(chemin), QByteArray("reste"));
    EXPECT_FALSE(jeter(dossier.root() + "/missing"));
}

// A disk that fills up while the record is written: the move fails with the
// system's own reason, the file stays where it was and no record is left.
TEST_F(Corbeille, AFullDiskIsToldWithTheSystemsReason)
{
    const QByteArray chemin = dossier.root() + "/caf\xe9.txt";
    ASSERT_TRUE(testsupport::writeBytePath(chemin, "kept"));
    // A first move makes the trash's folders.
    const QByteArray premier = dossier.root() + "/first.txt";
    ASSERT_TRUE(testsupport::writeBytePath(premier, "1"));
    ASSERT_TRUE(jeter(premier));
    const fileops::TrashRecordWrite avant = fileops::setTrashRecordWrite([](int fd, const char* data, qint64) {
        // Part of the record goes, then the disk is full.
        if (::write(fd, data, 1) != 1)
            return false;
        errno = ENOSPC;
        return false;
    });
    QString erreur;
    const bool jete = jeter(chemin, &erreur);
    fileops::setTrashRecordWrite(avant);
    EXPECT_FALSE(jete);
    EXPECT_EQ(erreur, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(erreur, u"No space left on device");
    EXPECT_EQ(testsupport::readBytePath(chemin), QByteArray("kept"));
    EXPECT_EQ(noms(infos()), QList<QByteArray>{"first.txt.trashinfo"});
    EXPECT_EQ(noms(fichiers()), QList<QByteArray>{"first.txt"});
}

// A file on another volume than the home trash goes to that volume's own
// trash, its record naming it from the volume's top folder.
TEST_F(Corbeille, AFileOnAnotherVolumeGoesToThatVolumesTrash)
{
    struct stat ici {};
    struct stat shm {};
    if (::stat(donnees.root().constData(), &ici) != 0 || ::stat("/dev/shm", &shm) != 0 || ici.st_dev == shm.st_dev
        || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable volume at /dev/shm";
    // The volume's top folder: /dev/shm, or the folder above it that it lies
    // on (/dev); the file goes to that folder's trash, whichever of its two
    // forms is there, and is removed from it, wherever it went.
    QByteArray haut = "/dev/shm";
    for (struct stat dessus {}; haut != "/";) {
        const QByteArray parent = haut.left(std::max<qsizetype>(1, haut.lastIndexOf('/')));
        if (::stat(parent.constData(), &dessus) != 0 || dessus.st_dev != shm.st_dev)
            break;
        haut = parent;
    }
    const QByteArray uid = QByteArray::number(qulonglong(::getuid()));
    const QByteArray dossierHaut = haut == "/" ? QByteArray() : haut;
    const QList<QByteArray> corbeilles{dossierHaut + "/.Trash/" + uid, dossierHaut + "/.Trash-" + uid};
    QList<bool> existaient;
    for (const QByteArray& c : corbeilles)
        existaient << (::access(c.constData(), F_OK) == 0);
    QByteArray modele = "/dev/shm/vardolin-trash-XXXXXX";
    ASSERT_TRUE(::mkdtemp(modele.data()));
    const QByteArray nom = repete("\xe4\xb8\xad", 82);
    const QByteArray chemin = modele + '/' + nom;
    ASSERT_TRUE(testsupport::writeBytePath(chemin, "elsewhere"));
    const bool jete = jeter(chemin);
    const QByteArray relatif = modele.mid(dossierHaut.size() + 1);
    QByteArray info;
    for (qsizetype k = 0; k < corbeilles.size(); ++k) {
        const QByteArray& corbeille = corbeilles[k];
        for (const QByteArray& p : noms(corbeille + "/files")) {
            const QByteArray i =
                testsupport::readBytePath(corbeille + "/info/" + p + ".trashinfo").value_or(QByteArray());
            if (i.contains(relatif.toPercentEncoding("/"))) {
                info = i;
                EXPECT_EQ(testsupport::readBytePath(corbeille + "/files/" + p), QByteArray("elsewhere"));
                testsupport::removeBytePath(corbeille + "/files/" + p);
                testsupport::removeBytePath(corbeille + "/info/" + p + ".trashinfo");
            }
        }
        if (!existaient[k]) {
            ::rmdir((corbeille + "/files").constData());
            ::rmdir((corbeille + "/info").constData());
            ::rmdir(corbeille.constData());
        }
    }
    testsupport::removeBytePath(modele);
    // Nothing of the run is left in the volume's trash.
    for (const QByteArray& c : corbeilles)
        for (const QByteArray& p : noms(c + "/info"))
            EXPECT_FALSE(testsupport::readBytePath(c + "/info/" + p).value_or(QByteArray()).contains(
                relatif.toPercentEncoding("/")))
                << c.constData() << "/info/" << p.constData();
    ASSERT_TRUE(jete);
    EXPECT_TRUE(noms(fichiers()).isEmpty());
    EXPECT_TRUE(info.contains("\nPath=" + (relatif + '/' + nom).toPercentEncoding("/") + "\n"))
        << info.constData();
}
