/*
 * Calls the UCI command handlers directly, without the dispatcher, and looks at what they leave
 * behind in the one engine that theEngine() hands out. Options, hash table, tablebases and game
 * position all live there and outlast a test, so each test first sets the state it depends on, and
 * several release or reset it at the end. handleSetOption takes its text from commandSlot, while
 * handlePosition is given its text as an argument.
 */
#include "frontend/command_handlers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/engine.h"
#include "frontend/engine_options.h"
#include "frontend/frontend_state.h"
#include "search/helper_threads.h"
#include "search/tablebases.h"
#include "search/trans_table.h"

namespace {

TEST(HandleSetOption, ReadsTheSlotIntoTheEnginesOptions) {
    OptionValues& options = theEngine().options;
    options = OptionValues{};
    options.hashMegabytes = 1;
    std::strcpy(commandSlot.argumentText, "name Threads value 3");
    handleSetOption();
    EXPECT_EQ(options.threads, 3);
    std::strcpy(commandSlot.argumentText, "name Hash value 16");
    handleSetOption();
    EXPECT_EQ(options.hashMegabytes, 16);
    // The second command must leave alone what the first one set.
    EXPECT_EQ(options.threads, 3);
    options = OptionValues{};
}

TEST(HandleUci, IdentifiesTheEngineAndResetsTheHashOption) {
    OptionValues& options = theEngine().options;
    options = OptionValues{};
    options.hashMegabytes = 64;
    // the option lines themselves are the table's, tested beside it
    testing::internal::CaptureStdout();
    // Captured first because GoogleTest allows one stdout capture at a time. The handler's output
    // must end with exactly these lines; "uciok" is added by the dispatcher, not here.
    sendOptionLines();
    const std::string optionLines = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    handleUci();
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
    Engine& engine = theEngine();
    engine.table.release();
    // With a size of 0 handleIsReady must build nothing, which shows as no entries and a null
    // entry pointer.
    engine.options.hashMegabytes = 0; // no "uci" yet
    handleIsReady();
    EXPECT_EQ(engine.table.entryCount(), 0u);
    EXPECT_EQ(engine.table.entryFor(0), nullptr);

    engine.options.hashMegabytes = 1;
    handleIsReady();
    EXPECT_EQ(engine.table.entryCount(), 87381u);

    handleQuit();
    EXPECT_EQ(engine.table.entryCount(), 0u);
    EXPECT_EQ(engine.table.entryFor(0), nullptr);
}

TEST(HandleIsReady, LoadsTheTablesOnceAfterTheirPathChanges) {
    if (!TABLEBASES_BUILT_IN) GTEST_SKIP() << "built without the tablebase library";
    Engine& engine = theEngine();
    const std::string tables = std::string(MORVEK_TEST_DATA) + "/syzygy";
    // The steps build on each other: the third is silent only because the second has already
    // loaded the same path, and the last reports again because the fourth unloaded the tables.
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
        handleIsReady();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), step.output) << step.path;
        EXPECT_EQ(engine.tablebases.largestPieces(), step.largest) << step.path;
    }
    // The empty path makes the next handleIsReady unload the tablebases. That call can also build
    // the hash table, so the release has to come after it.
    engine.options.syzygyPath = "";
    handleIsReady();
    engine.table.release();
}

TEST(HandleUciNewGame, KeepsTheTable) {
    TransTable& table = theEngine().table;
    table.resize(1);
    TTEntry* entry = table.entryFor(5);
    ASSERT_NE(entry, nullptr);
    writeEntry(*entry, TTData{77, 0, 0, BOUND_EXACT, NO_MOVE});
    testing::internal::CaptureStdout();
    handleUciNewGame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The same address shows that the table was not allocated anew, and the check key below that
    // it was not cleared.
    EXPECT_EQ(table.entryFor(5), entry);
    EXPECT_EQ(readEntry(*entry).checkKey, 77u);
    table.release();
}

TEST(HandlePosition, ARefusedTextKeepsThePreviousPosition) {
    Position& position = theEngine().position;
    handlePosition("fen 8/8/8/8/8/8/8/K6k w - - 0 1");
    ASSERT_EQ(position.pieceTotal, 2);
    handlePosition("fen 8/8/8/8/8/8/8/K7 w - - 0 1"); // no black king
    EXPECT_EQ(position.pieceTotal, 2);
    // Index 7 is h1, where the first FEN has the black king and the refused one has nothing, so a
    // half-applied set-up would show here or in the piece count.
    EXPECT_EQ(position.board[7].piece, KING);
    handlePosition("startpos");
    EXPECT_EQ(position.pieceTotal, 32);
}

} // namespace
