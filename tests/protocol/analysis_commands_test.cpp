// Analysis requests through the real binary: "go searchmoves", "go mate", and the answer a
// finished infinite search keeps owing while the GUI only asks questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/engine_process.h"
#include "protocol/uci_lines.h"

namespace {

using MoveSet = std::set<std::string>;

// Generous: sanitizer builds on a loaded machine are slow, and a hang must still fail.
constexpr int REPLY_MS = 20000;

constexpr char START_MOVES[] = "a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 "
                               "g2g3 g2g4 h2h3 h2h4 b1a3 b1c3 g1f3 g1h3";

// 1.e4 e5 2.Nf3 Qh4: the knight takes the queen for nothing.
constexpr char FREE_QUEEN[] = "fen rnb1kbnr/pppp1ppp/8/4p3/4P2q/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
constexpr char MATE_IN_ONE[] = "fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"; // Rd8#

class AnalysisCommands : public testing::Test {
  protected:
    EngineProcess engine;

    void SetUp() override {
        engine.send("uci");
        ASSERT_TRUE(engine.waitFor("uciok", REPLY_MS));
    }

    // After an answered "go": the engine is idle again and has sent no further bestmove.
    void expectNoSecondBestMove() {
        std::vector<std::string> seen;
        engine.send("isready");
        ASSERT_TRUE(engine.waitFor("readyok", REPLY_MS, &seen));
        EXPECT_EQ(countBestMoves(seen), 0);
    }
};

// The moves of "info currmove" lines: the root moves the search has looked at.
MoveSet announcedRootMoves(const std::vector<std::string>& lines) {
    MoveSet moves;
    const std::regex current("^info currmove (\\S+) currmovenumber \\d+$");
    for (const std::string& line : lines) {
        std::smatch match;
        if (std::regex_match(line, match, current)) moves.insert(match[1]);
    }
    return moves;
}

// The first move of every "info ... pv" line.
MoveSet firstPvMoves(const std::vector<std::string>& lines) {
    MoveSet moves;
    const std::regex pv(" pv (\\S+)");
    for (const std::string& line : lines) {
        std::smatch match;
        if (startsWith(line, "info depth ") && std::regex_search(line, match, pv))
            moves.insert(match[1]);
    }
    return moves;
}

MoveSet moveSet(const std::string& words) {
    std::istringstream text(words);
    MoveSet moves;
    for (std::string move; text >> move;) moves.insert(move);
    return moves;
}

bool isSubset(const MoveSet& part, const MoveSet& whole) {
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

TEST_F(AnalysisCommands, SearchmovesLimitsTheRootToTheNamedLegalMoves) {
    struct Case {
        const char* name;
        const char* setup;
        const char* go;
        const char* root;    // the root moves searched, "" when not checked
        const char* answers; // the allowed bestmoves, "" for the root moves
        bool untilStop;      // the search runs until "stop"
    };
    const Case cases[] = {
        {"two quiet moves", "startpos", "go searchmoves a2a3 h2h4 depth 4", "a2a3 h2h4", "", false},
        // without a list the knight takes the queen; with one, the list decides
        {"all moves", FREE_QUEEN, "go depth 4", "", "f3h4", false},
        {"the capture left out", FREE_QUEEN, "go searchmoves b1c3 d2d3 depth 4", "b1c3 d2d3", "",
         false},
        {"names that are not legal are dropped", "startpos",
         "go searchmoves e2e5 a2a3 e7e5 depth 3", "a2a3", "", false},
        {"no legal name searches everything", "startpos", "go searchmoves e2e5 e7e5 depth 3",
         START_MOVES, "", false},
        {"promotion letters", "fen 8/P6k/8/8/8/8/8/K7 w - - 0 1",
         "go searchmoves a7a8n a7a8r depth 4", "a7a8n a7a8r", "a7a8r", false},
        {"with movetime", "startpos", "go searchmoves d2d4 g1f3 movetime 300", "d2d4 g1f3", "",
         false},
        {"infinite", "startpos", "go searchmoves b1c3 g1f3 infinite", "b1c3 g1f3", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MoveSet root = moveSet(c.root);
        const MoveSet answers = *c.answers == '\0' ? root : moveSet(c.answers);
        engine.send(std::string("position ") + c.setup);
        engine.send(c.go);
        std::vector<std::string> seen;
        if (c.untilStop) {
            seen = linesWithin(engine, 300);
            EXPECT_EQ(countBestMoves(seen), 0);
            engine.send("stop");
        }
        const auto answer = engine.waitFor("bestmove", REPLY_MS, &seen);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answers.count(bestMoveOf(*answer)), 1u) << *answer;
        if (!root.empty()) {
            EXPECT_EQ(announcedRootMoves(seen), root);
            const MoveSet pvStarts = firstPvMoves(seen);
            EXPECT_FALSE(pvStarts.empty());
            EXPECT_TRUE(isSubset(pvStarts, root));
        }
        expectNoSecondBestMove();
    }
}

TEST_F(AnalysisCommands, GoMateAnswersByItselfWithTheMate) {
    struct Case {
        const char* setup;
        const char* go;
        const char* mate;  // the score of the final report
        const char* first; // the only mating first move
    };
    const Case cases[] = {
        {MATE_IN_ONE, "go mate 1", "mate 1", "d1d8"},
        {"fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", "go mate 2",
         "mate 2", "d5f6"},
        {"fen r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", "go mate 3",
         "mate 3", "f8c5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        engine.send(std::string("position ") + c.setup);
        engine.send(c.go); // no stop follows: the answer must come by itself
        std::vector<std::string> seen;
        const auto answer = engine.waitFor("bestmove", REPLY_MS, &seen);
        ASSERT_TRUE(answer);
        EXPECT_EQ(bestMoveOf(*answer), c.first);
        const std::string final = lastDepthLine(seen);
        EXPECT_NE(final.find(std::string(" score ") + c.mate + " "), std::string::npos) << final;
        EXPECT_NE(final.find(std::string(" pv ") + c.first), std::string::npos) << final;
        expectNoSecondBestMove();
    }
}

TEST_F(AnalysisCommands, GoMateIsNotCutShortByAClock) {
    // no mate to find: nothing but "stop" ends the search
    engine.send("position startpos");
    engine.send("go mate 1");
    EXPECT_EQ(countBestMoves(linesWithin(engine, 1000)), 0);
    engine.send("stop");
    const auto answer = engine.waitFor("bestmove", REPLY_MS);
    ASSERT_TRUE(answer);
    EXPECT_EQ(moveSet(START_MOVES).count(bestMoveOf(*answer)), 1u) << *answer;
    expectNoSecondBestMove();
}

// An infinite search of a mate in one ends by itself at once, and its answer is owed. The
// GUI's questions leave it owed; the commands that end the analysis pay it, exactly once.
TEST(OwedBestMove, QuestionsLeaveItOwedAndTheEndOfTheAnalysisPaysIt) {
    struct Case {
        const char* payer; // nullptr: end of input
        bool secondSearch; // the payer starts a search of its own, answered after the debt
        bool engineExits;
    };
    const Case cases[] = {
        {"stop", false, false},
        {"ponderhit", false, false},
        {"position startpos", false, false},
        {"ucinewgame", false, false},
        {"setoption name Hash value 2", false, false},
        {"go depth 1", true, false},
        {"quit", false, true},
        {nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payer == nullptr ? "end of input" : c.payer);
        EngineProcess engine;
        engine.send("position " + std::string(MATE_IN_ONE));
        engine.send("go infinite");
        ASSERT_TRUE(engine.waitFor("info depth 1 seldepth 1 score mate 1", REPLY_MS));
        // the rest of the first iteration takes microseconds; then the search is over
        std::this_thread::sleep_for(std::chrono::milliseconds(500));

        std::vector<std::string> seen;
        engine.send("isready");
        ASSERT_TRUE(engine.waitFor("readyok", REPLY_MS, &seen));
        engine.send("debug off");
        engine.send("xyzzy");
        engine.send("uci");
        ASSERT_TRUE(engine.waitFor("uciok", REPLY_MS, &seen));
        engine.send("isready");
        ASSERT_TRUE(engine.waitFor("readyok", REPLY_MS, &seen));
        EXPECT_EQ(countBestMoves(seen), 0);

        seen.clear();
        if (c.payer != nullptr)
            engine.send(c.payer);
        else
            engine.closeInput();
        const auto debt = engine.waitFor("bestmove", REPLY_MS, &seen);
        ASSERT_TRUE(debt);
        EXPECT_EQ(*debt, "bestmove d1d8");
        if (c.secondSearch) {
            const auto own = engine.waitFor("bestmove", REPLY_MS, &seen);
            ASSERT_TRUE(own);
            EXPECT_TRUE(startsWith(*own, "bestmove "));
        }
        if (c.engineExits) {
            while (auto line = engine.readLine(REPLY_MS)) seen.push_back(*line);
            EXPECT_EQ(engine.waitExit(REPLY_MS), 0);
        } else {
            engine.send("isready");
            ASSERT_TRUE(engine.waitFor("readyok", REPLY_MS, &seen));
        }
        EXPECT_EQ(countBestMoves(seen), c.secondSearch ? 2 : 1);
    }
}

} // namespace
