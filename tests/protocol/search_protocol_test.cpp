// "go" through the real binary: one "bestmove" per search however it ends, the limits, and the
// commands answered or deferred while a search runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/engine_process.h"
#include "protocol/uci_lines.h"

namespace {

using Clock = std::chrono::steady_clock;

// Generous: sanitizer builds on a loaded machine are slow, and a hang must still fail.
constexpr int REPLY_MS = 20000;

// Whether the move of a "bestmove" line starts on one of the ranks.
bool fromRankIs(const std::string& bestMoveLine, const std::string& ranks) {
    return bestMoveLine.size() > 10 && ranks.find(bestMoveLine[10]) != std::string::npos;
}

// Every case with one thread and with four: the helpers of a parallel search must change
// nothing of what a GUI sees but the node counts.
class SearchProtocol : public testing::TestWithParam<int> {
  protected:
    EngineProcess engine;
    const int threads = GetParam();

    void SetUp() override {
        engine.send("uci");
        ASSERT_TRUE(engine.waitFor("uciok", REPLY_MS));
        // Always sent: the dialogue may have begun with another thread count.
        engine.send("setoption name Threads value " + std::to_string(threads));
        engine.send("isready");
        ASSERT_TRUE(engine.waitFor("readyok", REPLY_MS));
        engine.send("position startpos");
    }

    std::vector<std::string> linesWithin(int milliseconds) {
        return ::linesWithin(engine, milliseconds);
    }

    // After an answered "go": the engine is idle again and has sent no further bestmove.
    void expectNoSecondBestMove() {
        std::vector<std::string> seen;
        engine.send("isready");
        ASSERT_TRUE(engine.waitFor("readyok", REPLY_MS, &seen));
        EXPECT_EQ(countBestMoves(seen), 0);
    }
};

TEST_P(SearchProtocol, TimedGoAnswersOnceAfterItsFinalInfo) {
    std::vector<std::string> seen;
    engine.send("go wtime 4000 btime 4000");
    ASSERT_TRUE(engine.waitFor("bestmove", REPLY_MS, &seen));
    EXPECT_EQ(countBestMoves(seen), 1);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2].rfind("info depth ", 0), 0u);
    EXPECT_TRUE(std::regex_match(seen.back(), std::regex("bestmove [a-h][1-8][a-h][1-8]( ponder "
                                                         "[a-h][1-8][a-h][1-8])?")))
        << seen.back();
    expectNoSecondBestMove();
}

TEST_P(SearchProtocol, StopEndsAnInfiniteSearchWithOneAnswerAtOnce) {
    engine.send("go infinite");
    EXPECT_EQ(countBestMoves(linesWithin(500)), 0);
    const auto stopped = Clock::now();
    engine.send("stop");
    std::vector<std::string> seen;
    const auto answer = engine.waitFor("bestmove", REPLY_MS, &seen);
    ASSERT_TRUE(answer);
    EXPECT_LT(millisecondsSince(stopped), 5000);
    EXPECT_TRUE(std::regex_match(*answer, std::regex("bestmove [a-h][1-8][a-h][1-8]"))) << *answer;
    expectNoSecondBestMove();
}

// The GUI may send the next line before the search has started: it waits for the "go" to be
// taken and is then answered as during the search.
TEST_P(SearchProtocol, ALineRightAfterGoIsAnsweredAsDuringTheSearch) {
    const struct {
        const char* go;
        const char* next;
        const char* reply;
    } cases[] = {
        {"go infinite", "stop", "bestmove"},
        {"go ponder wtime 60000 btime 60000", "stop", "bestmove"},
        {"go infinite", "isready", "readyok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.go) + " then " + c.next);
        const auto sent = Clock::now();
        engine.send(c.go);
        engine.send(c.next);
        std::vector<std::string> seen;
        ASSERT_TRUE(engine.waitFor(c.reply, REPLY_MS, &seen));
        EXPECT_LT(millisecondsSince(sent), 5000);
        if (std::string(c.next) != "stop") {
            EXPECT_EQ(countBestMoves(seen), 0);
            engine.send("stop");
            ASSERT_TRUE(engine.waitFor("bestmove", REPLY_MS));
        }
        expectNoSecondBestMove();
    }
}

TEST_P(SearchProtocol, PonderhitLetsThePonderSearchAnswerOnceByItsTime) {
    // 10 s on the clock plan 233 ms; the early ponderhit still leaves the search to that time
    struct Case {
        int ponderMs;
        int earliestAnswerMs;
    };
    for (const Case c : {Case{600, 600}, Case{20, 150}}) {
        SCOPED_TRACE(c.ponderMs);
        const auto start = Clock::now();
        engine.send("go ponder wtime 10000 btime 10000");
        EXPECT_EQ(countBestMoves(linesWithin(c.ponderMs)), 0);
        engine.send("ponderhit");
        std::vector<std::string> seen;
        ASSERT_TRUE(engine.waitFor("bestmove", REPLY_MS, &seen));
        EXPECT_GE(millisecondsSince(start), c.earliestAnswerMs);
        EXPECT_EQ(countBestMoves(seen), 1);
        expectNoSecondBestMove();
    }
}

TEST_P(SearchProtocol, IsreadyDuringASearchIsAnsweredWhileItGoesOn) {
    engine.send("go infinite");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    engine.send("isready");
    std::vector<std::string> seen;
    ASSERT_TRUE(engine.waitFor("readyok", REPLY_MS, &seen));
    EXPECT_EQ(countBestMoves(seen), 0);
    // still searching: more reports follow, and stop gets the one answer
    EXPECT_EQ(countBestMoves(linesWithin(300)), 0);
    engine.send("stop");
    ASSERT_TRUE(engine.waitFor("bestmove", REPLY_MS));
    expectNoSecondBestMove();
}

TEST_P(SearchProtocol, PositionDuringASearchStopsItAndRunsAfterItsReport) {
    const auto start = Clock::now();
    engine.send("go wtime 300000 btime 300000"); // plans 9.9 s
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    engine.send("position startpos moves e2e4");
    std::vector<std::string> seen;
    const auto first = engine.waitFor("bestmove", REPLY_MS, &seen);
    ASSERT_TRUE(first);
    EXPECT_LT(millisecondsSince(start), 5000);
    EXPECT_TRUE(fromRankIs(*first, "12")) << "a white move from the start position: " << *first;

    engine.send("go depth 2");
    const auto second = engine.waitFor("bestmove", REPLY_MS, &seen);
    ASSERT_TRUE(second);
    EXPECT_TRUE(fromRankIs(*second, "78")) << "a black move after 1.e4: " << *second;
    expectNoSecondBestMove();
}

TEST_P(SearchProtocol, QuitDuringASearchExitsAfterAtMostOneAnswer) {
    for (const char* go : {"go infinite", "go wtime 300000 btime 300000"}) {
        SCOPED_TRACE(go);
        EngineProcess session;
        session.send("uci");
        session.send("isready");
        ASSERT_TRUE(session.waitFor("readyok", REPLY_MS));
        session.send(go);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        session.send("quit");
        std::vector<std::string> seen;
        while (auto line = session.readLine(REPLY_MS)) seen.push_back(*line);
        EXPECT_LE(countBestMoves(seen), 1);
        EXPECT_EQ(session.waitExit(REPLY_MS), 0);
    }
}

TEST_P(SearchProtocol, EndOfInputLetsADepthSearchReportThenExit) {
    engine.send("go depth 6");
    engine.closeInput();
    std::vector<std::string> seen;
    ASSERT_TRUE(engine.waitFor("bestmove", 60000, &seen));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(infoField(seen[seen.size() - 2], "depth"), 6);
    EXPECT_EQ(engine.waitExit(REPLY_MS), 0);
}

TEST_P(SearchProtocol, DepthMovetimeAndNodesLimitTheSearch) {
    struct Case {
        const char* go;
        const char* field; // of the final info line
        long long low, high;
        long earliestMs; // measured from "go" here
    };
    const Case cases[] = {
        {"go depth 3", "depth", 3, 3, 0},
        // the engine counts whole milliseconds, so its 400 may end a little before 400 here
        {"go movetime 400", "time", 400, 5000, 395},
        // the limit counts the main thread's nodes, the report those of every thread
        {"go nodes 5000", "nodes", 5000, threads == 1 ? 5000 : INT64_MAX, 0},
        {"go depth 4 nodes 1000000", "depth", 4, 4, 0}, // whichever comes first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        const auto start = Clock::now();
        engine.send(c.go);
        std::vector<std::string> seen;
        ASSERT_TRUE(engine.waitFor("bestmove", REPLY_MS, &seen));
        EXPECT_GE(millisecondsSince(start), c.earliestMs);
        EXPECT_EQ(countBestMoves(seen), 1);
        ASSERT_GE(seen.size(), 2u);
        const long long value = infoField(seen[seen.size() - 2], c.field);
        EXPECT_GE(value, c.low) << seen[seen.size() - 2];
        EXPECT_LE(value, c.high) << seen[seen.size() - 2];
        expectNoSecondBestMove();
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, SearchProtocol, testing::Values(1, 4),
                         [](const testing::TestParamInfo<int>& param) {
                             return std::to_string(param.param);
                         });

} // namespace
