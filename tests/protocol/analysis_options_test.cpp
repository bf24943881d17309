// The options analysis GUIs use, through the real binary: MultiPV and Clear Hash; and the
// signs of life of a long search.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/hash_keys.h"
#include "board/move_text.h"
#include "board/position.h"
#include "board/position_setup.h"
#include "protocol/engine_process.h"
#include "protocol/uci_lines.h"

namespace {

// Generous: sanitizer builds on a loaded machine are slow, and a hang must still fail.
constexpr int REPLY_MS = 60000;

const std::string MIDDLE_GAME =
    "position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
const std::string START = "position startpos";
// Ra8 and Re8 mate; nothing else does.
const std::string TWO_MATES = "position fen 6k1/5ppp/8/8/8/8/5PPP/R3R1K1 w - - 0 1";
// In check by the queen: Kxd2 and Kf1 are the only moves.
const std::string TWO_MOVES = "position fen 4k3/8/8/8/8/8/3q4/4K3 w - - 0 1";
// An en passant capture and both castlings are legal here, to be checked in every line.
const std::string SPECIAL_MOVES = "position fen r3k2r/pppq1ppp/2n2n2/3pP3/8/2N2N2/PPPQ1PPP/R3K2R w "
                                  "KQkq d6 0 8";

// One iteration line: "info depth ..." with a score and a line.
struct ShownLine {
    int depth;
    int multiPv;     // 0 when the field is missing
    long long score; // mates far above every centipawn score, sooner mates higher
    bool bound;
    std::vector<std::string> pv;
};

std::vector<ShownLine> shownLines(const std::vector<std::string>& lines) {
    std::vector<ShownLine> shown;
    static const std::regex scored(" score (cp|mate) (-?\\d+)");
    for (const std::string& line : lines) {
        std::smatch score;
        if (!startsWith(line, "info depth ") || !std::regex_search(line, score, scored)) continue;
        ShownLine entry{};
        entry.depth = static_cast<int>(infoField(line, "depth"));
        const long long multiPv = infoField(line, "multipv");
        entry.multiPv = multiPv < 0 ? 0 : static_cast<int>(multiPv);
        const long long value = std::stoll(score[2]);
        entry.score = score[1] == "cp" ? value : value > 0 ? 1000000 - value : -1000000 - value;
        entry.bound = line.find("bound") != std::string::npos;
        const size_t pv = line.find(" pv ");
        if (pv != std::string::npos) {
            std::istringstream moves(line.substr(pv + 4));
            for (std::string move; moves >> move;) entry.pv.push_back(move);
        }
        shown.push_back(entry);
    }
    return shown;
}

// Whether every move of the line is legal in turn from the position ("position ..." text).
bool isLegalLine(const std::string& position, const std::vector<std::string>& moves) {
    static std::once_flag tables;
    std::call_once(tables, initBoardTables);
    Position pos;
    if (!setUpPosition(pos, position.substr(9).c_str())) return false;
    for (const std::string& move : moves)
        if (playTextMove(pos, move.c_str()) != TextMoveResult::Played) return false;
    return true;
}

class AnalysisOptions : public testing::Test {
  protected:
    EngineProcess engine;

    void SetUp() override {
        engine.send("uci");
        ASSERT_TRUE(engine.waitFor("uciok", REPLY_MS));
        engine.send("isready");
        ASSERT_TRUE(engine.waitFor("readyok", REPLY_MS));
    }

    // The lines of one search up to its "bestmove".
    std::vector<std::string> search(const std::string& position, const std::string& go) {
        std::vector<std::string> seen;
        engine.send(position);
        engine.send(go);
        EXPECT_TRUE(engine.waitFor("bestmove", REPLY_MS, &seen)) << go;
        return seen;
    }

    long long nodesOf(const std::string& position, const std::string& go) {
        return infoField(lastDepthLine(search(position, go)), "nodes");
    }
};

TEST_F(AnalysisOptions, ClearHashGivesTheNodeCountOfAFreshTable) {
    // only one thread counts the same nodes every time
    engine.send("setoption name Threads value 1");
    const long long fresh = nodesOf(MIDDLE_GAME, "go depth 6");
    ASSERT_GT(fresh, 0);
    // the table of the first search changes the second one's tree
    ASSERT_NE(nodesOf(MIDDLE_GAME, "go depth 6"), fresh);
    engine.send("setoption name Clear Hash");
    EXPECT_EQ(nodesOf(MIDDLE_GAME, "go depth 6"), fresh);
    // an unrelated option keeps the table
    engine.send("setoption name Threads value 1");
    EXPECT_NE(nodesOf(MIDDLE_GAME, "go depth 6"), fresh);
}

struct LinesCase {
    const char* name;
    const std::string& position;
    int threads;
    int multiPv;
    const char* go;
    size_t lineCount;            // min(MultiPV, root moves)
    std::set<std::string> roots; // the moves "searchmoves" allows; empty for all
};

const LinesCase linesCases[] = {
    {"three of the start", START, 1, 3, "go depth 6", 3, {}},
    {"five of a middle game", MIDDLE_GAME, 1, 5, "go depth 5", 5, {}},
    {"special moves", SPECIAL_MOVES, 1, 4, "go depth 5", 4, {}},
    {"more than the moves", TWO_MOVES, 1, 5, "go depth 5", 2, {}},
    {"the most of the start", START, 1, 256, "go depth 3", 20, {}},
    {"searchmoves",
     START,
     1,
     3,
     "go depth 5 searchmoves e2e4 d2d4 g1f3 b1c3",
     3,
     {"e2e4", "d2d4", "g1f3", "b1c3"}},
    {"fewer searchmoves", START, 1, 4, "go depth 5 searchmoves a2a3 h2h4", 2, {"a2a3", "h2h4"}},
    {"with helpers", MIDDLE_GAME, 3, 3, "go depth 6", 3, {}},
};

// Every iteration sends its lines together, numbered from 1, best first, each an exact score
// and a legal line with its own first move; the answer is line 1's.
TEST_F(AnalysisOptions, MultiPvSendsTheBestLinesOfEachIteration) {
    for (const LinesCase& c : linesCases) {
        SCOPED_TRACE(c.name);
        engine.send("setoption name Threads value " + std::to_string(c.threads));
        engine.send("setoption name MultiPV value " + std::to_string(c.multiPv));
        const std::vector<std::string> seen = search(c.position, c.go);
        const std::vector<ShownLine> shown = shownLines(seen);
        ASSERT_FALSE(shown.empty());
        ASSERT_EQ(shown.size() % c.lineCount, 0u);
        for (size_t block = 0; block < shown.size(); block += c.lineCount) {
            std::set<std::string> firstMoves;
            for (size_t i = 0; i < c.lineCount; ++i) {
                const ShownLine& line = shown[block + i];
                EXPECT_EQ(line.multiPv, static_cast<int>(i + 1));
                EXPECT_FALSE(line.bound);
                ASSERT_FALSE(line.pv.empty());
                EXPECT_TRUE(isLegalLine(c.position, line.pv)) << line.pv[0];
                firstMoves.insert(line.pv[0]);
                if (!c.roots.empty()) {
                    EXPECT_EQ(c.roots.count(line.pv[0]), 1u) << line.pv[0];
                }
                if (i > 0) {
                    EXPECT_LE(line.score, shown[block + i - 1].score);
                }
            }
            EXPECT_EQ(firstMoves.size(), c.lineCount);
        }
        const ShownLine& first = shown[shown.size() - c.lineCount];
        std::string answer = "bestmove " + first.pv[0];
        if (first.pv.size() > 1) answer += " ponder " + first.pv[1];
        EXPECT_EQ(seen.back(), answer);
    }
}

TEST_F(AnalysisOptions, MultiPvShowsBothMatesInOneBeforeTheThirdLine) {
    engine.send("setoption name MultiPV value 3");
    const std::vector<ShownLine> shown = shownLines(search(TWO_MATES, "go depth 4"));
    ASSERT_GE(shown.size(), 3u);
    const ShownLine* last = &shown[shown.size() - 3];
    const long long MATE_IN_ONE = 1000000 - 1;
    EXPECT_EQ(last[0].score, MATE_IN_ONE);
    EXPECT_EQ(last[1].score, MATE_IN_ONE);
    EXPECT_LT(last[2].score, 10000);
    EXPECT_EQ((std::set<std::string>{last[0].pv[0], last[1].pv[0]}),
              (std::set<std::string>{"a1a8", "e1e8"}));
}

// A value outside the range is taken as its nearer end, one that is no number as 1.
TEST_F(AnalysisOptions, MultiPvValuesAreBroughtIntoRange) {
    const struct {
        const char* value;
        int lineCount; // 1: the single line, without "multipv"
    } cases[] = {{"0", 1}, {"-3", 1}, {"abc", 1}, {"100000", 20}, {"2", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        engine.send("setoption name MultiPV value 3");
        engine.send(std::string("setoption name MultiPV value ") + c.value);
        const std::vector<ShownLine> shown = shownLines(search(START, "go depth 2"));
        ASSERT_FALSE(shown.empty());
        if (c.lineCount == 1) {
            for (const ShownLine& line : shown) EXPECT_EQ(line.multiPv, 0);
            continue;
        }
        ASSERT_GE(shown.size(), static_cast<size_t>(c.lineCount));
        EXPECT_EQ(shown.back().multiPv, c.lineCount);
        EXPECT_EQ(shown[shown.size() - static_cast<size_t>(c.lineCount)].multiPv, 1);
    }
}

// A line of its own about once a second, never in the first one; the iteration and currmove
// lines go on as they are, also with several lines.
TEST_F(AnalysisOptions, SignsOfLifeComeOnlyAfterTheFirstSecond) {
    const struct {
        const char* go;
        int multiPv;
        bool shown;
    } cases[] = {
        {"go movetime 3000", 1, true},
        {"go movetime 3000", 3, true},
        {"go movetime 200", 1, false},
        {"go movetime 200", 3, false},
    };
    static const std::regex life(
        "info depth \\d+ seldepth \\d+ time (\\d+) nodes (\\d+) nps \\d+ hashfull (\\d+)");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.go) + " MultiPV " + std::to_string(c.multiPv));
        engine.send("setoption name Clear Hash");
        engine.send("setoption name MultiPV value " + std::to_string(c.multiPv));
        const std::vector<std::string> seen = search(MIDDLE_GAME, c.go);
        std::vector<long> times;
        int currentMoves = 0;
        for (const std::string& line : seen) {
            if (startsWith(line, "info currmove ")) ++currentMoves;
            std::smatch match;
            if (!std::regex_match(line, match, life)) continue;
            times.push_back(std::stol(match[1]));
            EXPECT_GT(std::stoll(match[2]), 0);
            const int hashFull = std::stoi(match[3]);
            EXPECT_GT(hashFull, 0) << line;
            EXPECT_LE(hashFull, 1000) << line;
        }
        EXPECT_GT(currentMoves, 0);
        EXPECT_FALSE(shownLines(seen).empty());
        if (!c.shown) {
            EXPECT_TRUE(times.empty());
            continue;
        }
        ASSERT_FALSE(times.empty());
        EXPECT_LE(times.size(), 4u);
        EXPECT_GE(times[0], 1000);
        for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 1000);
    }
}

} // namespace
