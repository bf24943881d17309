#include "frontend/time_control.h"

#include <gtest/gtest.h>

#include "frontend/frontend_state.h"
#include "support/platform.h"

namespace {

struct GoCase {
    const char* arguments;
    char side;
    int limit;
    int infinite;
};

const GoCase goCases[] = {
    {"wtime 300000 btime 300000", 'w', 9900, 0},
    {"wtime 60000 btime 60000 winc 1000 binc 1000", 'w', 3800, 0},
    {"wtime 60000", 'w', 1900, 0},
    {"wtime 4000", 'w', 33, 0},
    {"wtime 3000", 'w', 1, 0},
    {"wtime 2000", 'w', 1, 0},
    {"wtime 5000 movestogo 1", 'w', 2000, 0},
    {"wtime 3500 winc 2000", 'w', 1, 0},
    {"wtime 60000 winc 1000 movestogo 0", 'w', 3800, 0},
    {"wtime 60000 btime 300000 winc 5000", 'b', 9900, 0},
    {"btime 60000 wtime 300000 binc 1000", 'b', 3800, 0},
    {"wtime 300000", 'b', 1, 0},
    {"depth 8", 'w', 1, 0},
    {"infinite", 'w', 1, 1},
    {"ponder wtime 300000 btime 300000", 'w', 9900, 1},
    {"wtime 2147483647 winc -2147483648", 'w', 1, 0},
    {"wtime 2147483647", 'w', 71582688, 0},
};

TEST(ParseGoLimits, PlansTheTimeFromTheSideToMovesClock) {
    for (const GoCase& c : goCases) {
        searchLimits.infiniteSearch.store(1 - c.infinite);
        EXPECT_EQ(parseGoLimits(c.arguments, c.side), c.limit) << c.arguments << " " << c.side;
        EXPECT_EQ(searchLimits.infiniteSearch.load(), c.infinite) << c.arguments;
    }
}

struct UciLimitCase {
    const char* arguments;
    char side;
    int depth;
    int moveTime;
    int64_t nodes;
    int clockLimited;
};

const UciLimitCase uciLimitCases[] = {
    {"", 'w', 0, 0, 0, 1},
    {"wtime 1000 btime 1000", 'w', 0, 0, 0, 1},
    {"depth 8", 'w', 8, 0, 0, 0},
    {"depth 100", 'w', 62, 0, 0, 0},
    {"depth 0", 'w', 1, 0, 0, 0},
    {"movetime 5000", 'b', 0, 5000, 0, 0},
    {"movetime -5", 'w', 0, 1, 0, 0},
    {"nodes 20000", 'w', 0, 0, 20000, 0},
    {"nodes 9999999999", 'w', 0, 0, 9999999999, 0},
    {"depth 5 wtime 1000", 'w', 5, 0, 0, 1},
    {"btime 1000 depth 5", 'w', 5, 0, 0, 0},
    {"searchmoves e2e4 depth 7 movetime 300 nodes 50", 'w', 7, 300, 50, 0},
    {"depthx 5 depth", 'w', 0, 0, 0, 1},
    {"depth abc", 'w', 0, 0, 0, 1},
    {"depth 6x", 'w', 0, 0, 0, 1},
    {"infinite depth 4", 'w', 4, 0, 0, 0},
};

TEST(ParseUciLimits, ReadsDepthMoveTimeAndNodesAsWholeWords) {
    for (const UciLimitCase& c : uciLimitCases) {
        searchLimits.depthLimit = searchLimits.moveTimeMs = 99;
        searchLimits.nodeLimit = 99;
        parseUciLimits(c.arguments, c.side);
        EXPECT_EQ(searchLimits.depthLimit, c.depth) << c.arguments;
        EXPECT_EQ(searchLimits.moveTimeMs, c.moveTime) << c.arguments;
        EXPECT_EQ(searchLimits.nodeLimit, c.nodes) << c.arguments;
        EXPECT_EQ(searchLimits.clockLimited, c.clockLimited) << c.arguments;
    }
}

class PollSearchLimitsTest : public testing::Test {
  protected:
    void SetUp() override {
        searchLimits.timeLimitMs = 1000000;
        searchLimits.startTick = tickCount();
        searchLimits.infiniteSearch.store(0);
        searchLimits.stopRequested.store(0);
        searchLimits.nodeCountLow = 0;
        searchLimits.nodeCountHigh = 0;
        searchLimits.clockLimited = 1;
        searchLimits.depthLimit = 0;
        searchLimits.moveTimeMs = 0;
        searchLimits.nodeLimit = 0;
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
        searchLimits.startTick = tickCount() - milliseconds;
    }
};

TEST_F(PollSearchLimitsTest, CountsEveryNodeAndCarriesEvery4096) {
    EXPECT_EQ(firstStop(4095), 0);
    EXPECT_EQ(searchLimits.nodeCountLow, 4095);
    EXPECT_EQ(searchLimits.nodeCountHigh, 0);
    EXPECT_EQ(firstStop(1), 0);
    EXPECT_EQ(searchLimits.nodeCountLow, 0);
    EXPECT_EQ(searchLimits.nodeCountHigh, 4);
}

TEST_F(PollSearchLimitsTest, AStopAlreadyRequestedIsReturnedWithoutCounting) {
    searchLimits.stopRequested.store(1);
    EXPECT_EQ(pollSearchLimits(), 1);
    EXPECT_EQ(searchLimits.nodeCountLow, 0);
}

TEST_F(PollSearchLimitsTest, TheClockIsReadOnlyAtEachTimeTest) {
    searchLimits.timeLimitMs = 1;
    startedAgo(500);
    EXPECT_EQ(firstStop(5000), 4096);
    EXPECT_EQ(searchLimits.stopRequested.load(), 1);
}

TEST_F(PollSearchLimitsTest, AClockNotYetRunOutDoesNotStop) {
    searchLimits.timeLimitMs = 600000;
    startedAgo(500);
    EXPECT_EQ(firstStop(3 * 4096), 0);
}

TEST_F(PollSearchLimitsTest, InfiniteSearchesAndClocklessLimitsIgnoreTheClock) {
    searchLimits.timeLimitMs = 1;
    startedAgo(500);
    searchLimits.infiniteSearch.store(1);
    EXPECT_EQ(firstStop(3 * 4096), 0);
    searchLimits.infiniteSearch.store(0); // "ponderhit": the next time test stops
    EXPECT_EQ(firstStop(4096), 4096);

    SetUp();
    searchLimits.timeLimitMs = 1;
    startedAgo(500);
    searchLimits.clockLimited = 0; // "go depth N" alone
    EXPECT_EQ(firstStop(3 * 4096), 0);
}

TEST_F(PollSearchLimitsTest, MoveTimeStopsAtTheTimeTestAfterItPassed) {
    searchLimits.clockLimited = 0;
    searchLimits.moveTimeMs = 100000;
    startedAgo(500);
    EXPECT_EQ(firstStop(2 * 4096), 0);
    searchLimits.moveTimeMs = 400;
    EXPECT_EQ(firstStop(4096), 4096);
}

TEST_F(PollSearchLimitsTest, NodeLimitIsTestedAtEveryPoll) {
    searchLimits.clockLimited = 0;
    searchLimits.nodeLimit = 5000;
    EXPECT_EQ(firstStop(10000), 5000);
    EXPECT_EQ(int64_t{searchLimits.nodeCountHigh} * 1024 + searchLimits.nodeCountLow, 5000);
}

TEST_F(PollSearchLimitsTest, EndOfInputStopsOnlyInfiniteSearches) {
    inputClosed.store(1);
    EXPECT_EQ(firstStop(3 * 4096), 0); // a timed search runs to its limit
    searchLimits.infiniteSearch.store(1);
    EXPECT_EQ(firstStop(4096), 4096);
}

} // namespace
