// What one search was asked for, the signals that end it, and its node count.
//
// Threads: the main thread runs the search and owns everything here but three flags. The reader
// thread sets stopRequested to 1 ("stop", or a command that must wait for the search), clears
// infiniteSearch on "ponderhit" and sets inputClosed at the end of standard input. runSearch
// stores infiniteSearch and clears stopRequested before the front end raises searchRunning, so
// the reader only ever writes to the flags of a search that has started.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/move_generation.h"
#include "support/thread_state.h"

// The request, filled by the front end from "go" (bench fills it directly). 0 means "not given"
// for every limit but timeLimitMs.
struct SearchLimits {
    int timeLimitMs;   // planned time from the clock, at least 1
    int infinite;      // 1 for "infinite" or "ponder": no clock test, the answer deferred
    int clockLimited;  // 0 when depth, movetime or nodes replace the clock
    int depthLimit;    // last iteration to run
    int moveTimeMs;    // fixed time for this move
    int64_t nodeLimit; // stop once the main thread has counted this many nodes
    int threads;       // searching threads, the main thread included; 0 or 1 for one
    // "searchmoves": the root searches only these legal moves; all moves when none is given.
    int searchMoveCount;
    Move searchMoves[MAX_MOVES];
};

// The search under way, or the last one.
struct SearchState {
    SearchLimits limits;             // the running search's request; main thread
    uint32_t startTick;              // tick count when the search started; main thread
    std::atomic<int> infiniteSearch; // no clock test while 1; the reader clears it on "ponderhit"
    std::atomic<int> stopRequested;  // 1 once the search must end; the reader or the poll sets it
};
extern SearchState searchState;

// The nodes one searching thread has counted in the current search.
struct NodeCount {
    int low;  // nodes since the last time test, 0..4095
    int high; // nodes in units of 1024, grows by 4 per time test
};
extern constinit SEARCH_THREAD_LOCAL NodeCount nodeCount;

// 1 on a helper thread of a parallel search, 0 on the main thread. A helper never ends the
// search by itself: it leaves the clock and the node limit to the main thread.
extern constinit SEARCH_THREAD_LOCAL int isHelperThread;
// Nodes the helper threads have counted in the current search, added in steps of 4096 as they
// go and the rest when they finish; 0 with one thread.
extern std::atomic<int64_t> helperNodes;
// The deepest iteration any thread has completed in the current search; raised by every
// searching thread, only ever upwards. A depth-limited search ends once it reaches the limit,
// whichever thread gets there first, and no thread starts an iteration it does not exceed.
extern std::atomic<int> deepestCompletedDepth;

// 1 once standard input has ended; set by the reader, read by the poll: nobody is left to stop
// an infinite search then.
extern std::atomic<int> inputClosed;

// Raises deepestCompletedDepth to depth unless it is already as deep.
inline void raiseCompletedDepth(int depth) {
    int deepest = deepestCompletedDepth.load(std::memory_order_relaxed);
    while (deepest < depth && !deepestCompletedDepth.compare_exchange_weak(
                                  deepest, depth, std::memory_order_relaxed)) {}
}

// Starts the count of a new search: the request copied, the clock started, the flags reset.
void startSearchCount(const SearchLimits& limits);
// Counts one node; returns stopRequested after the call (non-zero = end the search).
int pollSearchLimits();
// Nodes this thread has counted so far in the current (or last) search.
inline int64_t threadNodes() {
    return int64_t{nodeCount.high} * 1024 + nodeCount.low;
}
// Nodes of every thread in the current (or last) search, as the reports show them.
inline int64_t searchedNodes() {
    return threadNodes() + helperNodes.load(std::memory_order_relaxed);
}
// Milliseconds since the current (or last) search started; wraps harmlessly.
uint32_t searchElapsedMs();
inline int stopIsRequested() {
    return searchState.stopRequested.load(std::memory_order_acquire);
}
