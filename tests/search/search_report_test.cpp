// The reports: scores as shown, the iteration report, the answer and its publication.
#include "search/search_fixture.h"

#include "search/root_moves.h"
#include "support/platform.h"

namespace {

// A plain score is scaled by 100/256 and cut toward zero, so 255 gives 99 and -300 gives -117, not
// -118. From 31001 up, either sign, it is a mate: the distance to 32000 is in half moves, and the
// winning side's is rounded up. So 31997 is 3 away and shows mate 2, while -31996 is 4 away and
// shows mate -2. The pairs around 31000 and 31001 pin the border between the two forms.
TEST(ShownScoreTest, CentipawnsTruncateAndMatesCountMoves) {
    struct Case {
        int score;
        ShownScore shown;
    };
    const Case cases[] = {
        {31001, {true, 500}},   {31000, {false, 12109}}, {-31000, {false, -12109}},
        {-31001, {true, -499}}, {256, {false, 100}},     {255, {false, 99}},
        {-1, {false, 0}},       {-300, {false, -117}},   {0, {false, 0}},
        {31999, {true, 1}},     {31997, {true, 2}},      {-31998, {true, -1}},
        {-31996, {true, -2}},
    };
    for (const Case& c : cases) EXPECT_EQ(shownScore(c.score), c.shown) << c.score;
}

class ReportTest : public SearchTest {
  protected:
    // search->reportedRoot points at this entry, so a test can change it after publishing and see
    // which functions read it again.
    RootMove shown{};

    void SetUp() override {
        SearchTest::SetUp();
        setUp("startpos");
        // With no root moves, an empty line has nothing to fall back on, and the answer is then
        // NO_MOVE.
        search->rootMoveCount = 0;
        showLine(0, {});
    }

    // Makes reportedRoot an entry with this score and line, published as the driver does.
    void showLine(int score, const std::vector<std::string>& moves) {
        shown.score = score;
        // The whole line is cleared first, or the tail of a longer line from an earlier case would
        // follow the new moves.
        for (Move& word : shown.line) word = NO_MOVE;
        size_t i = 0;
        for (const std::string& move : moves) shown.line[i++] = wordOf(move);
        // An empty line leaves NO_MOVE here too.
        shown.move = shown.line[0];
        search->reportedRoot = &shown;
        publishBestMove(*search);
    }

    // A move word with the squares of a coordinate text; the reports use only its squares.
    static Move wordOf(const std::string& moveText) {
        // Squares count 16 to a rank: e2 is 1 * 16 + 4 = 20 and e4 is 3 * 16 + 4 = 52. The text
        // needs at least four characters, and a promotion letter would be ignored.
        const Square from = (moveText[1] - '1') * 16 + (moveText[0] - 'a');
        const Square to = (moveText[3] - '1') * 16 + (moveText[2] - 'a');
        return (static_cast<Move>(PAWN) << 14) | (static_cast<Move>(from) << 7) |
               static_cast<Move>(to);
    }

    void setCounters(int64_t nodes, uint32_t millisecondsAgo) {
        // The count is split into units of 1024 and a rest below that: 250000 becomes high 244 and
        // low 144.
        search->nodeCount.high = static_cast<int>(nodes / 1024);
        search->nodeCount.low = static_cast<int>(nodes % 1024);
        shared.startTick = tickCount() - millisecondsAgo;
    }
};

TEST_F(ReportTest, IterationReportOfTheExample) {
    search->iterationDepth = 7;
    search->selDepth = 12;
    showLine(60, {"e2e4", "e7e5", "g1f3"});
    setCounters(250000, 1500);
    const IterationReport report = iterationReport(*search, ScoreBound::Exact);

    EXPECT_EQ(report.depth, 7);
    EXPECT_EQ(report.selDepth, 12);
    // 60 * 100 / 256 is 23.4, cut to 23.
    EXPECT_EQ(report.score, (ShownScore{false, 23}));
    EXPECT_EQ(report.bound, ScoreBound::Exact);
    EXPECT_EQ(report.nodes, 250000);
    EXPECT_GE(report.timeMs, 1500u);
    EXPECT_LT(report.timeMs, 5000u); // a loaded machine may take a while between the two reads
    EXPECT_EQ(lineOf(report), (std::vector<std::string>{"e2e4", "e7e5", "g1f3"}));

    // the nodes are those of every thread
    shared.helperNodes.store(4096);
    EXPECT_EQ(iterationReport(*search, ScoreBound::Exact).nodes, 250000 + 4096);
}

TEST_F(ReportTest, BoundsAndLinesShapeTheReport) {
    struct Case {
        ScoreBound bound;
        int lineMoves; // moves in the reported entry's line
        int shownMoves;
    };
    const Case cases[] = {
        {ScoreBound::Lower, 1, 1},
        {ScoreBound::Upper, 2, 2},
        {ScoreBound::Exact, 0, 0},
        {ScoreBound::Exact, LINE_LENGTH, SHOWN_LINE_MOVES}, // a full line is cut
    };
    // Both knights are home again after four moves, so the cycle can fill a line of any length.
    const char* knightDance[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    search->iterationDepth = 3;
    search->selDepth = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineMoves);
        std::vector<std::string> line;
        for (int i = 0; i < c.lineMoves; ++i) line.push_back(knightDance[i % 4]);
        showLine(0, line);
        setCounters(0, 0);
        const IterationReport report = iterationReport(*search, c.bound);
        EXPECT_EQ(report.depth, 3);
        EXPECT_EQ(report.selDepth, 5);
        EXPECT_EQ(report.score, (ShownScore{false, 0}));
        EXPECT_EQ(report.bound, c.bound);
        EXPECT_EQ(report.nodes, 0);
        // Shortens only the full line; in the other cases both counts are equal.
        line.resize(static_cast<size_t>(c.shownMoves));
        EXPECT_EQ(lineOf(report), line);
    }
}

TEST_F(ReportTest, TheAnswerOffersThePonderMove) {
    struct Case {
        std::vector<std::string> line;
        Move best;
        Move ponder;
    };
    const Case cases[] = {
        {{"e2e4", "e7e5", "g1f3"}, wordOf("e2e4"), wordOf("e7e5")},
        {{"d2d4"}, wordOf("d2d4"), NO_MOVE},
        {{}, NO_MOVE, NO_MOVE}, // no line and no root move
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.size());
        showLine(20, c.line);
        const SearchAnswer answer = searchAnswer(*search);
        EXPECT_EQ(answer.best, c.best);
        EXPECT_EQ(answer.ponder, c.ponder);
    }
}

// Publishing stores the best move by value and no ponder move, though the line has a reply that
// searchAnswer would offer.
TEST_F(ReportTest, ThePublishedAnswerIsTheMoveAlone) {
    showLine(20, {"e2e4", "e7e5", "g1f3"});
    // the driver rewriting the entry after publishing must not reach the reader's answer
    shown.line[0] = wordOf("d2d4");
    const SearchAnswer answer = publishedAnswer(shared);
    EXPECT_EQ(answer.best, wordOf("e2e4"));
    EXPECT_EQ(answer.ponder, NO_MOVE);
}

TEST_F(ReportTest, OnlyTheMainThreadReportsAndPublishes) {
    search->iterationDepth = 4;
    showLine(20, {"e2e4"});
    // showLine has already published e2e4, so finding d2d4 below proves that reportIteration
    // publishes again, and takes the line's first move rather than the entry's move field, which
    // is still e2e4.
    shown.line[0] = wordOf("d2d4");
    reportIteration(*search, ScoreBound::Lower);
    const auto iterations = reports.iterations();
    ASSERT_EQ(iterations.size(), 1u);
    EXPECT_EQ(iterations[0].depth, 4);
    EXPECT_EQ(iterations[0].bound, ScoreBound::Lower);
    EXPECT_EQ(lineOf(iterations[0]), std::vector<std::string>{"d2d4"});
    EXPECT_EQ(publishedAnswer(shared).best, wordOf("d2d4"));

    search->isHelper = true;
    shown.line[0] = wordOf("c2c4");
    reportIteration(*search, ScoreBound::Exact);
    // Still the one record and d2d4 from before: a helper's call neither reports nor publishes.
    EXPECT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(publishedAnswer(shared).best, wordOf("d2d4"));

    // without a sink the main thread still publishes
    search->isHelper = false;
    // The line still starts with c2c4 from the helper's turn, so this call has a new move to
    // publish.
    search->sink = nullptr;
    reportIteration(*search, ScoreBound::Exact);
    EXPECT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(publishedAnswer(shared).best, wordOf("c2c4"));
}

TEST_F(ReportTest, EmptyLineFallsBackToTheFirstRootMove) {
    setUp("startpos");
    // A real search fills the root moves that SetUp had emptied.
    go(depthLimit(1));
    ASSERT_GT(search->rootMoveCount, 1);
    // Read before the line is wiped; the entry's own move field stays and is what the answer falls
    // back on.
    const Move first = search->rootMoves[0].move;
    for (Move& word : search->rootMoves[0].line) word = NO_MOVE; // as before any root search ended
    // The search may have left this on another entry, so it is set to the one just emptied.
    search->reportedRoot = &search->rootMoves[0];
    publishBestMove(*search);

    EXPECT_EQ(publishedAnswer(shared).best, first);
    const SearchAnswer answer = searchAnswer(*search);
    EXPECT_EQ(answer.best, first);
    EXPECT_EQ(answer.ponder, NO_MOVE);
}

} // namespace
