// A search with helper threads: the main thread's answer and every thread's position.
#include "search/search_fixture.h"

#include "search/helper_threads.h"

namespace {

TEST_F(SearchTest, HelpersLeaveEveryPositionIntactAndCountTheirNodes) {
    if (MAX_THREADS == 1) GTEST_SKIP() << "this build searches on one thread only";
    const char* setups[] = {
        "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6",
        "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    };
    for (const char* setup : setups) {
        SCOPED_TRACE(setup);
        setUp(setup);
        const std::string before = checkPositionConsistency();
        SearchLimits limits = depthLimit(6);
        limits.threads = 4;
        const auto lines = go(limits);

        EXPECT_EQ(before, "");
        EXPECT_STREQ(checkPositionConsistency(), "");
        EXPECT_EQ(position.stackTop, &position.moveStack[ROOT_SLOT]);
        ASSERT_GE(helperThreadCount(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_STREQ(helperPositionReport(i), "") << "helper " << i;

        // the answer is the main thread's, a legal move, reached at the depth asked
        EXPECT_EQ(iterationDepth, 6);
        EXPECT_NE(legalMove(text(rootMoves[0].line[0])), NO_MOVE);
        EXPECT_GT(searchedNodes(), threadNodes()); // the helpers searched too
        int reports = 0;
        for (const std::string& line : lines)
            if (startsWith(line, "info depth ")) ++reports;
        EXPECT_GE(reports, 6); // one thread's reports, one or more per iteration
    }
}

TEST_F(SearchTest, AStopEndsTheHelpersWithTheMainThread) {
    setUp("startpos");
    SearchLimits limits = infiniteLimit();
    limits.threads = 4;
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        searchState.stopRequested.store(1);
    });
    go(limits); // returns only once every helper has ended
    stopper.join();
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(helperPositionReport(i), "") << "helper " << i;
    EXPECT_STREQ(checkPositionConsistency(), "");
}

} // namespace
