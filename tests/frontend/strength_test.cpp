/*
 * Checks how limitStrength turns an Elo number into search limits: one thread, a node budget, and
 * a choice among several lines with a spread and a draw number. strengthLevel maps the Elo to an
 * inner level, from which levelNodes, levelSpread and levelLines derive the values. Most tests
 * compare neighbouring levels or the ends of the range and avoid fixed figures, so the curves can
 * be retuned while their direction holds.
 */
#include "frontend/strength.h"

#include <gtest/gtest.h>

namespace {

// Works on its own copy of the limits, so one asked object can serve several calls. The draw is
// fixed at 12345, which leaves the Elo and the given limits as the only inputs.
SearchLimits limitedAt(int elo, SearchLimits limits = {}) {
    limitStrength(elo, 12345, limits);
    return limits;
}

TEST(LimitStrength, SearchesWithOneThreadAndAtLeastTheLinesOfThePick) {
    SearchLimits asked{};
    asked.threads = 8;
    asked.multiPv = 1;
    const SearchLimits limits = limitedAt(MIN_ELO, asked);
    EXPECT_EQ(limits.threads, 1);
    EXPECT_EQ(limits.choice.lines, levelLines(strengthLevel(MIN_ELO)));
    EXPECT_GE(limits.choice.lines, CHOICE_LINES);
    EXPECT_EQ(limits.multiPv, limits.choice.lines);
    EXPECT_EQ(limits.choice.draw, 12345u);
    asked.multiPv = 100; // more lines asked for are still sent
    EXPECT_EQ(limitedAt(MIN_ELO, asked).multiPv, 100);
}

TEST(LimitStrength, TheBudgetGrowsAndTheSpreadShrinksWithTheLevel) {
    for (int elo = MIN_ELO; elo < MAX_ELO; elo += 50) {
        SCOPED_TRACE(elo);
        const SearchLimits lower = limitedAt(elo);
        const SearchLimits higher = limitedAt(elo + 50);
        EXPECT_GT(higher.nodeLimit, lower.nodeLimit);
        // The spread and the line count may stay equal from one step to the next, since both reach
        // a floor; only the node budget must rise at every step.
        EXPECT_GE(lower.choice.spread, higher.choice.spread);
        EXPECT_GE(lower.choice.lines, higher.choice.lines);
    }
    EXPECT_GT(levelSpread(SPREAD_END_LEVEL - 50), 0);
    EXPECT_EQ(levelSpread(SPREAD_END_LEVEL), 0);
    EXPECT_EQ(levelSpread(SPREAD_END_LEVEL + 500), 0);
    SearchLimits best{};
    limitStrength(MAX_ELO, 1, best);
    // Without a spread there is nothing to choose between, so a single line is enough; otherwise
    // the count of the level applies.
    EXPECT_EQ(best.choice.lines, best.choice.spread > 0 ? levelLines(strengthLevel(MAX_ELO)) : 1);
    EXPECT_EQ(levelLines(LOW_LEVEL), CHOICE_LINES);
    EXPECT_EQ(levelLines(LOW_LEVEL + 400), CHOICE_LINES);
    EXPECT_GT(levelLines(LOW_LEVEL - 400), CHOICE_LINES);
}

// An Elo 500 below MIN_ELO or above MAX_ELO must give the same limits as the end itself, so
// callers need not clamp it first.
TEST(LimitStrength, LevelsOutsideTheRangeAreItsEnds) {
    EXPECT_EQ(limitedAt(MIN_ELO - 500).nodeLimit, limitedAt(MIN_ELO).nodeLimit);
    EXPECT_EQ(limitedAt(MAX_ELO + 500).nodeLimit, limitedAt(MAX_ELO).nodeLimit);
    EXPECT_EQ(limitedAt(MIN_ELO - 500).choice.spread, limitedAt(MIN_ELO).choice.spread);
    EXPECT_EQ(limitedAt(MIN_ELO - 500).choice.lines, limitedAt(MIN_ELO).choice.lines);
}

TEST(LimitStrength, ASmallerNodeLimitStands) {
    SearchLimits asked{};
    asked.nodeLimit = 7;
    EXPECT_EQ(limitedAt(MAX_ELO, asked).nodeLimit, 7);
    const int64_t budget = levelNodes(strengthLevel(MIN_ELO));
    // The level's budget is an upper bound: 7 nodes stay 7, while a request 1000 above the budget
    // falls back to it. A nodeLimit of 0 counts as no request, as the other tests rely on.
    asked.nodeLimit = budget + 1000;
    EXPECT_EQ(limitedAt(MIN_ELO, asked).nodeLimit, budget);
}

// Both fields switch together at MATE_IN_ONE_ELO: there the node limit applies from depth 2, one
// point lower from depth 1.
TEST(LimitStrength, AMateInOneIsKeptFromItsLevelOn) {
    EXPECT_EQ(limitedAt(MATE_IN_ONE_ELO).choice.keepMateInOne, 1);
    EXPECT_EQ(limitedAt(MATE_IN_ONE_ELO).nodeLimitFromDepth, 2);
    EXPECT_EQ(limitedAt(MATE_IN_ONE_ELO - 1).choice.keepMateInOne, 0);
    EXPECT_EQ(limitedAt(MATE_IN_ONE_ELO - 1).nodeLimitFromDepth, 1);
}

} // namespace
