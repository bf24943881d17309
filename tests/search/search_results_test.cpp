// What complete searches find: mates with their distance, draws, the end of the iterations.
#include <algorithm>
#include <map>
#include <set>

#include "search/search_fixture.h"

#include "search/root_moves.h"

namespace {

struct MateCase {
    const char* name;
    const char* setup;
    const char* firstMove;
    ShownScore score;
};

const MateCase mateCases[] = {
    {"mate in one", "fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8", {true, 1}},
    {"mate in two",
     "fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1",
     "d5f6",
     {true, 2}},
    {"mate in three",
     "fen r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1",
     "f8c5",
     {true, 3}},
    {"mated in one", "fen k7/2K5/8/8/8/8/8/1R6 b - - 0 1", "a8a7", {true, -1}},
};

TEST_F(SearchTest, MatesAreFoundWithTheirDistanceAndEndTheSearch) {
    for (const MateCase& mate : mateCases) {
        SCOPED_TRACE(mate.name);
        setUp(mate.setup);
        go(depthLimit(10));
        ASSERT_GT(search->rootMoveCount, 0);
        EXPECT_EQ(text(search->rootMoves[0].line[0]), mate.firstMove);
        EXPECT_EQ(shownScore(search->rootMoves[0].score), mate.score);
        // a mate score ends the search after its iteration, before the depth limit
        EXPECT_LT(search->iterationDepth, 10);
        // the answer the reader would give to "stop" is the same move, and so is the final one
        EXPECT_EQ(text(publishedAnswer(shared).best), mate.firstMove);
        EXPECT_EQ(text(searchAnswer(*search).best), mate.firstMove);
    }
}

struct DrawCase {
    const char* name;
    const char* setup;
    const char* move; // a root move that reaches the draw
};

// The side to move is far ahead in material in each, so 0 can only come from the draw.
const DrawCase drawCases[] = {
    {"repetition of a recorded position",
     "fen rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves g1f3 g8f6 f3g1 f6g8 g1f3 "
     "g8f6",
     "f3g1"},
    {"recognised wrong-bishop ending", "fen 8/1k6/8/P7/8/8/8/2B1K3 w - - 0 1", "c1d2"},
    {"stalemate", "fen 7K/8/8/8/8/3Q4/8/k7 w - - 0 1", "d3c2"},
};

TEST_F(SearchTest, MovesReachingADrawScoreZero) {
    for (const DrawCase& draw : drawCases) {
        SCOPED_TRACE(draw.name);
        setUp(draw.setup);
        ASSERT_GE(materialBalance(search->pos), 768);
        go(depthLimit(3)); // every root move of the first three iterations has an exact score
        const RootMove* entry = rootEntry(draw.move);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->score, 0);
    }
}

TEST_F(SearchTest, RootWithoutLegalMovesReportsNoMove) {
    const char* setups[] = {"fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",  // stalemate
                            "fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"}; // checkmate
    for (const char* setup : setups) {
        SCOPED_TRACE(setup);
        setUp(setup);
        go(minuteClock());
        EXPECT_EQ(search->rootMoveCount, 0);
        // a timed search with no move alive ends by iteration 3
        EXPECT_LE(search->iterationDepth, 3);
        // the final report: a score of 0 and no line
        const IterationReport report = iterationReport(*search, ScoreBound::Exact);
        EXPECT_EQ(report.score, (ShownScore{false, 0}));
        EXPECT_EQ(report.lineLength, 0);
        const SearchAnswer answer = searchAnswer(*search);
        EXPECT_EQ(answer.best, NO_MOVE);
        EXPECT_EQ(answer.ponder, NO_MOVE);
        EXPECT_EQ(publishedAnswer(shared).best, NO_MOVE);
    }
}

TEST_F(SearchTest, TheSixtySecondIterationIsTheLast) {
    // every white move reaches a recognised draw, so each iteration costs a few nodes
    setUp("fen 8/1k6/8/P7/8/8/8/2B1K3 w - - 0 1");
    const auto iterations = go(infiniteLimit()).iterations();
    EXPECT_EQ(search->iterationDepth, 62); // the final report shows the last iteration run
    int deepest = 0;
    for (const IterationReport& report : iterations) deepest = std::max(deepest, report.depth);
    EXPECT_EQ(deepest, 62);
}

TEST_F(SearchTest, SingleLegalMoveEndsATimedSearchEarly) {
    struct Case {
        const char* name;
        SearchLimits limits;
        int lastIteration;
    };
    const Case cases[] = {{"one minute on the clock", minuteClock(), 3},
                          {"depth 6", depthLimit(6), 6},
                          {"infinite", infiniteLimit(), 62}};
    for (const Case& run : cases) {
        SCOPED_TRACE(run.name);
        setUp("fen k7/8/8/8/8/8/1r6/K7 w - - 0 1"); // only Kxb2
        go(run.limits);
        ASSERT_EQ(search->rootMoveCount, 1);
        EXPECT_EQ(text(search->rootMoves[0].line[0]), "a1b2");
        EXPECT_EQ(search->iterationDepth, run.lastIteration);
    }
}

TEST_F(SearchTest, AMoveLostByForceIsNotSearchedAgain) {
    // after 1.f3 e5, 2.g4 allows Qh4 mate; the search sees it at depth 2
    setUp("startpos moves f2f3 e7e5");
    const auto& log = go(depthLimit(5));

    // each root move announced is credited to the iteration reported last before it
    std::map<std::string, std::set<int>> announcedAt;
    int depth = 0;
    for (const ReportLog::Record& record : log.records) {
        if (const auto* report = std::get_if<IterationReport>(&record))
            depth = report->depth;
        else if (const auto* move = std::get_if<CurrentMoveReport>(&record))
            announcedAt[text(move->move)].insert(depth);
    }

    const RootMove* lost = rootEntry("g2g4");
    ASSERT_NE(lost, nullptr); // still in the list
    EXPECT_LT(lost->score, -31000);
    EXPECT_EQ(announcedAt["g2g4"], (std::set<int>{1, 2}));
    EXPECT_EQ(announcedAt["e2e4"], (std::set<int>{1, 2, 3, 4, 5}));
}

TEST_F(SearchTest, TheReaderSeesTheAnswerOfTheLastResult) {
    // from iteration 4 on only the results themselves can change the answer
    const char* setups[] = {
        "startpos", "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"};
#ifdef MORVEK_SLOW_CHECKS
    // The answer is the point here: checking the position after each move of the second
    // search's 300000 nodes would take half a minute.
    search->pos.slowChecks = false;
#endif
    for (const char* setup : setups) {
        SCOPED_TRACE(setup);
        setUp(setup);
        go(depthLimit(5));
        const Move* line = search->rootMoves[0].line;
        EXPECT_EQ(text(publishedAnswer(shared).best), text(line[0]));
        // the ponder move is published beside it, in the word's high half
        const uint64_t published = shared.publishedBestMove.load();
        EXPECT_EQ(text(static_cast<Move>(published >> 32)), text(line[1]));
    }
}

TEST_F(SearchTest, MaterialNoGameReachesIsNotReadAsAMate) {
    // Fifteen white queens: Black to move sees no mate at depth 1 (the quiescence search finds
    // none), so only a score that wrapped round its 16 bits could read as one.
    setUp("fen 6bk/6pp/8/8/QQQQQQQ1/QQQQQQQQ/8/K7 b - - 0 1");
    const auto iterations = go(depthLimit(1)).iterations();
    ASSERT_FALSE(iterations.empty());
    for (const IterationReport& report : iterations)
        EXPECT_FALSE(report.score.mate) << "score " << report.score.value;
    EXPECT_LT(search->rootMoves[0].score, -20000); // and Black is lost by far
    EXPECT_GE(search->rootMoves[0].score, -30000);
}

} // namespace
