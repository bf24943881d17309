/*
 * Go commands are checked here from their text to what the search is told. Each row's text goes
 * through readGoCommand, and the result feeds one of three consumers: setGoLimits for time, depth
 * and node limits, setSearchMoves for the restricted move list, or playsOnTheClock for the
 * yes-or-no answer. The side to move is passed in beside the text, because the same clocks mean
 * different things for White and Black. The tables carry the rules, and the loops print the row's
 * text on failure.
 */
#include "frontend/time_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/move_text.h"
#include "board/position_setup.h"

#include "frontend/engine_options.h"
#include "frontend/go_command.h"

namespace {

// Every letter other than 'w' gives BLACK, so a mistyped side in a table is not noticed.
Colour colourOf(char sideLetter) {
    return sideLetter == 'w' ? WHITE : BLACK;
}

// Fills the caller's limits and returns the same object. What the caller put there beforehand is
// kept until setGoLimits overwrites it, and the tests below rely on that.
SearchLimits& goLimits(const char* arguments, char sideLetter, int moveOverheadMs,
                       SearchLimits& limits) {
    OptionValues options;
    options.moveOverheadMs = moveOverheadMs;
    setGoLimits(readGoCommand(arguments), colourOf(sideLetter), options, limits);
    return limits;
}

// A row with four values takes the default overhead from the member initialiser; a fifth value
// replaces it.
struct GoCase {
    const char* arguments;
    char side;
    int limit;
    int infinite;
    int moveOverheadMs = DEFAULT_MOVE_OVERHEAD_MS;
};

// Without an increment, the rows at the default overhead fit a thirtieth of the clock less 100 ms:
// 300000 / 30 - 100 = 9900 and 4000 / 30 - 100 = 33. At 3000 that leaves 0, and the expected limit
// is 1, the lowest in the table. A side without a clock of its own also gets 1, and pondering
// still plans its time while infinite is set.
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
    {"wtime 60000", 'w', 2000, 0, 0},
    {"wtime 60000 winc 1000", 'w', 3950, 0, 0},
    {"wtime 60000", 'w', 1666, 0, MAX_MOVE_OVERHEAD_MS},
    {"wtime 10000", 'w', 1, 0, MAX_MOVE_OVERHEAD_MS},
};

TEST(GoLimits, PlanTheTimeFromTheSideToMovesClock) {
    for (const GoCase& c : goCases) {
        SearchLimits limits{};
        // Starts from the opposite of the expected flag, so setGoLimits has to write both 0 and 1
        // and cannot pass by leaving the field alone.
        limits.infinite = 1 - c.infinite;
        goLimits(c.arguments, c.side, c.moveOverheadMs, limits);
        EXPECT_EQ(limits.timeLimitMs, c.limit)
            << c.arguments << " " << c.side << " overhead " << c.moveOverheadMs;
        EXPECT_EQ(limits.infinite, c.infinite) << c.arguments;
    }
}

// The node count needs 64 bits: the row with 9999999999 does not fit in an int.
struct UciLimitCase {
    const char* arguments;
    char side;
    int depth;
    int moveTime;
    int64_t nodes;
    int clockLimited;
};

// Depth is held to 1 through 62 and movetime to at least 1. A parameter with a missing or partly
// numeric value, such as "depth 6x", counts as not given. The clock applies when the side to move
// has one or when no limit is given at all, so "btime 1000 depth 5" for White is limited by depth
// alone.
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

TEST(GoLimits, ReadDepthMoveTimeAndNodesAsWholeWords) {
    for (const UciLimitCase& c : uciLimitCases) {
        SearchLimits limits{};
        // Stale values of 99 make the expected zeros meaningful: a parameter that is not given
        // must be reset, not skipped.
        limits.depthLimit = limits.moveTimeMs = 99;
        limits.nodeLimit = 99;
        goLimits(c.arguments, c.side, DEFAULT_MOVE_OVERHEAD_MS, limits);
        EXPECT_EQ(limits.depthLimit, c.depth) << c.arguments;
        EXPECT_EQ(limits.moveTimeMs, c.moveTime) << c.arguments;
        EXPECT_EQ(limits.nodeLimit, c.nodes) << c.arguments;
        EXPECT_EQ(limits.clockLimited, c.clockLimited) << c.arguments;
    }
}

// The expected moves are in the engine's own spelling, which may differ from the input: a7a8N
// comes back as a7a8n.
struct SearchMovesCase {
    const char* position;
    const char* arguments;
    std::vector<std::string> moves;
};

const SearchMovesCase searchMovesCases[] = {
    {"startpos", "searchmoves e2e4 d2d4", {"e2e4", "d2d4"}},
    {"startpos", "searchmoves e2e5 g1f3", {"g1f3"}}, // an illegal move is left out
    {"startpos", "depth 3 searchmoves e2e4 wtime 1000 d2d4", {"e2e4"}},
    {"startpos", "searchmoves e2e4 depth 5 d2d4", {"e2e4"}},
    {"startpos", "searchmoves", {}},
    {"startpos", "e2e4 d2d4", {}},
    {"startpos", "searchmovesx e2e4", {}},
    {"startpos moves e2e4", "searchmoves e2e4 e7e5", {"e7e5"}},
    {"fen 7k/P7/8/8/8/8/8/K7 w - - 0 1",
     "searchmoves a7a8q a7a8N a1b1",
     {"a7a8q", "a7a8n", "a1b1"}},
};

TEST(SetSearchMoves, TakesTheLegalMovesUpToTheNextParameter) {
    for (const SearchMovesCase& c : searchMovesCases) {
        Position pos;
        ASSERT_TRUE(setUpPosition(pos, c.position)) << c.position;
        SearchLimits limits{};
        // A leftover count of 5 must be replaced even when no move is accepted, otherwise the loop
        // below would list five entries for the rows that expect none.
        limits.searchMoveCount = 5;
        setSearchMoves(readGoCommand(c.arguments), pos, limits);
        std::vector<std::string> moves;
        for (int i = 0; i < limits.searchMoveCount; ++i)
            moves.push_back(moveToText(limits.searchMoves[i]).text);
        EXPECT_EQ(moves, c.moves) << c.position << " / " << c.arguments;
    }
}

// Only a "go" that plays on the clock or in a fixed time may answer from the book.
TEST(PlaysOnTheClock, TellsAGameMoveFromAnalysis) {
    // A clock or a movetime is not enough: ponder, depth, nodes, mate or searchmoves beside it
    // turns the answer to false. A movetime without its number counts as absent.
    const struct {
        const char* arguments;
        char side;
        bool plays;
    } cases[] = {
        {"wtime 60000 btime 60000", 'w', true},
        {"wtime 60000 btime 60000 winc 100 binc 100 movestogo 20", 'b', true},
        {"movetime 500", 'w', true},
        {"btime 1000", 'b', true},
        // the other side's clock alone is no clock of the side to move
        {"btime 1000", 'w', false},
        {"", 'w', false},
        {"infinite", 'w', false},
        {"ponder wtime 60000 btime 60000", 'w', false},
        {"wtime 60000 btime 60000 depth 5", 'w', false},
        {"wtime 60000 btime 60000 nodes 100000", 'w', false},
        {"movetime 500 mate 3", 'w', false},
        {"wtime 60000 btime 60000 searchmoves e2e4", 'w', false},
        {"movetime", 'w', false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playsOnTheClock(readGoCommand(c.arguments), colourOf(c.side)), c.plays)
            << c.arguments << " " << c.side;
}

} // namespace
