/*
 * Checks that sendModeLine writes each line whole, both when it is very long and when two threads
 * send at once.
 */
#include "frontend/gui_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(SendToGui, LinesLongerThanTheBufferArriveWhole) {
    const std::string pv(40000, 'm');
    testing::internal::CaptureStdout();
    sendModeLine("info pv %s", pv.c_str());
    sendModeLine("bestmove %s", "e2e4");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "info pv " + pv + "\nbestmove e2e4\n");
}

TEST(SendToGui, LinesOfTwoThreadsNeverInterleave) {
    constexpr int LINES = 3000;
    std::atomic<int> ready{0};
    auto sender = [&ready](char letter) {
        ready.fetch_add(1);
        while (ready.load() < 2) {} // both start together, so their lines overlap in time
        // The run of letters is 1 to 200 long and changes from line to line: i = 1 gives 1 + 7 =
        // 8, i = 29 gives 1 + 203 % 200 = 4.
        for (int i = 0; i < LINES; ++i)
            sendModeLine("%c %s", letter,
                         std::string(static_cast<size_t>(1 + i * 7 % 200), letter).c_str());
    };
    testing::internal::CaptureStdout();
    std::thread reader(sender, 'r');
    sender('m');
    reader.join();
    std::istringstream output(testing::internal::GetCapturedStdout());

    int count = 0;
    for (std::string line; std::getline(output, line); ++count) {
        ASSERT_GE(line.size(), 3u) << "line " << count;
        // The first character is the sender's letter and the second a blank, so from index 2 on a
        // different character comes from the other thread.
        ASSERT_EQ(line.find_first_not_of(line[0], 2), std::string::npos) << "mixed line " << count;
    }
    EXPECT_EQ(count, 2 * LINES);
}

} // namespace
