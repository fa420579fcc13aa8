#include "platform/program_folder.h"

#include "platform/native_path.h"
#include "platform/single_instance.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(ProgramFolder, EnvironmentNamesIt)
{
    testsupport::ScopedProgramFolder home;
    EXPECT_EQ(programFolder(), QDir::cleanPath(home.path()));
    const QStringList languages = languageFolders();
    ASSERT_GE(languages.size(), 1);
    EXPECT_EQ(languages.first(), QDir::cleanPath(home.path()) + QStringLiteral("/Language"));
}

// Language files and the guide are looked for in the program folder, then
// beside the program (what ships with it in a portable copy or the build
// tree), then where it is installed; a folder that is two of these is looked
// in once.
TEST(ProgramFolder, LanguageFoldersAreTheProgramFolderBesideTheProgramAndTheInstalledOne)
{
    testsupport::ScopedProgramFolder home;
    const QString aCote = QDir::cleanPath(QCoreApplication::applicationDirPath()) + QStringLiteral("/Language");
    const QString installe = QDir::cleanPath(QStringLiteral(VARDOLIN_DATA_DIR "/Language"));
    ASSERT_NE(aCote, installe);
    EXPECT_EQ(languageFolders(),
              QStringList({QDir::cleanPath(home.path()) + QStringLiteral("/Language"), aCote, installe}));

    const QByteArray avant = qgetenv("VARDOLIN_HOME");
    qputenv("VARDOLIN_HOME", QFile::encodeName(QCoreApplication::applicationDirPath()));
    const QStringList memeDossier = languageFolders();
    qputenv("VARDOLIN_HOME", avant);
    EXPECT_EQ(memeDossier, QStringList({aCote, installe}));
}

TEST(ProgramFolder, EnvironmentFolderIsCreated)
{
    testsupport::ScopedProgramFolder home;
    const QString nested = home.file(QStringLiteral("a/b"));
    qputenv("VARDOLIN_HOME", nested.toLocal8Bit());
    EXPECT_EQ(programFolder(), nested);
    EXPECT_TRUE(QDir(nested).exists());
}

TEST(ProgramFolder, JoinPath)
{
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    };
    const Case cases[] = {
        {"/home/u", "a.ini", "/home/u/a.ini"},
        {"/home/u/", "a.ini", "/home/u/a.ini"},
        {"/home/u//", "/a.ini", "/home/u/a.ini"},
        {"/", "a.ini", "/a.ini"},
        {"/", "/a.ini", "/a.ini"},
        {"", "a.ini", "a.ini"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinPath(QString::fromUtf8(c.folder), QString::fromUtf8(c.name)), QString::fromUtf8(c.joined))
            << c.folder << " + " << c.name;
}

TEST(ProgramFolder, OwnFilesMatchWithoutRegardToCase)
{
    testsupport::ScopedProgramFolder home;
    ASSERT_TRUE(testsupport::writeFile(home.file(QStringLiteral("Rapports.INI")), "x"));
    EXPECT_EQ(ownFilePath(home.path(), QStringLiteral("rapports.ini")), home.file(QStringLiteral("Rapports.INI")));
    EXPECT_EQ(ownFilePath(home.path(), QStringLiteral("Autre.ini")), home.file(QStringLiteral("Autre.ini")));
    ASSERT_TRUE(testsupport::writeFile(home.file(QStringLiteral("rapports.ini")), "y"));
    EXPECT_EQ(ownFilePath(home.path(), QStringLiteral("rapports.ini")), home.file(QStringLiteral("rapports.ini")));
}

// A program folder named by bytes that are not UTF-8 is that folder, taken,
// made and looked in by its bytes; the folder its shown name gives (with
// U+FFFD) is another one and stays untouched.
TEST(ProgramFolder, AFolderNotUtf8IsTakenByItsBytes)
{
    testsupport::ByteTree tree;
    const QByteArray latin = tree.root() + "/h\xe9me";
    const QByteArray twin = tree.root() + "/h\xef\xbf\xbdme";
    ASSERT_TRUE(testsupport::writeBytePath(twin + "/choixconfiguration.INI", "twin"));
    ASSERT_TRUE(testsupport::writeBytePath(twin + "/Language/Deutsch.lng", "twin"));
    const QByteArray before = qgetenv("VARDOLIN_HOME");
    qputenv("VARDOLIN_HOME", latin + "/./");
    const QString folder = programFolder();
    const QStringList languages = languageFolders();
    qputenv("VARDOLIN_HOME", before);

    EXPECT_EQ(nativepath::toBytes(folder), latin);
    EXPECT_TRUE(nativepath::isDirectory(folder)) << "made by its bytes";
    EXPECT_EQ(nativepath::toBytes(languages.value(0)), latin + "/Language");
    // Its own files are looked for in it, not in the twin.
    EXPECT_EQ(nativepath::toBytes(ownFilePath(folder, QStringLiteral("ChoixConfiguration.ini"))),
              latin + "/ChoixConfiguration.ini");
    ASSERT_TRUE(testsupport::writeBytePath(latin + "/CHOIXconfiguration.ini", "mine"));
    EXPECT_EQ(nativepath::toBytes(ownFilePath(folder, QStringLiteral("ChoixConfiguration.ini"))),
              latin + "/CHOIXconfiguration.ini");
    EXPECT_EQ(testsupport::readBytePath(twin + "/choixconfiguration.INI"), QByteArray("twin"));
    // Two programs, one per folder.
    EXPECT_NE(SingleInstance::lockPath(folder), SingleInstance::lockPath(nativepath::fromBytes(twin)));
}

// Without HOME (a job started by cron, env -i), the per-user folder is under
// the home folder the password database names, not under the root; with a
// home folder that is a file, the folder cannot be made and the reason says
// why.
TEST(ProgramFolder, WithoutHomeThePasswordDatabaseNamesTheHomeFolder)
{
    struct Variable {
        const char* nom;
        QByteArray valeur;
        bool posee;
    };
    QList<Variable> avant;
    for (const char* nom : {"HOME", "XDG_CONFIG_HOME"})
        avant.append({nom, qgetenv(nom), qEnvironmentVariableIsSet(nom)});
    qunsetenv("HOME");
    qunsetenv("XDG_CONFIG_HOME");
    const QString sansHome = userConfigFolder();
    testsupport::ScopedProgramFolder dossier;
    ASSERT_TRUE(testsupport::writeFile(dossier.file(QStringLiteral("plain")), "x"));
    qputenv("HOME", QFile::encodeName(dossier.file(QStringLiteral("plain"))));
    const QString sousUnFichier = userConfigFolder();
    for (const Variable& v : avant) {
        if (v.posee)
            qputenv(v.nom, v.valeur);
        else
            qunsetenv(v.nom);
    }

    const struct passwd* entree = ::getpwuid(::getuid());
    ASSERT_NE(entree, nullptr);
    EXPECT_TRUE(sansHome.startsWith(QFile::decodeName(entree->pw_dir) + QStringLiteral("/.config/")))
        << sansHome.toStdString();
    EXPECT_FALSE(sansHome.startsWith(QStringLiteral("/.config"))) << sansHome.toStdString();

    EXPECT_TRUE(sousUnFichier.startsWith(dossier.file(QStringLiteral("plain/")))) << sousUnFichier.toStdString();
    EXPECT_EQ(programFolderFailure(sousUnFichier), QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    EXPECT_EQ(testsupport::readFile(dossier.file(QStringLiteral("plain"))), "x");
    // A folder that is there, or that can be made, has no failure.
    EXPECT_EQ(programFolderFailure(dossier.path()), QString());
    EXPECT_EQ(programFolderFailure(dossier.file(QStringLiteral("made/here"))), QString());
    EXPECT_TRUE(QFileInfo(dossier.file(QStringLiteral("made/here"))).isDir());
}

// A settings folder several levels below a folder that refuses to hold it:
// the reason is that refusal, not the missing folders it leaves below.
TEST(ProgramFolder, TheReasonAFolderCannotBeMadeIsTheFirstRefusal)
{
    testsupport::ScopedProgramFolder dossier;
    const QString ferme = dossier.file(QStringLiteral("closed"));
    ASSERT_TRUE(QDir().mkpath(ferme));
    ASSERT_EQ(::chmod(QFile::encodeName(ferme).constData(), 0555), 0);
    // Closed to its owner only; the administrator passes over permissions,
    // but not over a file system that makes no folders (sysfs).
    const QStringList refusants{ferme, QStringLiteral("/sys")};
    int testes = 0;
    for (const QString& refusant : refusants) {
        SCOPED_TRACE(refusant.toStdString());
        const QString premier = refusant + QStringLiteral("/vardolin-settings");
        const QByteArray octets = QFile::encodeName(premier);
        if (::mkdir(octets.constData(), 0777) == 0) {
            ::rmdir(octets.constData());
            continue;
        }
        const int refus = errno;
        if (refus == ENOENT || refus == EEXIST)
            continue;
        ++testes;
        EXPECT_EQ(programFolderFailure(premier + QStringLiteral("/a/b")), QString::fromLocal8Bit(std::strerror(refus)));
    }
    ::chmod(QFile::encodeName(ferme).constData(), 0755);
    if (testes == 0)
        GTEST_SKIP() << "no folder here refuses a folder";
}
