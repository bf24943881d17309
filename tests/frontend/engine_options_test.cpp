#include "frontend/engine_options.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

auto fieldsOf(const OptionValues& values) {
    return std::make_tuple(values.hashMegabytes, values.ponder, values.moveOverheadMs,
                           values.threads, values.clearHash, values.multiPv, values.chess960);
}

TEST(SendOptionLines, ListsTheOptionsInOrder) {
    testing::internal::CaptureStdout();
    sendOptionLines();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "option name Hash type spin default 1 min 1 max 1024\n"
              "option name Ponder type check default true\n"
              "option name Move Overhead type spin default 3000 min 0 max 10000\n"
              "option name Threads type spin default 1 min 1 max " +
                  std::to_string(MAX_THREADS) +
                  "\n"
                  "option name MultiPV type spin default 1 min 1 max 256\n"
                  "option name Clear Hash type button\n"
                  "option name UCI_Chess960 type check default false\n");
}

struct SetOptionCase {
    OptionValues before;
    const char* argument;
    OptionValues after;
};

// {hashMegabytes, ponder, moveOverheadMs, threads}
const SetOptionCase setOptionCases[] = {
    {{1, 1, 3000, 1}, "name Hash value 64", {64, 1, 3000, 1}},
    {{1, 1, 3000, 1}, "name Hash value 0", {1, 1, 3000, 1}},
    {{1, 1, 3000, 1}, "name Hash value -5", {1, 1, 3000, 1}},
    {{64, 1, 3000, 1}, "name Hash value abc", {1, 1, 3000, 1}},
    {{64, 1, 3000, 1}, "name Hash value ", {1, 1, 3000, 1}},
    {{1, 1, 3000, 1}, "name Hash value 1024", {1024, 1, 3000, 1}},
    {{1, 1, 3000, 1}, "name Hash value 2048", {1024, 1, 3000, 1}},
    {{1, 1, 3000, 1}, "name Hash value 99999999999", {1024, 1, 3000, 1}},
    // names are exact bytes
    {{8, 1, 3000, 1}, "name hash value 64", {8, 1, 3000, 1}},
    {{8, 1, 3000, 1}, "name HASH value 64", {8, 1, 3000, 1}},
    {{8, 1, 3000, 1}, "name Hash Value 64", {8, 1, 3000, 1}},
    {{8, 1, 3000, 1}, "name threads value 4", {8, 1, 3000, 1}},
    {{8, 1, 3000, 1}, "name move overhead value 100", {8, 1, 3000, 1}},
    {{8, 1, 3000, 1}, "name MoveOverhead value 100", {8, 1, 3000, 1}},
    // Ponder is only shown; any setoption still brings every spin value into its range
    {{8, 1, 3000, 1}, "name Ponder value false", {8, 1, 3000, 1}},
    {{0, 1, 3000, 1}, "name Ponder value true", {1, 1, 3000, 1}},
    {{0, 1, -7, 0}, "name Unknown value 5", {1, 1, 0, 1}},
    {{8, 1, 3000, 1}, "name Threads value 4", {8, 1, 3000, 4}},
    {{8, 1, 3000, 4}, "name Threads value 1", {8, 1, 3000, 1}},
    {{8, 1, 3000, 4}, "name Threads value 0", {8, 1, 3000, 1}},
    {{8, 1, 3000, 4}, "name Threads value -3", {8, 1, 3000, 1}},
    {{8, 1, 3000, 1}, "name Threads value 100000", {8, 1, 3000, MAX_THREADS}},
    {{8, 1, 3000, 1}, "name Move Overhead value 100", {8, 1, 100, 1}},
    {{8, 1, 3000, 1}, "name Move Overhead value 0", {8, 1, 0, 1}},
    {{8, 1, 3000, 1}, "name Move Overhead value -1", {8, 1, 0, 1}},
    {{8, 1, 3000, 1}, "name Move Overhead value 10000", {8, 1, 10000, 1}},
    {{8, 1, 3000, 1}, "name Move Overhead value 20000", {8, 1, 10000, 1}},
    // a button is pressed by its exact name alone
    {{8, 1, 3000, 1, 0}, "name Clear Hash", {8, 1, 3000, 1, 1}},
    {{8, 1, 3000, 1, 0}, "name clear hash", {8, 1, 3000, 1, 0}},
    {{8, 1, 3000, 1, 0}, "name ClearHash", {8, 1, 3000, 1, 0}},
    {{8, 1, 3000, 1, 0}, "name Clear Hashes", {8, 1, 3000, 1, 0}},
    {{8, 1, 3000, 1, 0}, "name Hash value 16", {16, 1, 3000, 1, 0}},
    // a spin is set by its own name only, not by a name that ends in it
    {{8, 1, 3000, 1, 0}, "name Clear Hash value 5", {8, 1, 3000, 1, 1}},
    // {hashMegabytes, ponder, moveOverheadMs, threads, clearHash, multiPv}
    {{8, 1, 3000, 1, 0, 1}, "name MultiPV value 3", {8, 1, 3000, 1, 0, 3}},
    {{8, 1, 3000, 1, 0, 3}, "name MultiPV value 0", {8, 1, 3000, 1, 0, 1}},
    {{8, 1, 3000, 1, 0, 3}, "name MultiPV value -3", {8, 1, 3000, 1, 0, 1}},
    {{8, 1, 3000, 1, 0, 3}, "name MultiPV value abc", {8, 1, 3000, 1, 0, 1}},
    {{8, 1, 3000, 1, 0, 3}, "name MultiPV value 100000", {8, 1, 3000, 1, 0, 256}},
    {{8, 1, 3000, 1, 0, 3}, "name MultiPV value 256", {8, 1, 3000, 1, 0, 256}},
    {{8, 1, 3000, 1, 0, 3}, "name multipv value 5", {8, 1, 3000, 1, 0, 3}},
    {{8, 1, 3000, 1, 0, 0}, "name Threads value 2", {8, 1, 3000, 2, 0, 1}},
    // {hashMegabytes, ponder, moveOverheadMs, threads, clearHash, multiPv, chess960}
    {{8, 1, 3000, 1, 0, 1, 0}, "name UCI_Chess960 value true", {8, 1, 3000, 1, 0, 1, 1}},
    {{8, 1, 3000, 1, 0, 1, 0}, "name UCI_Chess960 value TRUE", {8, 1, 3000, 1, 0, 1, 1}},
    {{8, 1, 3000, 1, 0, 1, 1}, "name UCI_Chess960 value false", {8, 1, 3000, 1, 0, 1, 0}},
    {{8, 1, 3000, 1, 0, 1, 1}, "name UCI_Chess960 value yes", {8, 1, 3000, 1, 0, 1, 1}},
    {{8, 1, 3000, 1, 0, 1, 0}, "name UCI_Chess960 value 1", {8, 1, 3000, 1, 0, 1, 0}},
    {{8, 1, 3000, 1, 0, 1, 0}, "name UCI_Chess960", {8, 1, 3000, 1, 0, 1, 0}},
    {{8, 1, 3000, 1, 0, 1, 0}, "name uci_chess960 value true", {8, 1, 3000, 1, 0, 1, 0}},
    {{8, 1, 3000, 1, 0, 1, 0}, "name UCI_Chess960 value truely", {8, 1, 3000, 1, 0, 1, 0}},
    {{8, 1, 3000, 1, 0, 1, 0}, "name Chess960 value true", {8, 1, 3000, 1, 0, 1, 0}},
};

TEST(ApplySetOption, SetsTheNamedOptionWithinItsRange) {
    for (const SetOptionCase& c : setOptionCases) {
        OptionValues values = c.before;
        applySetOption(c.argument, values);
        EXPECT_EQ(fieldsOf(values), fieldsOf(c.after)) << c.argument;
    }
}

} // namespace
