// What the threads of a search share, each item with who writes it on which thread. Everything
// else a searching thread works on is its own Search object; the tables filled at start-up or
// at compile time are only read.
//
// Threads: the main thread runs the search, decides when it ends and reports it; helper threads
// search the same root beside it; the front end's reader thread takes "stop", "ponderhit" and
// the end of input while a search runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "board/move_text.h"
#include "search/busy_moves.h"
#include "search/scores.h"
#include "search/search_limits.h"
#include "search/tablebases.h"
#include "search/trans_table.h"
#include "support/log_book.h"

// The deepest iteration a helper has completed in the current search: its best move's score
// and line.
struct HelperResult {
    int depth; // 0 while no helper has completed an iteration
    int32_t score;
    Move line[LINE_LENGTH];
};

struct SearchShared {
    explicit SearchShared(TransTable& transTable, const Tablebases* tables = nullptr)
        : table(transTable), tablebases(tables) {}
    SearchShared(const SearchShared&) = delete;
    SearchShared& operator=(const SearchShared&) = delete;

    // Entries read and written by every searching thread at once (TTEntry says how); resized
    // and cleared by its owner between searches only; its generation advanced by the main
    // thread as a search starts, before helpers start.
    TransTable& table;
    // Loaded by their owner between searches only; probed by every searching thread. Null
    // where no tables can be loaded (bench, most tests).
    const Tablebases* tablebases;
    // Marked and cleared by every searching thread, only while deferBusyMoves.
    BusyMoves busyMoves;

    // Main thread, at the start of a search, before helpers start.
    SearchLimits limits{};
    uint32_t startTick = 0;      // tick count when the search started
    bool deferBusyMoves = false; // the search has helpers; cleared after they have ended
    // The tables' verdict on the root, when they rank its moves: the moves of the best rank
    // (the only ones searched) and the root's value, shown unless the search finds a mate.
    bool rootInTablebase = false;
    int tablebaseRootScore = 0;
    int tablebaseRootMoveCount = 0;
    Move tablebaseRootMoves[MAX_MOVES];

    // No clock test while 1: stored by the main thread at the start (0 for a "go" answered
    // from the book, which runs no search), cleared by the reader on "ponderhit".
    std::atomic<int> infiniteSearch{0};
    // 1 once the search must end: set by the reader ("stop", or a command that must wait for
    // the search), by the main thread at a limit and when its own deepening ends; cleared by
    // the main thread at the start of a search, before the reader can see it running.
    std::atomic<int> stopRequested{0};
    // Set by the reader at the end of standard input, and never cleared: nobody is left to
    // stop an infinite search then.
    std::atomic<int> inputClosed{0};
    // Nodes the helpers have counted in the current search, added by them in steps of 4096 as
    // they go and the rest when they finish; 0 with one thread.
    std::atomic<int64_t> helperNodes{0};
    // Successful table probes of every thread in the current search.
    std::atomic<int64_t> tablebaseHits{0};
    // The deepest iteration any thread has completed in the current search; raised by every
    // searching thread, only ever upwards. A depth-limited search ends once it reaches the
    // limit, whichever thread gets there first, and no thread starts an iteration it does not
    // exceed.
    std::atomic<int> deepestCompletedDepth{0};
    // The main thread's answer so far: best move (low 32 bits) and ponder move (high 32 bits),
    // NO_MOVE for none. Written whole by the main thread whenever the answer may have changed;
    // the reader answers "stop" during a search from it alone.
    std::atomic<uint64_t> publishedBestMove{NO_MOVE | (uint64_t{NO_MOVE} << 32)};

    // The session's debug mode (log_book.h says who switches it); the search logs its timings
    // while it is on.
    DebugMode debug;

    // Written by helpers under resultMutex once per completed iteration; read by the main
    // thread after the helpers have ended.
    std::mutex resultMutex;
    HelperResult deepestHelperResult{};

    // Raises deepestCompletedDepth to depth unless it is already as deep.
    void raiseCompletedDepth(int depth) {
        int deepest = deepestCompletedDepth.load(std::memory_order_relaxed);
        while (deepest < depth && !deepestCompletedDepth.compare_exchange_weak(
                                      deepest, depth, std::memory_order_relaxed)) {}
    }
    int stopIsRequested() const { return stopRequested.load(std::memory_order_acquire); }
};
