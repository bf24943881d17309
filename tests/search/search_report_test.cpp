// The "info" and "bestmove" lines.
#include <regex>

#include "search/search_fixture.h"

#include "search/node_search.h"
#include "support/platform.h"

namespace {

TEST(FormatScore, CentipawnsTruncateAndMatesCountMoves) {
    struct Case {
        int score;
        const char* text;
    };
    const Case cases[] = {
        {31001, "mate 500"}, {31000, "cp 12109"}, {-31000, "cp -12109"}, {-31001, "mate -499"},
        {256, "cp 100"},     {255, "cp 99"},      {-1, "cp 0"},          {-300, "cp -117"},
        {0, "cp 0"},         {31999, "mate 1"},   {31997, "mate 2"},     {-31998, "mate -1"},
        {-31996, "mate -2"},
    };
    for (const Case& c : cases) {
        char out[64];
        formatScore(c.score, out);
        EXPECT_STREQ(out, c.text) << c.score;
    }
}

class ReportTest : public SearchTest {
  protected:
    RootMove shown{};

    void SetUp() override {
        SearchTest::SetUp();
        setUp("startpos");
        rootMoveCount = 0;
        showLine(0, {});
    }
    void TearDown() override {
        reportedRoot = nullptr;
        rootMoveCount = 0;
        SearchTest::TearDown();
    }

    // Makes reportedRoot an entry with this score and line, published as the driver does.
    void showLine(int score, const std::vector<const char*>& moves) {
        shown.score = score;
        for (Move& word : shown.line) word = NO_MOVE;
        size_t i = 0;
        for (const char* move : moves) shown.line[i++] = wordOf(move);
        shown.move = shown.line[0];
        reportedRoot = &shown;
        publishBestMove();
    }

    // A move word with the squares of a coordinate text; the reports use only its squares.
    static Move wordOf(const char* moveText) {
        const Square from = (moveText[1] - '1') * 16 + (moveText[0] - 'a');
        const Square to = (moveText[3] - '1') * 16 + (moveText[2] - 'a');
        return (static_cast<Move>(PAWN) << 14) | (static_cast<Move>(from) << 7) |
               static_cast<Move>(to);
    }

    static void setCounters(int64_t nodes, uint32_t millisecondsAgo) {
        nodeCount.high = static_cast<int>(nodes / 1024);
        nodeCount.low = static_cast<int>(nodes % 1024);
        searchState.startTick = tickCount() - millisecondsAgo;
    }
};

TEST_F(ReportTest, InfoLineOfTheExample) {
    iterationDepth = 7;
    selDepth = 12;
    showLine(60, {"e2e4", "e7e5", "g1f3"});
    setCounters(250000, 1500);
    const auto lines = captured([] { reportInfo(0); });
    ASSERT_EQ(lines.size(), 1u);

    std::smatch match;
    ASSERT_TRUE(std::regex_match(
        lines[0], match,
        std::regex("info depth 7 seldepth 12 score cp 23 time (\\d+) nodes 250000 nps (\\d+) "
                   "pv e2e4 e7e5 g1f3")))
        << lines[0];
    const long time = std::stol(match[1]);
    ASSERT_GE(time, 1500);
    ASSERT_LT(time, 5000); // a loaded machine may take a while between the two reads
    // at exactly 1500 ms this is the example's 166000; a speed counted in whole thousands
    EXPECT_EQ(std::stol(match[2]), 250000 / time * 1000);
}

TEST_F(ReportTest, BoundsAndLinesShapeTheInfoLine) {
    struct Case {
        int kind;
        std::vector<const char*> line;
        const char* ending; // what follows "score "
    };
    const Case cases[] = {
        {1, {"e2e4"}, "cp 0 lowerbound time \\d+ nodes 0 nps \\d+ pv e2e4"},
        {-1, {"e2e4", "e7e5"}, "cp 0 upperbound time \\d+ nodes 0 nps \\d+ pv e2e4 e7e5"},
        {0, {}, "cp 0 time \\d+ nodes 0 nps \\d+"},
    };
    iterationDepth = 3;
    selDepth = 5;
    for (const Case& c : cases) {
        showLine(0, c.line);
        setCounters(0, 0);
        const auto lines = captured([&] { reportInfo(c.kind); });
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(std::regex_match(
            lines[0], std::regex(std::string("info depth 3 seldepth 5 score ") + c.ending)))
            << lines[0];
    }
}

TEST_F(ReportTest, FinalReportOffersThePonderMove) {
    struct Case {
        std::vector<const char*> line;
        const char* bestMoveLine;
    };
    const Case cases[] = {
        {{"e2e4", "e7e5", "g1f3"}, "bestmove e2e4 ponder e7e5"},
        {{"d2d4"}, "bestmove d2d4"},
        {{}, "bestmove 0000"},
    };
    for (const Case& c : cases) {
        showLine(20, c.line);
        const auto lines = captured([] { reportBestMove(0); });
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(startsWith(lines[0], "info depth "));
        EXPECT_EQ(lines[1], c.bestMoveLine);
    }
}

TEST_F(ReportTest, ShortReportSendsThePublishedMoveAlone) {
    showLine(20, {"e2e4", "e7e5", "g1f3"});
    // the driver rewriting the entry after publishing must not reach the short report
    shown.line[0] = wordOf("d2d4");
    const auto lines = captured([] { reportBestMove(1); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "bestmove e2e4");
}

TEST_F(ReportTest, EmptyLineFallsBackToTheFirstRootMove) {
    setUp("startpos");
    go(depthLimit(1));
    ASSERT_GT(rootMoveCount, 1);
    const std::string first = text(rootMoves[0].move);
    for (Move& word : rootMoves[0].line) word = NO_MOVE; // as before any root search ended
    reportedRoot = &rootMoves[0];
    publishBestMove();

    EXPECT_EQ(captured([] { reportBestMove(1); }), std::vector<std::string>{"bestmove " + first});
    const auto lines = captured([] { reportBestMove(0); });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "bestmove " + first);
}

} // namespace
