// Searches run in the test process: a position set up as "position" would, "go" run on a
// thread of its own with a deadline, and the lines the engine sent collected.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/hash_keys.h"
#include "board/move_generation.h"
#include "board/move_text.h"
#include "board/position.h"
#include "board/position_check.h"
#include "board/position_setup.h"
#include "search/search_driver.h"
#include "search/search_output.h"
#include "search/search_report.h"
#include "search/trans_table.h"

// Splits captured output into its lines.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

inline bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

class SearchTest : public testing::Test {
  protected:
    // Generous: the slowest search here takes well under a second in a sanitizer build.
    static constexpr int SEARCH_DEADLINE_MS = 120000;

    void SetUp() override {
        initBoardTables();
        releaseTransTable();
        resizeTransTable(1);
        reportsEnabled = 1;
        searchOutput = printLine;
#ifdef MORVEK_SLOW_CHECKS
        slowChecksEnabled = true; // every move the search makes and takes back is checked
#endif
    }
    void TearDown() override {
#ifdef MORVEK_SLOW_CHECKS
        slowChecksEnabled = false;
#endif
        searchOutput = nullptr;
        releaseTransTable();
    }

    static void printLine(const char* line) {
        std::printf("%s\n", line);
    }

    // Sets the position up from the text after "position".
    static void setUp(const char* text) {
        resetPosition();
        handlePosition(text);
    }

    // The limits "go depth N", "go infinite" and a "go wtime .. btime .." that plans ms ask for.
    static SearchLimits limitsOf(int timeLimitMs, int infinite, int clockLimited, int depth) {
        SearchLimits limits{};
        limits.timeLimitMs = timeLimitMs;
        limits.infinite = infinite;
        limits.clockLimited = clockLimited;
        limits.depthLimit = depth;
        return limits;
    }
    static SearchLimits depthLimit(int depth) {
        return limitsOf(1, 0, 0, depth);
    }
    static SearchLimits infiniteLimit() {
        return limitsOf(1, 1, 1, 0);
    }
    static SearchLimits clockLimit(int ms) {
        return limitsOf(ms, 0, 1, 0);
    }
    // What "go wtime 60000 btime 60000" plans: (60000 - 3000) / 30 ms.
    static SearchLimits minuteClock() {
        return clockLimit(1900);
    }

    // Runs the search with the limits and returns the lines it sent. A search that outlives the
    // deadline is stopped and fails the test.
    static std::vector<std::string> go(const SearchLimits& limits) {
        testing::internal::CaptureStdout();
        // The search runs on this thread, whose position and root moves the tests look at; a
        // watchdog stops it at the deadline.
        std::promise<void> finished;
        std::future<void> searchEnded = finished.get_future();
        bool overran = false;
        std::thread watchdog([&] {
            if (searchEnded.wait_for(std::chrono::milliseconds(SEARCH_DEADLINE_MS)) !=
                std::future_status::ready) {
                overran = true;
                searchState.stopRequested.store(1);
            }
        });
        runSearch(limits, nullptr);
        finished.set_value();
        watchdog.join();
        if (overran) ADD_FAILURE() << "the search did not end by itself";
        return linesOf(testing::internal::GetCapturedStdout());
    }

    // The lines a report call sends.
    template <class Call> static std::vector<std::string> captured(Call call) {
        testing::internal::CaptureStdout();
        call();
        return linesOf(testing::internal::GetCapturedStdout());
    }

    static std::string text(Move move) {
        return moveToText(move);
    }

    // The root entry of the move with that text, or null.
    static const RootMove* rootEntry(const std::string& moveText) {
        for (int i = 0; i < rootMoveCount; ++i)
            if (text(rootMoves[i].move) == moveText) return &rootMoves[i];
        return nullptr;
    }

    // The legal move of the set-up position with that text, or NO_MOVE.
    static Move legalMove(const std::string& moveText) {
        MoveList list;
        list.count = 0;
        generateLegalMoves(list);
        for (int i = 0; i < list.count; ++i)
            if (text(list.moves[i]) == moveText) return list.moves[i];
        return NO_MOVE;
    }

    static std::string scoreText(int score) {
        char out[64];
        formatScore(score, out);
        return out;
    }
};
