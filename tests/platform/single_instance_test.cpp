#include "platform/single_instance.h"

#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SingleInstance, OneHolderPerProgramFolder)
{
    testsupport::ScopedProgramFolder a;
    testsupport::ScopedProgramFolder b;
    SingleInstance first(a.path());
    ASSERT_TRUE(first.tryAcquire());
    {
        SingleInstance second(a.path());
        EXPECT_FALSE(second.tryAcquire());
        SingleInstance other(b.path());
        EXPECT_TRUE(other.tryAcquire());
    }
    first.release();
    SingleInstance third(a.path());
    EXPECT_TRUE(third.tryAcquire());
}

TEST(SingleInstance, LockNameDependsOnTheFolderOnly)
{
    testsupport::ScopedProgramFolder a;
    EXPECT_EQ(SingleInstance::lockPath(a.path()), SingleInstance::lockPath(a.path() + QStringLiteral("/")));
    EXPECT_NE(SingleInstance::lockPath(a.path()), SingleInstance::lockPath(a.file(QStringLiteral("x"))));
}

// Two sessions of one user name different runtime folders (a desktop session
// and an ssh session): on one program folder, one program all the same.
TEST(SingleInstance, TheFolderIsGuardedWhateverRuntimeFolderTheSessionNames)
{
    testsupport::ScopedProgramFolder a;
    QTemporaryDir bureau;
    QTemporaryDir ssh;
    const QByteArray avant = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(bureau.path()));
    SingleInstance premiere(a.path());
    const bool prise = premiere.tryAcquire();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(ssh.path()));
    SingleInstance seconde(a.path());
    const bool aussi = seconde.tryAcquire();
    qputenv("XDG_RUNTIME_DIR", avant);
    EXPECT_TRUE(prise);
    EXPECT_FALSE(aussi);
    // Once the first has ended, the folder is free again.
    premiere.release();
    EXPECT_TRUE(seconde.tryAcquire());
}
