/*
 * Checks how WorkInFlight adds up the counts that registered callbacks return and how settle waits
 * for the sum to reach zero. Callbacks are asked anew at each poll, so the tests steer the result
 * through captured local variables. The Source returned by add keeps its callback registered:
 * destroying it or assigning over it ends its share, and moving it carries the registration along.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/WorkInFlight.h"

using namespace arbook;

TEST(WorkInFlight, CountsEverySourceUntilItIsDropped) {
    WorkInFlight work;
    std::size_t reads = 2, requests = 3;
    auto a = work.add("reads", [&] { return reads; });
    {
        auto b = work.add("requests", [&] { return requests; });
        EXPECT_EQ(work.pending(), 5u);
    }
    EXPECT_EQ(work.pending(), 2u);
    WorkInFlight::Source moved = std::move(a);
    EXPECT_EQ(work.pending(), 2u);
    moved = WorkInFlight::Source();
    EXPECT_EQ(work.pending(), 0u);
}

TEST(WorkInFlight, SettleWaitsUntilTheWorkHasEnded) {
    WorkInFlight work;
    // Each poll moves the work on by one item, as a pumped transfer engine does.
    std::size_t left = 4;
    int polls = 0;
    auto source = work.add("steps", [&] {
        ++polls;
        if (left > 0) --left;
        return left;
    });
    EXPECT_TRUE(work.settle(std::chrono::minutes(1)));
    EXPECT_EQ(left, 0u);
    // The counts run 3, 2, 1, 0: settle returns at the first zero without asking again.
    EXPECT_EQ(polls, 4);
}

TEST(WorkInFlight, SettleThatTimesOutNamesWhatIsLeft) {
    WorkInFlight work;
    std::size_t reads = 1;
    auto done = work.add("decodes", [] { return std::size_t{0}; });
    auto stuck = work.add("file reads", [&] { return reads; });
    std::string still;
    EXPECT_FALSE(work.settle(std::chrono::milliseconds(0), &still));
    EXPECT_EQ(still, "file reads: 1");
    reads = 0;
    // Even a zero timeout reads the counts, so the finished read is noticed.
    EXPECT_TRUE(work.settle(std::chrono::milliseconds(0), &still));
}

TEST(WorkInFlight, ASourceMayOutliveIt) {
    WorkInFlight::Source stale;
    {
        WorkInFlight gone;
        stale = gone.add("late", [] { return std::size_t{1}; });
    }
    // Another table hands out the same first id: dropping the stale source leaves its source alone.
    WorkInFlight work;
    auto source = work.add("live", [] { return std::size_t{1}; });
    stale = WorkInFlight::Source();
    EXPECT_EQ(work.pending(), 1u);
}
