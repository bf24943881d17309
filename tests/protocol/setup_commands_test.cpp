// What "setoption" and "position" set up, seen through the real binary: the Move Overhead
// reserve in the time the engine takes, and a FEN's en passant square.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "protocol/engine_process.h"
#include "protocol/uci_lines.h"

namespace {

using Clock = std::chrono::steady_clock;

// Generous: sanitizer builds on a loaded machine are slow, and a hang must still fail.
constexpr int REPLY_MS = 20000;

// A search planned for 1000 ms reports at least two thirds of that; one planned for 10 ms
// stops at its first time test, far below it even in a slow build.
constexpr long LONG_SEARCH_MS = 600;

TEST(MoveOverhead, TheReserveSetsTheTimeTheEngineTakes) {
    struct Case {
        const char* setOption; // nullptr: none
        const char* go;
        bool longPlan; // planned 1000 ms rather than 10 ms
    };
    // planned time: (time - reserve) / movestogo
    const Case cases[] = {
        {nullptr, "go wtime 3030 btime 3030 movestogo 3", false}, // the default 3000 ms
        {"setoption name move overhead value 30", "go wtime 3030 btime 3030 movestogo 3",
         false}, // the option's name is case-sensitive
        {"setoption name Move Overhead value 30", "go wtime 3030 btime 3030 movestogo 3", true},
        // above the maximum: 10000, not nothing left and not the previous 30
        {"setoption name Move Overhead value 20000", "go wtime 13000 btime 13000 movestogo 3",
         true},
        {nullptr, "go wtime 10030 btime 10030 movestogo 3", false},
        {"setoption name Move Overhead value 0", "go wtime 3000 btime 3000 movestogo 3", true},
    };
    EngineProcess engine;
    engine.send("uci");
    ASSERT_TRUE(engine.waitFor("uciok", REPLY_MS));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setOption == nullptr ? "" : c.setOption) + " / " + c.go);
        if (c.setOption != nullptr) engine.send(c.setOption);
        engine.send("position startpos");
        const auto start = Clock::now();
        engine.send(c.go);
        std::vector<std::string> seen;
        ASSERT_TRUE(engine.waitFor("bestmove", REPLY_MS, &seen));
        const long wall = millisecondsSince(start);
        const std::string final = lastDepthLine(seen);
        const long long reported = infoField(final, "time");
        ASSERT_GE(reported, 0) << final;
        if (c.longPlan) {
            EXPECT_GE(reported, LONG_SEARCH_MS) << final;
            EXPECT_GE(wall, LONG_SEARCH_MS);
        } else {
            EXPECT_LT(reported, LONG_SEARCH_MS) << final;
        }
    }
}

TEST(FenEnPassant, TheSquareOfTheFenAllowsTheCapture) {
    // after 3.exf6 e.p.: every legal reply of Black
    const std::set<std::string> blackMoves = {
        "a7a5", "a7a6", "b7b5", "b7b6", "b8a6", "b8c6", "b8d7", "c7c5", "c7c6", "c8d7",
        "c8e6", "c8f5", "c8g4", "c8h3", "d5d4", "d8d6", "d8d7", "e7e5", "e7e6", "e7f6",
        "e8d7", "e8f7", "g7f6", "g7g5", "g7g6", "g8f6", "g8h6", "h7h5", "h7h6"};
    const std::string fen = "fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3";
    struct Case {
        std::string position;
        const char* go;
        std::set<std::string> answers;
    };
    const Case cases[] = {
        {fen + " moves e5f6", "go depth 3", blackMoves},
        {fen, "go searchmoves e5f6 depth 1", {"e5f6"}}, // legal through the square alone
    };
    EngineProcess engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position + " / " + c.go);
        engine.send("position " + c.position);
        engine.send(c.go);
        const auto answer = engine.waitFor("bestmove", REPLY_MS);
        ASSERT_TRUE(answer);
        EXPECT_EQ(c.answers.count(bestMoveOf(*answer)), 1u) << *answer;
    }
}

} // namespace
