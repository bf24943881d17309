// Searches run in the test process on the test's own objects: a position set up as "position"
// would, the search run with a deadline, and the reports it made collected.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "board/hash_keys.h"
#include "board/move_generation.h"
#include "board/move_text.h"
#include "board/position.h"
#include "board/position_check.h"
#include "board/position_setup.h"
#include "search/helper_threads.h"
#include "search/search.h"
#include "search/search_driver.h"
#include "search/search_report.h"
#include "search/trans_table.h"

inline bool operator==(const ShownScore& a, const ShownScore& b) {
    return a.mate == b.mate && a.value == b.value;
}
inline void PrintTo(const ShownScore& score, std::ostream* out) {
    *out << (score.mate ? "mate " : "cp ") << score.value;
}

inline std::string text(Move move) {
    return moveToText(move).text;
}

// The moves of a report's line as text.
inline std::vector<std::string> lineOf(const IterationReport& report) {
    std::vector<std::string> moves;
    for (int i = 0; i < report.lineLength; ++i) moves.push_back(text(report.line[i]));
    return moves;
}

// Every report of a search, in the order they came.
class ReportLog : public ReportSink {
  public:
    using Record = std::variant<IterationReport, CurrentMoveReport, ProgressReport>;
    std::vector<Record> records;

    void iteration(const IterationReport& report) override { records.emplace_back(report); }
    void currentMove(const CurrentMoveReport& report) override { records.emplace_back(report); }
    void progress(const ProgressReport& report) override { records.emplace_back(report); }

    std::vector<IterationReport> iterations() const {
        std::vector<IterationReport> found;
        for (const Record& record : records)
            if (const auto* report = std::get_if<IterationReport>(&record))
                found.push_back(*report);
        return found;
    }
};

// The limits "go depth N", "go infinite" and a "go wtime .. btime .." that plans ms ask for.
inline SearchLimits limitsOf(int timeLimitMs, int infinite, int clockLimited, int depth) {
    SearchLimits limits{};
    limits.timeLimitMs = timeLimitMs;
    limits.infinite = infinite;
    limits.clockLimited = clockLimited;
    limits.depthLimit = depth;
    return limits;
}
inline SearchLimits depthLimit(int depth) {
    return limitsOf(1, 0, 0, depth);
}
inline SearchLimits infiniteLimit() {
    return limitsOf(1, 1, 1, 0);
}
inline SearchLimits clockLimit(int ms) {
    return limitsOf(ms, 0, 1, 0);
}
// What "go wtime 60000 btime 60000" plans: (60000 - 3000) / 30 ms.
inline SearchLimits minuteClock() {
    return clockLimit(1900);
}

// Generous: the longest search here takes some seconds in a sanitizer build with slow checks
// on a busy machine of two cores; only a search that never ends reaches it.
constexpr std::chrono::seconds SEARCH_DEADLINE{300};

// Runs the search of main on this thread while a watchdog stops it at the deadline; false when
// the watchdog had to. Reports nothing itself, so that it also serves other threads than the
// test's.
inline bool searchWithinDeadline(Search& main, HelperPool* helpers, const SearchLimits& limits,
                                 const std::function<void()>& started = {}) {
    std::promise<void> finished;
    std::future<void> searchEnded = finished.get_future();
    std::atomic<bool> overran{false};
    std::thread watchdog([&] {
        if (searchEnded.wait_for(SEARCH_DEADLINE) != std::future_status::ready) {
            overran = true;
            main.shared.stopRequested.store(1);
        }
    });
    runSearch(main, helpers, limits, started);
    finished.set_value();
    watchdog.join();
    return !overran.load();
}

class SearchTest : public testing::Test {
  protected:
    // Destroyed in reverse: the helpers end before the objects they search with.
    TransTable table;
    SearchShared shared{table};
    std::unique_ptr<Search> search = std::make_unique<Search>(shared);
    HelperPool helpers{shared};
    ReportLog reports;

    void SetUp() override {
        initBoardTables();
        table.resize(1);
        search->sink = &reports;
#ifdef MORVEK_SLOW_CHECKS
        // Every move the search makes and takes back is checked, the helpers' too: they search
        // copies of this position.
        search->pos.slowChecks = true;
#endif
    }

    // Sets the search's position up from the text after "position".
    void setUp(const char* setup) {
        ASSERT_TRUE(setUpPosition(search->pos, setup)) << setup;
    }

    // Runs the search with the limits and the fixture's helpers; returns the reports it made.
    const ReportLog& go(const SearchLimits& limits, void (*started)() = nullptr) {
        reports.records.clear();
        EXPECT_TRUE(searchWithinDeadline(*search, &helpers, limits, started))
            << "the search did not end by itself within " << SEARCH_DEADLINE.count() << " s";
        return reports;
    }

    // The root entry of the move with that text, or null.
    const RootMove* rootEntry(const std::string& moveText) const {
        for (int i = 0; i < search->rootMoveCount; ++i)
            if (text(search->rootMoves[i].move) == moveText) return &search->rootMoves[i];
        return nullptr;
    }

    // The legal move of the search's position with that text, or NO_MOVE.
    Move legalMove(const std::string& moveText) const {
        Position copy = search->pos;
        MoveList list;
        list.count = 0;
        generateLegalMoves(copy, list);
        for (int i = 0; i < list.count; ++i)
            if (text(list.moves[i]) == moveText) return list.moves[i];
        return NO_MOVE;
    }
};
