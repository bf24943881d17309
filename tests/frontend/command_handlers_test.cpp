#include "frontend/command_handlers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/frontend_state.h"
#include "search/helper_threads.h"
#include "search/trans_table.h"

namespace {

TEST(HandleSetOption, TakesTheHashValueWithinItsRange) {
    const struct {
        int before;
        const char* argument;
        int after;
    } cases[] = {
        {1, "name Hash value 64", 64},     {1, "name Hash value 0", 1},
        {1, "name Hash value -5", 1},      {64, "name Hash value abc", 1},
        {64, "name Hash value ", 1},       {8, "name hash value 64", 8},
        {8, "name Hash Value 64", 8},      {8, "name Ponder value false", 8},
        {0, "name Ponder value true", 1},  {1, "name Hash value 2048", 1024},
        {1, "name Hash value 1024", 1024}, {1, "name Hash value 99999999999", 1024},
    };
    for (const auto& c : cases) {
        hashMegabytes = c.before;
        std::strcpy(commandSlot.argumentText, c.argument);
        handleSetOption();
        EXPECT_EQ(hashMegabytes, c.after) << c.argument << " from " << c.before;
    }
}

TEST(HandleUci, IdentifiesTheEngineAndResetsTheHashOption) {
    hashMegabytes = 64;
    testing::internal::CaptureStdout();
    handleUci();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "id name Morvek 4.25\n"
              "id author Vendrakel\n"
              "option name Hash type spin default 1 min 1 max 1024\n"
              "option name Ponder type check default true\n"
              "option name Move Overhead type spin default 3000 min 0 max 10000\n"
              "option name Threads type spin default 1 min 1 max " +
                  std::to_string(MAX_THREADS) + "\n");
    EXPECT_EQ(hashMegabytes, 1);
}

TEST(HandleIsReady, BuildsTheTableOnlyOnceTheOptionIsSet) {
    releaseTransTable();
    hashMegabytes = 0; // no "uci" yet
    handleIsReady();
    EXPECT_EQ(transTable, nullptr);

    hashMegabytes = 1;
    handleIsReady();
    EXPECT_EQ(entryCount, 87381u);

    handleQuit();
    EXPECT_EQ(transTable, nullptr);
    EXPECT_EQ(entryCount, 0u);
}

TEST(HandleUciNewGame, KeepsTheTable) {
    resizeTransTable(1);
    TTEntry* table = transTable;
    writeEntry(table[5], TTData{77, 0, 0, BOUND_EXACT, NO_MOVE});
    testing::internal::CaptureStdout();
    handleUciNewGame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(transTable, table);
    EXPECT_EQ(readEntry(table[5]).checkKey, 77u);
    releaseTransTable();
}

} // namespace
