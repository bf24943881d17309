#include "frontend/engine_options.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "search/tablebases.h"

namespace {

auto fieldsOf(const OptionValues& values) {
    return std::make_tuple(values.hashMegabytes, values.ponder, values.moveOverheadMs,
                           values.threads, values.clearHash, values.multiPv, values.syzygyPath,
                           values.syzygyProbeDepth, values.syzygy50MoveRule,
                           values.syzygyProbeLimit);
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
                  "option name Clear Hash type button\n" +
                  (TABLEBASES_BUILT_IN
                       ? "option name SyzygyPath type string default <empty>\n"
                         "option name SyzygyProbeDepth type spin default 1 min 1 max 100\n"
                         "option name Syzygy50MoveRule type check default true\n"
                         "option name SyzygyProbeLimit type spin default 7 min 0 max 7\n"
                       : ""));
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
};

// The tablebase options exist only in a build with the probing library.
// {hashMegabytes, ponder, moveOverheadMs, threads, clearHash, multiPv, syzygyPath,
//  syzygyProbeDepth, syzygy50MoveRule, syzygyProbeLimit}
const SetOptionCase tablebaseCases[] = {
    {{8, 1, 3000, 1, 0, 1},
     "name SyzygyPath value /tables/345",
     {8, 1, 3000, 1, 0, 1, "/tables/345"}},
    // the rest of the line, blanks and separators included
    {{8, 1, 3000, 1, 0, 1},
     "name SyzygyPath value /my tables/3:/t/5",
     {8, 1, 3000, 1, 0, 1, "/my tables/3:/t/5"}},
    {{8, 1, 3000, 1, 0, 1},
     "name SyzygyPath value C:\\tb;D:\\tb",
     {8, 1, 3000, 1, 0, 1, "C:\\tb;D:\\tb"}},
    {{8, 1, 3000, 1, 0, 1, "/t"}, "name SyzygyPath value <empty>", {8, 1, 3000, 1, 0, 1, ""}},
    {{8, 1, 3000, 1, 0, 1, "/t"}, "name SyzygyPath value", {8, 1, 3000, 1, 0, 1, ""}},
    {{8, 1, 3000, 1, 0, 1, "/t"}, "name syzygypath value /u", {8, 1, 3000, 1, 0, 1, "/t"}},
    {{8, 1, 3000, 1, 0, 1, "", 1}, "name SyzygyProbeDepth value 12", {8, 1, 3000, 1, 0, 1, "", 12}},
    {{8, 1, 3000, 1, 0, 1, "", 5}, "name SyzygyProbeDepth value 0", {8, 1, 3000, 1, 0, 1, "", 1}},
    {{8, 1, 3000, 1, 0, 1, "", 5},
     "name SyzygyProbeDepth value 101",
     {8, 1, 3000, 1, 0, 1, "", 100}},
    {{8, 1, 3000, 1, 0, 1, "", 1, 1},
     "name Syzygy50MoveRule value false",
     {8, 1, 3000, 1, 0, 1, "", 1, 0}},
    {{8, 1, 3000, 1, 0, 1, "", 1, 0},
     "name Syzygy50MoveRule value TRUE",
     {8, 1, 3000, 1, 0, 1, "", 1, 1}},
    {{8, 1, 3000, 1, 0, 1, "", 1, 1},
     "name Syzygy50MoveRule value maybe",
     {8, 1, 3000, 1, 0, 1, "", 1, 1}},
    {{8, 1, 3000, 1, 0, 1, "", 1, 1, 7},
     "name SyzygyProbeLimit value 5",
     {8, 1, 3000, 1, 0, 1, "", 1, 1, 5}},
    {{8, 1, 3000, 1, 0, 1, "", 1, 1, 7},
     "name SyzygyProbeLimit value 0",
     {8, 1, 3000, 1, 0, 1, "", 1, 1, 0}},
    {{8, 1, 3000, 1, 0, 1, "", 1, 1, 5},
     "name SyzygyProbeLimit value 9",
     {8, 1, 3000, 1, 0, 1, "", 1, 1, 7}},
    {{8, 1, 3000, 1, 0, 1, "", 1, 1, 5},
     "name SyzygyProbeLimit value -1",
     {8, 1, 3000, 1, 0, 1, "", 1, 1, 0}},
    // a spin is set by its own name only
    {{8, 1, 3000, 1, 0, 1, "", 3, 1, 7},
     "name SyzygyProbe value 5",
     {8, 1, 3000, 1, 0, 1, "", 3, 1, 7}},
};

TEST(ApplySetOption, SetsTheNamedOptionWithinItsRange) {
    for (const SetOptionCase& c : setOptionCases) {
        OptionValues values = c.before;
        applySetOption(c.argument, values);
        EXPECT_EQ(fieldsOf(values), fieldsOf(c.after)) << c.argument;
    }
}

TEST(ApplySetOption, SetsTheTablebaseOptions) {
    if (!TABLEBASES_BUILT_IN) GTEST_SKIP() << "built without the tablebase library";
    for (const SetOptionCase& c : tablebaseCases) {
        OptionValues values = c.before;
        applySetOption(c.argument, values);
        EXPECT_EQ(fieldsOf(values), fieldsOf(c.after)) << c.argument;
    }
}

TEST(ApplySetOption, WithoutTheLibraryTheTablebaseOptionsDoNotExist) {
    if (TABLEBASES_BUILT_IN) GTEST_SKIP() << "built with the tablebase library";
    OptionValues values;
    applySetOption("name SyzygyPath value /t", values);
    applySetOption("name SyzygyProbeLimit value 3", values);
    EXPECT_EQ(values.syzygyPath, "");
    EXPECT_EQ(values.syzygyProbeLimit, 7);
}

} // namespace
