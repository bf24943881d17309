// Two searches at the same time, each on its own objects, disturb each other in nothing: each
// counts exactly the nodes and finds exactly the result it does alone.
#include <memory>
#include <thread>

#include "search/search_fixture.h"

namespace {

// Middlegames of the bench; depth 6 takes about a second each in a sanitizer build.
const char* const SETUPS[2] = {
    "startpos moves d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7 e2e3 e8g8 g1f3 b8d7",
    "fen r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 0 1",
};
constexpr int DEPTH = 6;

struct Outcome {
    bool ended = false; // set up, and ended by itself within the deadline
    int64_t threadNodes = 0;
    int64_t searchedNodes = 0;
    int depth = 0;
    Move best = NO_MOVE;
    int32_t score = 0;
    std::string positionReport;
};

// Everything one search works on, none of it shared with another search.
struct OwnSearch {
    TransTable table;
    SearchShared shared{table};
    std::unique_ptr<Search> search = std::make_unique<Search>(shared);
};

// A fixed-depth search of the position on one thread, on objects of its own.
Outcome searchOnItsOwn(const char* setup) {
    auto own = std::make_unique<OwnSearch>();
    own->table.resize(1);
    Search& s = *own->search;
    Outcome outcome;
    if (!setUpPosition(s.pos, setup)) return outcome;
    outcome.ended = searchWithinDeadline(s, nullptr, depthLimit(DEPTH));
    outcome.threadNodes = s.threadNodes();
    outcome.searchedNodes = s.searchedNodes();
    outcome.depth = s.iterationDepth;
    outcome.best = searchAnswer(s).best;
    outcome.score = s.rootMoves[0].score;
    outcome.positionReport = checkPositionConsistency(s.pos);
    return outcome;
}

TEST(IndependentSearches, TwoAtOnceCountAndFindWhatEachDoesAlone) {
    initBoardTables();
    Outcome alone[2];
    for (int i = 0; i < 2; ++i) alone[i] = searchOnItsOwn(SETUPS[i]);

    Outcome together[2];
    std::thread first([&] { together[0] = searchOnItsOwn(SETUPS[0]); });
    std::thread second([&] { together[1] = searchOnItsOwn(SETUPS[1]); });
    first.join();
    second.join();

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(SETUPS[i]);
        ASSERT_TRUE(alone[i].ended);
        ASSERT_TRUE(together[i].ended);
        EXPECT_EQ(alone[i].depth, DEPTH);
        EXPECT_GT(alone[i].threadNodes, 0);
        EXPECT_EQ(alone[i].searchedNodes, alone[i].threadNodes); // no helper
        EXPECT_NE(alone[i].best, NO_MOVE);
        EXPECT_EQ(together[i].threadNodes, alone[i].threadNodes);
        EXPECT_EQ(together[i].searchedNodes, alone[i].searchedNodes);
        EXPECT_EQ(together[i].depth, alone[i].depth);
        EXPECT_EQ(text(together[i].best), text(alone[i].best));
        EXPECT_EQ(together[i].score, alone[i].score);
        EXPECT_EQ(together[i].positionReport, "");
    }
    // two positions that search differently, so that a mix-up would show
    EXPECT_NE(alone[0].threadNodes, alone[1].threadNodes);
}

} // namespace
