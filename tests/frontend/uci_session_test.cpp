#include "frontend/uci_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "board/hash_keys.h"
#include "frontend/command_handlers.h"
#include "frontend/dispatcher.h"
#include "search/search_report.h"

namespace {

// Runs one command line through the session's dispatcher, as the reader would hand it over.
void run(UciSession& session, const std::string& line) {
    const size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank);
    const std::string argument = blank == std::string::npos ? "" : line.substr(blank + 1);
    std::strcpy(session.commandSlot.commandWord, word.c_str());
    std::strcpy(session.commandSlot.argumentText, argument.c_str());
    session.commandSlot.pending.store(1);
    dispatchCommand(session);
}

struct Conversation {
    const char* options;  // a "setoption" line
    const char* position; // a "position" line
};

// Two conversations whose settings would change each other's node counts if they shared a
// table, options or search state: different table sizes, one with three lines.
const Conversation FIRST = {"setoption name MultiPV value 3", "position startpos moves e2e4"};
const Conversation SECOND = {
    "setoption name Hash value 2",
    "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"};

std::unique_ptr<UciSession> prepared(const Conversation& conversation) {
    auto session = std::make_unique<UciSession>(engineHandlers());
    run(*session, "uci");
    run(*session, conversation.options);
    run(*session, "isready");
    run(*session, conversation.position);
    return session;
}

int64_t searchedNodes(const UciSession& session) {
    return iterationReport(*session.engine.search, ScoreBound::Exact).nodes;
}

// Nothing but the start-up tables, the log book and the tablebase library's tables, which are
// the process's by the library's own design.
TEST(UciSession, TwoSessionsInOneProcessShareNothingButTheProcessWideTables) {
    initBoardTables();
    testing::internal::CaptureStdout();
    // Each alone, one after the other.
    int64_t alone[2];
    {
        auto first = prepared(FIRST);
        run(*first, "go depth 6");
        alone[0] = searchedNodes(*first);
    }
    {
        auto second = prepared(SECOND);
        run(*second, "go depth 6");
        alone[1] = searchedNodes(*second);
    }
    // Both at once, each on a thread of its own; the first searches again afterwards on its
    // warm table while the second's table stays as its own search left it.
    auto first = prepared(FIRST);
    auto second = prepared(SECOND);
    std::thread other([&second] { run(*second, "go depth 6"); });
    run(*first, "go depth 6");
    other.join();
    const int64_t together[2] = {searchedNodes(*first), searchedNodes(*second)};
    const int secondFill = second->engine.table.fillPermille();
    run(*first, "go infinite depth 6");
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(together[0], alone[0]);
    EXPECT_EQ(together[1], alone[1]);
    EXPECT_NE(alone[0], alone[1]);
    // the first's infinite search owes its answer; the second owes none and kept its table
    EXPECT_EQ(first->bestMoveOwed.load(), 1);
    EXPECT_EQ(second->bestMoveOwed.load(), 0);
    EXPECT_GT(secondFill, 0);
    EXPECT_EQ(second->engine.table.fillPermille(), secondFill);
    EXPECT_EQ(first->engine.options.multiPv, 3);
    EXPECT_EQ(second->engine.options.multiPv, 1);
    EXPECT_EQ(first->engine.position.pieceTotal, 32);
    EXPECT_EQ(second->engine.position.pieceTotal, 32);
    EXPECT_NE(first->engine.position.sideToMove, second->engine.position.sideToMove);
}

} // namespace
