#include "platform/single_instance.h"

#include "test_support.h"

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
