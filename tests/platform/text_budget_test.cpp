// The budget of large texts that threads share: a taker waits for its share,
// a share given back lets it go on, a taker that may not wait goes on at
// once, and a share at the whole budget is served.
#include "platform/text_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

TEST(TextBudget, ATakerWaitsUntilEnoughIsGivenBack)
{
    TextBudget budget(100);
    EXPECT_EQ(budget.take(70), 70);
    std::atomic<bool> served{false};
    std::thread taker([&] {
        EXPECT_EQ(budget.take(50), 50);
        served = true;
    });
    // Not served while only 30 are free (no timing is relied on: this only
    // gives the taker a chance to go wrong).
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(served.load());
    budget.give(70);
    taker.join();
    EXPECT_TRUE(served.load());
    EXPECT_EQ(budget.inUse(), 50);
}

TEST(TextBudget, AShareLargerThanTheBudgetIsCutToItAndServed)
{
    TextBudget budget(100);
    // One text at the maximum and beyond: served at the whole budget, alone.
    EXPECT_EQ(budget.take(100), 100);
    std::thread taker([&] { EXPECT_EQ(budget.take(1000), 100); });
    budget.give(100);
    taker.join();
    EXPECT_EQ(budget.inUse(), 100);
}

TEST(TextBudget, ATakerThatMayNotWaitGoesOnAndOneThatMayExceedLaterIsWoken)
{
    TextBudget budget(100);
    EXPECT_EQ(budget.take(100), 100);
    // The taker that writes never waits.
    EXPECT_EQ(budget.take(40, [] { return true; }), 40);
    EXPECT_EQ(budget.inUse(), 140);
    // A taker whose file becomes the next to be written is woken and goes on
    // although nothing was given back.
    std::atomic<bool> next{false};
    std::thread taker([&] { budget.take(60, [&] { return next.load(); }); });
    next = true;
    budget.wake();
    taker.join();
    EXPECT_EQ(budget.inUse(), 200);
    budget.give(200);
    EXPECT_EQ(budget.inUse(), 0);
}

// Many takers at the whole budget, each giving its share back: every one is
// served in the end, none waits forever.
TEST(TextBudget, ManyTakersAtTheWholeBudgetAreAllServed)
{
    TextBudget budget(64);
    std::atomic<int> served{0};
    std::vector<std::thread> takers;
    for (int i = 0; i < 8; ++i) {
        takers.emplace_back([&] {
            for (int k = 0; k < 50; ++k) {
                const auto n = budget.take(k % 2 ? 64 : 1000);
                budget.give(n);
            }
            ++served;
        });
    }
    for (std::thread& t : takers)
        t.join();
    EXPECT_EQ(served.load(), 8);
    EXPECT_EQ(budget.inUse(), 0);
}
