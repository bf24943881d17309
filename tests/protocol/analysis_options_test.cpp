// The options analysis GUIs use, through the real binary: Clear Hash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/engine_process.h"
#include "protocol/uci_lines.h"

namespace {

// Generous: sanitizer builds on a loaded machine are slow, and a hang must still fail.
constexpr int REPLY_MS = 30000;

const std::string MIDDLE_GAME =
    "position fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";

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
    const long long fresh = nodesOf(MIDDLE_GAME, "go depth 7");
    ASSERT_GT(fresh, 0);
    // the table of the first search changes the second one's tree
    ASSERT_NE(nodesOf(MIDDLE_GAME, "go depth 7"), fresh);
    engine.send("setoption name Clear Hash");
    EXPECT_EQ(nodesOf(MIDDLE_GAME, "go depth 7"), fresh);
    // an unrelated option keeps the table
    engine.send("setoption name Threads value 1");
    EXPECT_NE(nodesOf(MIDDLE_GAME, "go depth 7"), fresh);
}

} // namespace
