// Play below full strength through the real binary: the options, legal answers at every
// level, and the same prompt replies to "stop", "isready" and "ponderhit" as at full strength.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/hash_keys.h"
#include "board/move_text.h"
#include "board/position.h"
#include "board/position_setup.h"
#include "frontend/strength.h"
#include "protocol/engine_process.h"
#include "protocol/uci_lines.h"

namespace {

// Generous: sanitizer builds on a loaded machine are slow, and a hang must still fail.
constexpr int REPLY_MS = 60000;
// A reply to "stop" or "isready" during a search; the search polls far more often.
constexpr long PROMPT_MS = 5000;

// Whether every move is legal in turn from the start position.
bool isLegalFromStart(const std::vector<std::string>& moves) {
    static std::once_flag tables;
    std::call_once(tables, initBoardTables);
    Position pos;
    if (!setUpPosition(pos, "startpos")) return false;
    for (const std::string& move : moves)
        if (playTextMove(pos, move.c_str()) != TextMoveResult::Played) return false;
    return true;
}

std::string positionAfter(const std::vector<std::string>& moves) {
    std::string text = "position startpos";
    if (!moves.empty()) text += " moves";
    for (const std::string& move : moves) text += " " + move;
    return text;
}

// The moves of an "info ... pv" line.
std::vector<std::string> pvOf(const std::string& line) {
    std::vector<std::string> moves;
    const size_t pv = line.find(" pv ");
    if (pv == std::string::npos) return moves;
    std::istringstream words(line.substr(pv + 4));
    for (std::string move; words >> move;) moves.push_back(move);
    return moves;
}

class LimitStrength : public testing::Test {
  protected:
    EngineProcess engine;

    void SetUp() override {
        engine.send("uci");
        ASSERT_TRUE(engine.waitFor("uciok", REPLY_MS));
        engine.send("setoption name UCI_LimitStrength value true");
    }

    void setLevel(int elo) {
        engine.send("setoption name UCI_Elo value " + std::to_string(elo));
        engine.send("isready");
        ASSERT_TRUE(engine.waitFor("readyok", REPLY_MS));
    }
};

// As in Stockfish, only UCI_ShowWDL follows them.
TEST(LimitStrengthOptions, AreTheLastOptionsButOne) {
    EngineProcess engine;
    engine.send("uci");
    std::vector<std::string> seen;
    ASSERT_TRUE(engine.waitFor("uciok", REPLY_MS, &seen));
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[seen.size() - 4], "option name UCI_LimitStrength type check default false");
    EXPECT_EQ(seen[seen.size() - 3],
              "option name UCI_Elo type spin default " + std::to_string(DEFAULT_ELO) + " min " +
                  std::to_string(MIN_ELO) + " max " + std::to_string(MAX_ELO));
}

// A few moves of a game on the clock at each level: every answer and every line sent is legal,
// and the answer comes well within the move's share of the clock.
TEST_F(LimitStrength, PlaysLegalMovesAtEveryLevel) {
    for (int elo : {MIN_ELO, 1250, MATE_IN_ONE_ELO, (MATE_IN_ONE_ELO + MAX_ELO) / 2, MAX_ELO}) {
        SCOPED_TRACE("UCI_Elo " + std::to_string(elo));
        setLevel(elo);
        std::vector<std::string> game;
        for (int ply = 0; ply < 8; ++ply) {
            engine.send(positionAfter(game));
            const auto start = std::chrono::steady_clock::now();
            engine.send("go wtime 10000 btime 10000 winc 100 binc 100");
            std::vector<std::string> seen;
            const auto best = engine.waitFor("bestmove", REPLY_MS, &seen);
            ASSERT_TRUE(best);
            // the plan for 10+0.1 is some hundred milliseconds; a sanitizer build may go over
            EXPECT_LT(millisecondsSince(start), 10000);
            for (const std::string& line : seen) {
                if (!startsWith(line, "info depth ")) continue;
                std::vector<std::string> line_moves = game;
                for (const std::string& move : pvOf(line)) line_moves.push_back(move);
                EXPECT_TRUE(isLegalFromStart(line_moves)) << line;
            }
            const std::string move = bestMoveOf(*best);
            game.push_back(move);
            ASSERT_TRUE(isLegalFromStart(game)) << *best;
        }
    }
}

// The same position again and again: the pick at a low level does not always fall on one move.
TEST_F(LimitStrength, DoesNotAlwaysPlayTheSameMove) {
    setLevel(MIN_ELO);
    std::set<std::string> answers;
    for (int k = 0; k < 12; ++k) {
        engine.send("position startpos moves e2e4 e7e5");
        engine.send("go wtime 10000 btime 10000 winc 100 binc 100");
        const auto best = engine.waitFor("bestmove", REPLY_MS);
        ASSERT_TRUE(best);
        answers.insert(bestMoveOf(*best));
    }
    EXPECT_GT(answers.size(), 1u);
}

// "go infinite" at the top level: "isready" is answered while it runs, and "stop" ends it with
// one legal answer, both at once.
TEST_F(LimitStrength, AnswersIsReadyAndStopDuringASearch) {
    setLevel(MAX_ELO);
    engine.send(positionAfter({"d2d4", "g8f6", "c2c4"}));
    engine.send("go infinite");
    ASSERT_TRUE(engine.waitFor("info depth 1 ", REPLY_MS));
    auto start = std::chrono::steady_clock::now();
    engine.send("isready");
    std::vector<std::string> seen;
    ASSERT_TRUE(engine.waitFor("readyok", REPLY_MS, &seen));
    EXPECT_LT(millisecondsSince(start), PROMPT_MS);
    EXPECT_EQ(countBestMoves(seen), 0);
    start = std::chrono::steady_clock::now();
    engine.send("stop");
    const auto best = engine.waitFor("bestmove", REPLY_MS);
    ASSERT_TRUE(best);
    EXPECT_LT(millisecondsSince(start), PROMPT_MS);
    EXPECT_TRUE(isLegalFromStart({"d2d4", "g8f6", "c2c4", bestMoveOf(*best)})) << *best;
    // nothing else is owed
    engine.send("isready");
    seen.clear();
    ASSERT_TRUE(engine.waitFor("readyok", REPLY_MS, &seen));
    EXPECT_EQ(countBestMoves(seen), 0);
}

// A ponder search at a low level ends by its budget at once, and still waits for "ponderhit".
TEST_F(LimitStrength, WaitsForPonderhitAndThenAnswersAtOnce) {
    setLevel(MIN_ELO);
    engine.send(positionAfter({"e2e4", "e7e5", "g1f3"}));
    engine.send("go ponder wtime 10000 btime 10000 winc 100 binc 100");
    std::vector<std::string> seen;
    EXPECT_FALSE(engine.waitFor("bestmove", 500, &seen));
    const auto start = std::chrono::steady_clock::now();
    engine.send("ponderhit");
    const auto best = engine.waitFor("bestmove", REPLY_MS);
    ASSERT_TRUE(best);
    EXPECT_LT(millisecondsSince(start), PROMPT_MS);
    EXPECT_TRUE(isLegalFromStart({"e2e4", "e7e5", "g1f3", bestMoveOf(*best)})) << *best;
}

} // namespace
