// UCI_ShowWDL through the real binary: the chances follow the score of every scored line, from
// the model at the root's material, and nothing else of the line changes.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "analysis/win_draw_loss.h"
#include "board/hash_keys.h"
#include "board/position_setup.h"
#include "protocol/engine_process.h"
#include "protocol/uci_lines.h"

namespace {

constexpr int TIMEOUT_MS = 60000; // generous: sanitizer builds on a busy machine

// An info line with a score as the engine writes it without the option.
const std::regex
    PLAIN_LINE("^info depth \\d+ seldepth \\d+( multipv \\d+)? score (cp|mate) -?\\d+"
               "( lowerbound| upperbound)? time \\d+ nodes \\d+ nps \\d+( tbhits \\d+)?"
               "( pv( [a-h][1-8][a-h][1-8][qrbn]?)+)?$");
const std::regex WDL(" score (cp|mate) (-?\\d+) wdl (\\d+) (\\d+) (\\d+)( |$)");

std::vector<std::string> searched(EngineProcess& engine, const std::string& position,
                                  const std::string& go) {
    engine.send("position " + position);
    engine.send(go);
    std::vector<std::string> lines;
    EXPECT_TRUE(engine.waitFor("bestmove", TIMEOUT_MS, &lines)) << position;
    return lines;
}

int materialOf(const std::string& position) {
    initBoardTables();
    Position pos;
    EXPECT_TRUE(setUpPosition(pos, position.c_str())) << position;
    return wdlMaterial(pos);
}

// Every line with a score carries the model's chances right after it; taken out, the line is
// one the engine writes without the option. Returns the number of scored lines.
int checkScoredLines(const std::vector<std::string>& lines, const std::string& position) {
    const int material = materialOf(position);
    int scored = 0;
    for (const std::string& line : lines) {
        if (line.find(" score ") == std::string::npos) {
            EXPECT_EQ(line.find("wdl"), std::string::npos) << line;
            continue;
        }
        ++scored;
        std::smatch match;
        if (!std::regex_search(line, match, WDL)) {
            ADD_FAILURE() << "no wdl after the score: " << line;
            continue;
        }
        const ShownScore score{match[1] == "mate", std::stoi(match[2])};
        const WinDrawLoss wdl{std::stoi(match[3]), std::stoi(match[4]), std::stoi(match[5])};
        EXPECT_EQ(wdl, winDrawLoss(score, material)) << line;
        EXPECT_EQ(wdl.win + wdl.draw + wdl.loss, 1000) << line;
        const std::string plain = std::regex_replace(line, std::regex(" wdl \\d+ \\d+ \\d+"), "");
        EXPECT_TRUE(std::regex_match(plain, PLAIN_LINE)) << line;
    }
    return scored;
}

TEST(ShowWdl, EveryScoredLineHasTheChancesAfterItsScore) {
    EngineProcess engine;
    engine.send("uci");
    ASSERT_TRUE(engine.waitFor("uciok", TIMEOUT_MS));
    engine.send("setoption name UCI_ShowWDL value true");
    const struct {
        std::string position;
        std::string go;
    } cases[] = {
        {"startpos moves e2e4", "go depth 6"},
        // a rook ending: the root's material, not the start's, picks the curves
        {"fen 8/5k2/8/3R4/8/2K5/5r2/8 w - - 0 1", "go depth 6"},
        // mate in one, and the side about to be mated
        {"fen 7k/8/6K1/8/8/8/8/R7 w - - 0 1", "go depth 4"},
        {"fen 7k/8/6K1/8/8/8/8/R7 b - - 0 1", "go depth 4"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = searched(engine, c.position, c.go);
        EXPECT_GT(checkScoredLines(lines, c.position), 0) << c.position;
    }
    const std::vector<std::string> mate = searched(engine, cases[2].position, "go depth 4");
    EXPECT_NE(lastDepthLine(mate).find(" score mate 1 wdl 1000 0 0 "), std::string::npos)
        << lastDepthLine(mate);
    const std::vector<std::string> mated = searched(engine, cases[3].position, "go depth 4");
    EXPECT_NE(lastDepthLine(mated).find(" score mate -1 wdl 0 0 1000 "), std::string::npos)
        << lastDepthLine(mated);

    // several lines: each has its own chances
    engine.send("setoption name MultiPV value 3");
    const std::vector<std::string> multi = searched(engine, "startpos", "go depth 6");
    EXPECT_GE(checkScoredLines(multi, "startpos"), 3);
    // with helper threads the main thread may report fewer depths, but every line at least once
    for (const char* line : {" multipv 1 ", " multipv 2 ", " multipv 3 "}) {
        bool seen = false;
        for (const std::string& text : multi)
            seen = seen || (text.find(line) != std::string::npos &&
                            text.find(" wdl ") != std::string::npos);
        EXPECT_TRUE(seen) << line;
    }
    engine.send("quit");
}

TEST(ShowWdl, IsOffByDefaultAndWhenSetBackToFalse) {
    EngineProcess engine;
    engine.send("uci");
    ASSERT_TRUE(engine.waitFor("uciok", TIMEOUT_MS));
    auto noWdl = [&](const std::string& when) {
        const std::vector<std::string> lines = searched(engine, "startpos", "go depth 6");
        int scored = 0;
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find("wdl"), std::string::npos) << when << ": " << line;
            if (line.find(" score ") == std::string::npos) continue;
            ++scored;
            EXPECT_TRUE(std::regex_match(line, PLAIN_LINE)) << line;
        }
        EXPECT_GT(scored, 0) << when;
    };
    noWdl("by default");
    engine.send("setoption name UCI_ShowWDL value true");
    EXPECT_GT(checkScoredLines(searched(engine, "startpos", "go depth 6"), "startpos"), 0);
    engine.send("setoption name UCI_ShowWDL value false");
    noWdl("set back to false");
    engine.send("quit");
}

} // namespace
