/*
 * Runs the bench command in-process with argument lists it must reject, and checks its status and
 * both output streams.
 */
#include "frontend/bench.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/helper_threads.h"
#include "search/scores.h"

namespace {

// Arguments bench refuses, as perft refuses its own: the usage on standard error, status 2,
// and no search.
TEST(BenchCommand, RefusesBadArgumentsWithItsUsage) {
    // The numeric bounds are tried one step outside: 0 and MAX_PLY + 1, 0 and MAX_THREADS + 1. The
    // twenty nines exceed 64 bits. Lists starting with a valid "8" make the later argument the
    // reason.
    const std::vector<std::vector<std::string>> bad = {
        {"x"},
        {"0"},
        {"-3"},
        {"8x"},
        {"+8"},
        {""},
        {std::to_string(MAX_PLY + 1)},
        {"99999999999999999999"},
        {"8", "x"},
        {"8", "0"},
        {"8", std::to_string(MAX_THREADS + 1)},
        {"8", "1", "extra"},
    };
    for (std::vector<std::string> words : bad) {
        words.insert(words.begin(), {"morvek", "bench"});
        // The pointers lead into the strings of words, so they are gathered only after the insert,
        // which may move those strings.
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int result = runBenchCommand(static_cast<int>(argv.size()), argv.data());
        const std::string error = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, 2) << words[2];
        EXPECT_EQ(out, "") << words[2];
        EXPECT_NE(error.find("usage: morvek bench [DEPTH] [THREADS]"), std::string::npos)
            << words[2] << "\n"
            << error;
    }
}

} // namespace
