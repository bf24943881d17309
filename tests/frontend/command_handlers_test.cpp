/*
 * Calls the engine's command handlers directly on a session, without the reader or the dispatcher,
 * and checks what they leave in the engine and what they print. Some handlers take their argument
 * from the session's command slot, so a test fills the slot first; handlePosition gets its text as
 * a parameter. Options are often written straight into the engine, and handleIsReady is then the
 * step that makes table and tablebases follow them.
 */
#include "frontend/command_handlers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontend/engine_options.h"
#include "frontend/log_directory.h"
#include "frontend/uci_session.h"
#include "search/helper_threads.h"
#include "search/tablebases.h"
#include "search/trans_table.h"
#include "support/log_book.h"

namespace {

// Each call gives a session of its own, so no options, table or position pass from one test to the
// next.
std::unique_ptr<UciSession> newSession() {
    return std::make_unique<UciSession>(engineHandlers());
}

TEST(HandleSetOption, ReadsTheSlotIntoTheEnginesOptions) {
    auto session = newSession();
    OptionValues& options = session->engine.options;
    options.hashMegabytes = 1;
    // The slot holds only what follows the command word, so "setoption" itself is left out.
    std::strcpy(session->commandSlot.argumentText, "name Threads value 3");
    handleSetOption(*session);
    EXPECT_EQ(options.threads, 3);
    std::strcpy(session->commandSlot.argumentText, "name Hash value 16");
    handleSetOption(*session);
    EXPECT_EQ(options.hashMegabytes, 16);
    // Setting Hash must leave the Threads value of the earlier command alone.
    EXPECT_EQ(options.threads, 3);
}

TEST(HandleUci, IdentifiesTheEngineAndResetsTheHashOption) {
    auto session = newSession();
    OptionValues& options = session->engine.options;
    // Any value other than the default of 1 would do; it lets the check below see the reset.
    options.hashMegabytes = 64;
    // the option lines themselves are the table's, tested beside it
    testing::internal::CaptureStdout();
    // Captured and finished before the next capture starts, since gtest allows one capture of a
    // stream at a time.
    sendOptionLines();
    const std::string optionLines = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    handleUci(*session);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "id name Morvek 4.25\n"
                                                      "id author Vendrakel\n" +
                                                          optionLines);
    // the values now are the defaults just shown
    EXPECT_EQ(options.hashMegabytes, 1);
    EXPECT_EQ(options.ponder, 1);
    EXPECT_EQ(options.moveOverheadMs, 3000);
    EXPECT_EQ(options.threads, 1);
}

TEST(HandleIsReady, BuildsTheTableOnlyOnceTheOptionIsSet) {
    auto session = newSession();
    Engine& engine = session->engine;
    engine.options.hashMegabytes = 0; // no "uci" yet
    handleIsReady(*session);
    EXPECT_EQ(engine.table.entryCount(), 0u);
    EXPECT_EQ(engine.table.entryFor(0), nullptr);

    engine.options.hashMegabytes = 1;
    handleIsReady(*session);
    // 1 MB is 1048576 bytes, and 87381 is that divided by 12, rounded down.
    EXPECT_EQ(engine.table.entryCount(), 87381u);

    handleQuit(*session);
    EXPECT_EQ(engine.table.entryCount(), 0u);
    EXPECT_EQ(engine.table.entryFor(0), nullptr);
}

TEST(HandleIsReady, LoadsTheTablesOnceAfterTheirPathChanges) {
    if (!TABLEBASES_BUILT_IN) GTEST_SKIP() << "built without the tablebase library";
    auto session = newSession();
    Engine& engine = session->engine;
    const std::string tables = std::string(MORVEK_TEST_DATA) + "/syzygy";
    // The steps share one session, so their order matters: each output depends on the path of the
    // step before. The last one shows that emptying the path also forgets it, as the same path
    // then loads again.
    const struct {
        std::string path;
        std::string output;
        int largest;
    } steps[] = {
        {"", "", 0},
        {tables, "info string found 5 tablebases with up to 4 pieces\n", 4},
        {tables, "", 4}, // unchanged: not loaded again
        {"", "", 0},     // emptied: unloaded without a word
        {tables, "info string found 5 tablebases with up to 4 pieces\n", 4},
    };
    for (const auto& step : steps) {
        engine.options.syzygyPath = step.path;
        testing::internal::CaptureStdout();
        handleIsReady(*session);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), step.output) << step.path;
        EXPECT_EQ(engine.tablebases.largestPieces(), step.largest) << step.path;
    }
}

void* refusingHeap(size_t) {
    return nullptr;
}

// A table the heap refuses leaves the engine without one; the front end shows why, as the
// line it has always been.
TEST(HandleIsReady, ShowsARefusedTableAsItsLine) {
    auto session = newSession();
    // Has to be in place before handleIsReady, which is what asks for the memory.
    session->engine.table.useHeap(refusingHeap);
    session->engine.options.hashMegabytes = 8;
    testing::internal::CaptureStdout();
    handleIsReady(*session);
    // The two escaped bytes are the UTF-8 form of the u-umlaut. The "g" after them is no hex digit
    // and so ends the escape.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "8388600 Bytes Arbeitsspeicher nicht mehr verf\xC3\xBCgbar\n");
    EXPECT_EQ(session->engine.table.entryCount(), 0u);
}

TEST(HandleUciNewGame, KeepsTheTable) {
    auto session = newSession();
    TransTable& table = session->engine.table;
    table.resize(1);
    TTEntry* entry = table.entryFor(5);
    ASSERT_NE(entry, nullptr);
    // The key 77 marks the entry. Afterwards the same address shows that the table was not built
    // anew, and the key that it was not cleared.
    writeEntry(*entry, TTData{77, 0, 0, BOUND_EXACT, NO_MOVE});
    testing::internal::CaptureStdout();
    handleUciNewGame(*session);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(table.entryFor(5), entry);
    EXPECT_EQ(readEntry(*entry).checkKey, 77u);
}

TEST(HandlePosition, ARefusedTextKeepsThePreviousPosition) {
    auto session = newSession();
    Position& position = session->engine.position;
    handlePosition(*session, "fen 8/8/8/8/8/8/8/K6k w - - 0 1");
    ASSERT_EQ(position.pieceTotal, 2);
    handlePosition(*session, "fen 8/8/8/8/8/8/8/K7 w - - 0 1"); // no black king
    EXPECT_EQ(position.pieceTotal, 2);
    // Cells are indexed rank * 16 + file, so 7 is h1, where the black king of the first text
    // stands. The refused text has no king there, so a half-finished set-up would show.
    EXPECT_EQ(position.board[7].piece, KING);
    handlePosition(*session, "startpos");
    EXPECT_EQ(position.pieceTotal, 32);
}

// The board says why it refused a text or stopped its moves; the front end logs it in debug
// mode.
TEST(HandlePosition, LogsWhyTheSetUpStoppedInDebugMode) {
    logDirectory();
    auto session = newSession();
    // Takes the lines logged so far and drops them, so that the comparison at the end sees only
    // those of this test.
    newLogLines();
    session->engine.shared.debug.turn(true);
    handlePosition(*session, "fen 8/8/8/8/8/8/8/K7 w - - 0 1");
    // The second e2e4 is illegal because the pawn has already left e2. The d7d5 behind it gets no
    // log line of its own.
    handlePosition(*session, "startpos moves e2e4 e2e4 d7d5");
    handlePosition(*session, "startpos moves e2e4");
    session->engine.shared.debug.turn(false);
    // Refused as well, but with debug mode off it must add nothing to the log.
    handlePosition(*session, "fen 8/8/8/8/8/8/8/8 w - - 0 1");
    EXPECT_EQ(newLogLines(),
              (std::vector<std::string>{
                  "position refused: 0 black kings",
                  "position: illegal move e2e4, the moves after it are not played"}));
}

} // namespace
