// The pick among the best lines below full strength: the rule itself, and the search that
// answers with it.
#include "search/root_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "search/search_fixture.h"

namespace {

std::vector<RootMove> linesScored(const std::vector<int>& scores) {
    std::vector<RootMove> lines(scores.size());
    for (size_t i = 0; i < scores.size(); ++i) lines[i].score = scores[i];
    return lines;
}

// A draw whose top 53 bits are the fraction of the range.
uint64_t drawAt(double fraction) {
    return static_cast<uint64_t>(fraction * 0x1p53) << 11;
}

constexpr uint64_t LAST_DRAW = ~uint64_t{0};
constexpr int MATE_IN_ONE = MATE_SCORE - 1;
constexpr int MATE_IN_TWO = MATE_SCORE - 3;

struct ChoiceCase {
    const char* name;
    std::vector<int> scores;
    RootChoice choice;
    int expected;
};

const ChoiceCase choiceCases[] = {
    {"no spread plays the best", {0, -10, -20, -30}, {4, 0, LAST_DRAW, 0}, 0},
    {"one line plays the best", {0, 0, 0, 0}, {1, 100, LAST_DRAW, 0}, 0},
    {"the lowest draw takes the best", {0, 0, 0, 0}, {4, 100, 0, 0}, 0},
    {"the highest draw takes the last line", {0, 0, 0, 0}, {4, 100, LAST_DRAW, 0}, 3},
    {"only the first lines count", {0, 0, 0, 0, 0, 0}, {4, 100, LAST_DRAW, 0}, 3},
    {"equal lines share the range", {0, 0, 0, 0}, {4, 100, drawAt(0.30), 0}, 1},
    {"a mate against is never picked", {0, -MATE_IN_TWO}, {4, 2000, LAST_DRAW, 0}, 0},
    {"a mate in one is kept", {MATE_IN_ONE, 0, 0, 0}, {4, 100000, LAST_DRAW, 1}, 0},
    {"a mate in one may be missed below the rule", {MATE_IN_ONE, 0}, {4, 100000, LAST_DRAW, 0}, 1},
    {"a mate in two is no mate in one", {MATE_IN_TWO, 0}, {4, 100000, LAST_DRAW, 1}, 1},
};

class ChooseLineCase : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseLineCase, PicksTheExpectedLine) {
    const ChoiceCase& c = GetParam();
    const std::vector<RootMove> lines = linesScored(c.scores);
    EXPECT_EQ(chooseLine(lines.data(), static_cast<int>(lines.size()), c.choice), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChooseLineCase, testing::ValuesIn(choiceCases),
                         [](const testing::TestParamInfo<ChoiceCase>& param) {
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Over evenly spread draws each line is picked in proportion to e^(-(best - score) / spread).
TEST(ChooseLine, WeighsTheLinesByHowFarTheyFallBelowTheBest) {
    const int spread = 100;
    const std::vector<int> scores = {50, 50 - spread, 50 - 2 * spread, 50 - 2 * spread};
    const std::vector<RootMove> lines = linesScored(scores);
    constexpr int DRAWS = 100000;
    int picked[4] = {};
    for (int k = 0; k < DRAWS; ++k) {
        const RootChoice choice{4, spread, drawAt((k + 0.5) / DRAWS), 0};
        ++picked[chooseLine(lines.data(), 4, choice)];
    }
    const double total = 1 + std::exp(-1.0) + 2 * std::exp(-2.0);
    const double expected[] = {1 / total, std::exp(-1.0) / total, std::exp(-2.0) / total,
                               std::exp(-2.0) / total};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(picked[i] / double{DRAWS}, expected[i], 0.001) << "line " << i + 1;
}

class RootChoiceSearch : public SearchTest {
  protected:
    SearchLimits limited(int64_t nodes, int spread, uint64_t draw, int keepMateInOne) {
        SearchLimits limits = depthLimit(0);
        limits.nodeLimit = nodes;
        limits.multiPv = 4;
        limits.choice = RootChoice{4, spread, draw, keepMateInOne};
        return limits;
    }
};

// The picked move is played, shown as line 1 of the final lines and published for a "stop";
// it is one of the lines the search sent complete, and different draws pick different moves.
TEST_F(RootChoiceSearch, TheAnswerIsThePickedLine) {
    std::set<Move> answers;
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE("draw " + std::to_string(k));
        setUp("startpos moves e2e4 e7e5");
        table.clear();
        const std::vector<IterationReport> sent =
            go(limited(20000, 2000, drawAt((k + 0.5) / 16), 0)).iterations();
        ASSERT_FALSE(sent.empty());
        reports.records.clear();
        reportFinalLines(*search);
        const std::vector<IterationReport> final = reports.iterations();
        ASSERT_EQ(final.size(), 4u);
        const Move best = searchAnswer(*search).best;
        EXPECT_EQ(final[0].line[0], best);
        EXPECT_EQ(final[0].multiPv, 1);
        EXPECT_EQ(publishedAnswer(shared).best, best);
        bool sentComplete = false;
        for (const IterationReport& report : sent)
            sentComplete = sentComplete || (report.lineLength > 0 && report.line[0] == best);
        EXPECT_TRUE(sentComplete);
        answers.insert(best);
    }
    EXPECT_GT(answers.size(), 1u);
}

// A node budget far too small for one iteration still waits for the iteration it names, so
// that the answer comes from whole lines.
TEST_F(RootChoiceSearch, ANodeBudgetWaitsForItsIteration) {
    for (int depth = 1; depth <= 3; ++depth) {
        SCOPED_TRACE("from depth " + std::to_string(depth));
        setUp("startpos moves e2e4 e7e5");
        table.clear();
        SearchLimits limits = limited(1, 100, 0, 0);
        limits.nodeLimitFromDepth = depth;
        const std::vector<IterationReport> sent = go(limits).iterations();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().depth, depth);
    }
}

// At the mate-in-one level a mate in one is played whatever the draw, even with a spread that
// makes every other line nearly as likely.
TEST_F(RootChoiceSearch, AMateInOneIsNeverPassedUp) {
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE("draw " + std::to_string(k));
        // Qg7 is mate, guarded by the f6 pawn
        setUp("fen 6k1/5p1p/5PpQ/8/8/8/6PP/6K1 w - - 0 1");
        table.clear();
        SearchLimits limits = limited(1, 100000, drawAt((k + 0.5) / 8), 1);
        limits.nodeLimitFromDepth = 2;
        go(limits);
        EXPECT_EQ(text(searchAnswer(*search).best), "h6g7");
        EXPECT_EQ(publishedAnswer(shared).best, searchAnswer(*search).best);
    }
}

} // namespace
