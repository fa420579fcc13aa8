// Another program writing the same file while the property component saves it
// again and again: none of its writes is lost. See concurrent_writer.h.
#include "concurrent_writer.h"
#include "test_support.h"

#include <gtest/gtest.h>

TEST(ConcurrentSave, NoWriteOfAnotherProgramIsLost)
{
    const concurrentwriter::Outcome o = concurrentwriter::run(testsupport::fixturePath(QStringLiteral("ole/writer-long-comment.doc")), 240);
    ASSERT_TRUE(o.prepared) << o.problem.toStdString();
    // What the run did, said with any failure: a failure under load must say
    // which count went wrong.
    const std::string told = QStringLiteral("writes %1, lost %2, made again %3, saves %4, refused %5; %6")
                                 .arg(o.writes)
                                 .arg(o.lost)
                                 .arg(o.rewrittenAfterExchange)
                                 .arg(o.saves)
                                 .arg(o.refused)
                                 .arg(o.problem)
                                 .toStdString();
    EXPECT_EQ(o.writes, 240) << told;
    EXPECT_EQ(o.lost, 0) << told;
    // A write through a descriptor opened before the exchange and made after
    // the check can be missed (the writer then writes again); it is rare.
    EXPECT_LE(o.rewrittenAfterExchange, o.writes / 10) << told;
    EXPECT_TRUE(o.finalSaveWorked) << told;
    EXPECT_TRUE(o.nothingLeftBehind) << told;
}
