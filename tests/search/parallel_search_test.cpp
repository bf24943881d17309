// A search with helper threads: the main thread's answer, every thread's position and count,
// and the pool the helpers run in.
#include <set>

#include "search/search_fixture.h"

#include "search/helper_threads.h"

namespace {

// Depth 5 is the first whose root children (remaining depth 4) mark and defer busy moves.
constexpr int PARALLEL_DEPTH = 5;
constexpr int PARALLEL_THREADS = 4;
// Searches of a position before its helpers are taken not to have run at all.
constexpr int HELPER_RETRIES = 50;

TEST_F(SearchTest, HelpersLeaveEveryPositionIntactAndCountTheirNodes) {
    struct Case {
        const char* setup;
        bool checkEveryMove; // else only the positions at the end are checked
    };
    const Case cases[] = {
        {"startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", true},
        {"fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", true},
        // castling, en passant and promotions, but hundreds of thousands of nodes a thread:
        // checking each move would take minutes
        {"fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        setUp(c.setup);
#ifdef MORVEK_SLOW_CHECKS
        search->pos.slowChecks = c.checkEveryMove;
#endif
        const std::string before = checkPositionConsistency(search->pos);
        SearchLimits limits = depthLimit(PARALLEL_DEPTH);
        limits.threads = PARALLEL_THREADS;
        // A fast build on a slow or busy machine can end the search before a helper has been
        // given the processor: then it is searched again, on an empty table, until they have.
        auto iterations = go(limits).iterations();
        for (int again = 0; again < HELPER_RETRIES && shared.helperNodes.load() == 0; ++again) {
            table.clear();
            iterations = go(limits).iterations();
        }

        EXPECT_EQ(before, "");
        EXPECT_EQ(checkPositionConsistency(search->pos), "");
        EXPECT_EQ(search->pos.stackTop, &search->pos.moveStack[ROOT_SLOT]);
        ASSERT_GE(helpers.threadCount(), PARALLEL_THREADS - 1);
        for (int i = 0; i < PARALLEL_THREADS - 1; ++i)
            EXPECT_EQ(helpers.positionReport(i), "") << "helper " << i;

        // the answer is the main thread's, a legal move, reached at the depth asked
        EXPECT_EQ(search->iterationDepth, PARALLEL_DEPTH);
        EXPECT_NE(legalMove(text(search->rootMoves[0].line[0])), NO_MOVE);
        EXPECT_GT(shared.helperNodes.load(), 0); // the helpers searched too
        // the main thread's reports alone, in its order of iterations (it skips those a helper
        // has completed first), each with the count of every thread so far
        ASSERT_FALSE(iterations.empty());
        EXPECT_EQ(iterations.front().depth, 1);
        for (size_t i = 1; i < iterations.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GE(iterations[i].depth, iterations[i - 1].depth);
            EXPECT_LE(iterations[i].depth, PARALLEL_DEPTH);
            EXPECT_GE(iterations[i].nodes, iterations[i - 1].nodes);
        }
    }
}

std::atomic<bool> searchStarted{false};

TEST_F(SearchTest, AStopEndsTheHelpersWithTheMainThread) {
    setUp("startpos");
    SearchLimits limits = infiniteLimit();
    limits.threads = PARALLEL_THREADS;
    searchStarted = false;
    std::thread stopper([this] {
        // Stops once the search can see it and a helper has searched a while (the helpers'
        // count grows in steps of 4096 nodes), or after a minute without.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!searchStarted.load() || shared.helperNodes.load() == 0) {
            if (std::chrono::steady_clock::now() > giveUp) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shared.stopRequested.store(1);
    });
    go(limits, [] { searchStarted = true; }); // returns only once every helper has ended
    stopper.join();
    EXPECT_GT(shared.helperNodes.load(), 0);
    ASSERT_GE(helpers.threadCount(), PARALLEL_THREADS - 1);
    for (int i = 0; i < PARALLEL_THREADS - 1; ++i)
        EXPECT_EQ(helpers.positionReport(i), "") << "helper " << i;
    EXPECT_EQ(checkPositionConsistency(search->pos), "");
    EXPECT_NE(publishedAnswer(shared).best, NO_MOVE);
}

// What each helper of the pool saw, written by the helper on its own thread.
struct HelperView {
    Search* search;
    uint32_t checkKey;
    bool isHelper;
};
HelperView helperViews[3];

void noteHelper(Search& s, int index) {
    helperViews[index] = {&s, s.pos.keys.checkKey, s.isHelper};
}

// Leaves a count the pool adds up, and breaks the position of two helpers in two ways.
void breakHelpers(Search& s, int index) {
    noteHelper(s, index);
    s.nodeCount = NodeCount{index + 1, 0};
    if (index == 1) ++s.pos.stackTop;
    if (index == 2) s.pos.pieceCount[WHITE][PAWN] += 1;
}

TEST(HelperPoolTest, EachHelperSearchesACopyOfTheRootAndIsChecked) {
    initBoardTables();
    TransTable table;
    auto shared = std::make_unique<SearchShared>(table);
    HelperPool pool(*shared);
    Position root;
    ASSERT_TRUE(setUpPosition(root, "startpos moves e2e4 e7e5"));

    ASSERT_EQ(pool.start(3, root, breakHelpers), 3);
    pool.wait();
    EXPECT_EQ(pool.threadCount(), 3);
    std::set<Search*> searches;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        searches.insert(helperViews[i].search);
        EXPECT_EQ(helperViews[i].checkKey, root.keys.checkKey);
        EXPECT_TRUE(helperViews[i].isHelper);
    }
    EXPECT_EQ(searches.size(), 3u); // a Search object of its own each
    // the counts below 4096 that the helpers have not yet added
    EXPECT_EQ(shared->helperNodes.load(), 1 + 2 + 3);
    EXPECT_EQ(pool.positionReport(0), "");
    EXPECT_EQ(pool.positionReport(1), "the move stack is not back at the root");
    EXPECT_NE(pool.positionReport(2), "");

    // the next search starts from fresh copies, with the same threads and objects
    ASSERT_EQ(pool.start(3, root, noteHelper), 3);
    pool.wait();
    EXPECT_EQ(pool.threadCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pool.positionReport(i), "");
        EXPECT_EQ(searches.count(helperViews[i].search), 1u);
    }
    EXPECT_EQ(root.pieceCount[WHITE][PAWN], 8); // the helpers' copies were theirs alone
}

} // namespace
