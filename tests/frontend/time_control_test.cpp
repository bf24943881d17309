#include "frontend/time_control.h"

#include <gtest/gtest.h>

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
        SearchLimits limits{};
        limits.infinite = 1 - c.infinite;
        parseGoLimits(c.arguments, c.side, limits);
        EXPECT_EQ(limits.timeLimitMs, c.limit) << c.arguments << " " << c.side;
        EXPECT_EQ(limits.infinite, c.infinite) << c.arguments;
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
        SearchLimits limits{};
        limits.depthLimit = limits.moveTimeMs = 99;
        limits.nodeLimit = 99;
        parseUciLimits(c.arguments, c.side, limits);
        EXPECT_EQ(limits.depthLimit, c.depth) << c.arguments;
        EXPECT_EQ(limits.moveTimeMs, c.moveTime) << c.arguments;
        EXPECT_EQ(limits.nodeLimit, c.nodes) << c.arguments;
        EXPECT_EQ(limits.clockLimited, c.clockLimited) << c.arguments;
    }
}

} // namespace
