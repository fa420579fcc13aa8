#include "platform/program_folder.h"

#include "test_support.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(ProgramFolder, EnvironmentNamesIt)
{
    testsupport::ScopedProgramFolder home;
    EXPECT_EQ(programFolder(), QDir::cleanPath(home.path()));
    const QStringList languages = languageFolders();
    ASSERT_GE(languages.size(), 1);
    EXPECT_EQ(languages.first(), QDir::cleanPath(home.path()) + QStringLiteral("/Language"));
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
