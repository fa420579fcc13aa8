#include "platform/processors.h"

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

    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int narrowed = processorsAvailable();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(narrowed, 1);
}
