#include "search/search_limits.h"

#include <gtest/gtest.h>

#include <memory>

#include "search/search.h"
#include "support/platform.h"

namespace {

class PollSearchLimitsTest : public testing::Test {
  protected:
    TransTable table;
    std::unique_ptr<SearchShared> shared;
    std::unique_ptr<Search> search;

    void SetUp() override { startAfresh(); }

    // A clock search far from its limit that has just started, with nothing counted yet.
    void startAfresh() {
        search.reset();
        shared = std::make_unique<SearchShared>(table);
        search = std::make_unique<Search>(*shared);
        shared->limits.timeLimitMs = 1000000;
        shared->limits.clockLimited = 1;
        shared->startTick = tickCount();
    }

    // Polls n times; the number of the first poll that asked to stop, or 0.
    int firstStop(int n) {
        for (int i = 1; i <= n; ++i)
            if (pollSearchLimits(*search) != 0) return i;
        return 0;
    }
};

TEST_F(PollSearchLimitsTest, CountsEveryNodeAndCarriesEvery4096) {
    EXPECT_EQ(firstStop(4095), 0);
    EXPECT_EQ(search->nodeCount.low, 4095);
    EXPECT_EQ(search->nodeCount.high, 0);
    EXPECT_EQ(firstStop(1), 0);
    EXPECT_EQ(search->nodeCount.low, 0);
    EXPECT_EQ(search->nodeCount.high, 4);
}

TEST_F(PollSearchLimitsTest, AStopAlreadyRequestedIsReturnedWithoutCounting) {
    shared->stopRequested.store(1);
    EXPECT_EQ(pollSearchLimits(*search), 1);
    EXPECT_EQ(search->nodeCount.low, 0);
}

// A request and how the polls answer it; then, optionally, a change while the search runs (a
// flag or limit the next time test must read afresh) and the answer to 4096 more polls.
struct PollCase {
    const char* name;
    void (*request)(SearchShared& shared); // on top of a clock search started 500 ms ago
    int polls;
    int firstStop; // the poll that asked to stop; 0 for none
    void (*change)(SearchShared& shared);
    int firstStopAfterChange;
};

const PollCase pollCases[] = {
    {"the clock is read only at each time test", [](SearchShared& s) { s.limits.timeLimitMs = 1; },
     5000, 4096, nullptr, 0},
    {"a clock not yet run out does not stop",
     [](SearchShared& s) { s.limits.timeLimitMs = 600000; }, 3 * 4096, 0, nullptr, 0},
    {"an infinite search ignores the clock until ponderhit",
     [](SearchShared& s) {
         s.limits.timeLimitMs = 1;
         s.infiniteSearch.store(1);
     },
     3 * 4096, 0, [](SearchShared& s) { s.infiniteSearch.store(0); }, 4096},
    {"depth alone ignores the clock",
     [](SearchShared& s) {
         s.limits.timeLimitMs = 1;
         s.limits.clockLimited = 0;
     },
     3 * 4096, 0, nullptr, 0},
    {"move time stops at the time test after it passed",
     [](SearchShared& s) {
         s.limits.clockLimited = 0;
         s.limits.moveTimeMs = 100000;
     },
     2 * 4096, 0, [](SearchShared& s) { s.limits.moveTimeMs = 400; }, 4096},
    {"the node limit is tested at every poll",
     [](SearchShared& s) {
         s.limits.clockLimited = 0;
         s.limits.nodeLimit = 5000;
     },
     10000, 5000, nullptr, 0},
    {"the depth limit stops at the time test once any thread has completed it",
     [](SearchShared& s) {
         s.limits.clockLimited = 0;
         s.limits.depthLimit = 5;
         s.deepestCompletedDepth.store(4);
     },
     2 * 4096, 0, [](SearchShared& s) { s.deepestCompletedDepth.store(5); }, 4096},
    {"the end of input stops only infinite searches",
     [](SearchShared& s) { s.inputClosed.store(1); }, 3 * 4096, 0,
     [](SearchShared& s) { s.infiniteSearch.store(1); }, 4096},
};

TEST_F(PollSearchLimitsTest, LimitsStopAtTheirPoll) {
    for (const PollCase& c : pollCases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        c.request(*shared);
        shared->startTick = tickCount() - 500; // any limit below has passed
        int polls = firstStop(c.polls);
        EXPECT_EQ(polls, c.firstStop);
        if (polls == 0) polls = c.polls;
        if (c.change != nullptr) {
            ASSERT_EQ(c.firstStop, 0);
            c.change(*shared);
            const int after = firstStop(4096);
            EXPECT_EQ(after, c.firstStopAfterChange);
            polls += after != 0 ? after : 4096;
        }
        // every poll up to the stopping one counted its node, and the stop stays requested
        EXPECT_EQ(search->threadNodes(), polls);
        const bool stopped = c.firstStop != 0 || c.firstStopAfterChange != 0;
        EXPECT_EQ(shared->stopRequested.load(), stopped ? 1 : 0);
    }
}

// The quiescence search's polls where the clock may suspend: they count every node and test
// the node limit, but leave the carry and the tests by time to the next timed poll.
TEST_F(PollSearchLimitsTest, UntimedPollsLeaveTheCarryAndTheClockToTheNextTimedPoll) {
    shared->limits.timeLimitMs = 1;
    shared->startTick = tickCount() - 500; // the clock has run out
    EXPECT_EQ(firstStop(4095), 0);
    for (int i = 0; i < 3 * 4096; ++i) ASSERT_FALSE(pollSearchLimits<UntimedPolls>(*search));
    EXPECT_EQ(search->nodeCount.high, 0);
    EXPECT_EQ(search->threadNodes(), 4 * 4096 - 1);
    EXPECT_EQ(shared->stopRequested.load(), 0);
    EXPECT_EQ(firstStop(1), 1); // the first timed poll carries one block and reads the clock
    EXPECT_EQ(search->threadNodes(), 4 * 4096);
    EXPECT_EQ(search->nodeCount.high, 4);
}

TEST_F(PollSearchLimitsTest, ABacklogOfUntimedPollsIsCarriedOverTheNextTimedOnes) {
    EXPECT_EQ(firstStop(4095), 0);
    for (int i = 0; i < 2 * 4096 + 1; ++i) ASSERT_FALSE(pollSearchLimits<UntimedPolls>(*search));
    EXPECT_EQ(firstStop(3), 0);
    EXPECT_EQ(search->nodeCount.high, 12);
    EXPECT_EQ(search->nodeCount.low, 3);
    EXPECT_EQ(search->threadNodes(), 3 * 4096 + 3);
    // the count is back to its common case
    EXPECT_EQ(firstStop(1), 0);
    EXPECT_EQ(search->nodeCount.low, 4);
}

TEST_F(PollSearchLimitsTest, UntimedPollsStillStopAtTheNodeLimit) {
    shared->limits.clockLimited = 0;
    shared->limits.nodeLimit = 5000;
    int firstUntimedStop = 0;
    for (int i = 1; i <= 6000 && firstUntimedStop == 0; ++i)
        if (pollSearchLimits<UntimedPolls>(*search)) firstUntimedStop = i;
    EXPECT_EQ(firstUntimedStop, 5000);
    EXPECT_EQ(search->threadNodes(), 5000);
}

TEST_F(PollSearchLimitsTest, AHelperLeavesTheLimitsToTheMainThreadAndAddsItsCount) {
    search->isHelper = true;
    shared->limits.timeLimitMs = 1;
    shared->limits.nodeLimit = 5000;
    shared->startTick = tickCount() - 500;
    EXPECT_EQ(firstStop(3 * 4096 + 5), 0);
    EXPECT_EQ(shared->helperNodes.load(), 3 * 4096);
    EXPECT_EQ(search->threadNodes(), 3 * 4096 + 5);
    shared->stopRequested.store(1); // the main thread's stop ends the helper at its next poll
    EXPECT_EQ(firstStop(1), 1);
}

} // namespace
