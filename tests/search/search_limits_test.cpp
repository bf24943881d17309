#include "search/search_limits.h"

#include <gtest/gtest.h>

#include "support/platform.h"

namespace {

class PollSearchLimitsTest : public testing::Test {
  protected:
    void SetUp() override {
        searchState.limits.timeLimitMs = 1000000;
        searchState.startTick = tickCount();
        searchState.infiniteSearch.store(0);
        searchState.stopRequested.store(0);
        nodeCount.low = 0;
        nodeCount.high = 0;
        searchState.limits.clockLimited = 1;
        searchState.limits.depthLimit = 0;
        searchState.limits.moveTimeMs = 0;
        searchState.limits.nodeLimit = 0;
        inputClosed.store(0);
    }
    void TearDown() override { inputClosed.store(0); }

    // Polls n times; the number of the first poll that asked to stop, or 0.
    static int firstStop(int n) {
        for (int i = 1; i <= n; ++i)
            if (pollSearchLimits() != 0) return i;
        return 0;
    }
    // A start long enough ago that any limit below it has passed.
    static void startedAgo(uint32_t milliseconds) {
        searchState.startTick = tickCount() - milliseconds;
    }
};

TEST_F(PollSearchLimitsTest, CountsEveryNodeAndCarriesEvery4096) {
    EXPECT_EQ(firstStop(4095), 0);
    EXPECT_EQ(nodeCount.low, 4095);
    EXPECT_EQ(nodeCount.high, 0);
    EXPECT_EQ(firstStop(1), 0);
    EXPECT_EQ(nodeCount.low, 0);
    EXPECT_EQ(nodeCount.high, 4);
}

TEST_F(PollSearchLimitsTest, AStopAlreadyRequestedIsReturnedWithoutCounting) {
    searchState.stopRequested.store(1);
    EXPECT_EQ(pollSearchLimits(), 1);
    EXPECT_EQ(nodeCount.low, 0);
}

TEST_F(PollSearchLimitsTest, TheClockIsReadOnlyAtEachTimeTest) {
    searchState.limits.timeLimitMs = 1;
    startedAgo(500);
    EXPECT_EQ(firstStop(5000), 4096);
    EXPECT_EQ(searchState.stopRequested.load(), 1);
}

TEST_F(PollSearchLimitsTest, AClockNotYetRunOutDoesNotStop) {
    searchState.limits.timeLimitMs = 600000;
    startedAgo(500);
    EXPECT_EQ(firstStop(3 * 4096), 0);
}

TEST_F(PollSearchLimitsTest, InfiniteSearchesAndClocklessLimitsIgnoreTheClock) {
    searchState.limits.timeLimitMs = 1;
    startedAgo(500);
    searchState.infiniteSearch.store(1);
    EXPECT_EQ(firstStop(3 * 4096), 0);
    searchState.infiniteSearch.store(0); // "ponderhit": the next time test stops
    EXPECT_EQ(firstStop(4096), 4096);

    SetUp();
    searchState.limits.timeLimitMs = 1;
    startedAgo(500);
    searchState.limits.clockLimited = 0; // "go depth N" alone
    EXPECT_EQ(firstStop(3 * 4096), 0);
}

TEST_F(PollSearchLimitsTest, MoveTimeStopsAtTheTimeTestAfterItPassed) {
    searchState.limits.clockLimited = 0;
    searchState.limits.moveTimeMs = 100000;
    startedAgo(500);
    EXPECT_EQ(firstStop(2 * 4096), 0);
    searchState.limits.moveTimeMs = 400;
    EXPECT_EQ(firstStop(4096), 4096);
}

TEST_F(PollSearchLimitsTest, NodeLimitIsTestedAtEveryPoll) {
    searchState.limits.clockLimited = 0;
    searchState.limits.nodeLimit = 5000;
    EXPECT_EQ(firstStop(10000), 5000);
    EXPECT_EQ(int64_t{nodeCount.high} * 1024 + nodeCount.low, 5000);
}

TEST_F(PollSearchLimitsTest, EndOfInputStopsOnlyInfiniteSearches) {
    inputClosed.store(1);
    EXPECT_EQ(firstStop(3 * 4096), 0); // a timed search runs to its limit
    searchState.infiniteSearch.store(1);
    EXPECT_EQ(firstStop(4096), 4096);
}

} // namespace
