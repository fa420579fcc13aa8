#include "scan/cadence_evenements.h"

#include <gtest/gtest.h>

TEST(CadenceEvenements, FirstCallThenOncePerInterval)
{
    // Times (ms) of successive calls and whether each hands back.
    const struct {
        qint64 temps;
        bool rend;
    } appels[] = {
        {100, true},  // the first call, whatever the clock says
        {101, false}, {129, false},
        {130, true},  // 30 ms after the last hand-back
        {131, false},
        {200, true},  // long after: once, not once per interval missed
        {201, false}, {229, false},
        {230, true},
    };
    qint64 maintenant = 0;
    CadenceEvenements cadence(30, [&] { return maintenant; });
    for (const auto& a : appels) {
        maintenant = a.temps;
        EXPECT_EQ(cadence.maintenant(), a.rend) << a.temps;
    }
}

TEST(CadenceEvenements, TheRealClockHandsBackAtTheFirstCallOnly)
{
    CadenceEvenements cadence(60000);
    EXPECT_TRUE(cadence.maintenant());
    for (int i = 0; i < 1000; ++i)
        ASSERT_FALSE(cadence.maintenant());
}
