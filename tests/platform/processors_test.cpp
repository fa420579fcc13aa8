#include "platform/processors.h"

#include "fakes/one_processor.h"

#include <gtest/gtest.h>

#include <sched.h>

// The count follows the processors the process may run on, not those the
// machine has: a narrowed affinity mask narrows it.
TEST(Processors, CountsTheProcessorsTheAffinityMaskAllows)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(processorsAvailable(), CPU_COUNT(&all));
    EXPECT_EQ(onOneProcessor(processorsAvailable), std::optional<int>(1));
}
