// Another program writing the same file while the property component saves it
// again and again: none of its writes is lost. See concurrent_writer.h.
#include "concurrent_writer.h"
#include "test_support.h"

#include <gtest/gtest.h>

TEST(ConcurrentSave, NoWriteOfAnotherProgramIsLost)
{
    const concurrentwriter::Outcome o = concurrentwriter::run(testsupport::fixturePath(QStringLiteral("ole/writer-long-comment.doc")), 240);
    ASSERT_TRUE(o.prepared) << o.problem.toStdString();
    EXPECT_EQ(o.writes, 240);
    EXPECT_EQ(o.lost, 0) << o.problem.toStdString();
    // A write through a descriptor opened before the exchange and made after
    // the check can be missed (the writer then writes again); it is rare.
    EXPECT_LE(o.rewrittenAfterExchange, o.writes / 10);
    EXPECT_TRUE(o.finalSaveWorked) << o.problem.toStdString();
    EXPECT_TRUE(o.nothingLeftBehind);
}
