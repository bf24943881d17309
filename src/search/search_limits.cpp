/*
 * Decides when a search must end and keeps the node counts that decision needs. startSearchCount
 * resets the shared state and the calling thread's own count, so it has to run before polling
 * begins. While no stop is set, each pollSearchLimits call counts one node, and the stop flag it
 * returns stays set until the next start. The main thread tests the limits; helpers add their
 * nodes to a shared total and obey the flag.
 */
#include "search/search_limits.h"

#include "support/platform.h"
#include "support/thread_state.h"

SearchState searchState;
constinit SEARCH_THREAD_LOCAL NodeCount nodeCount{};
constinit SEARCH_THREAD_LOCAL int isHelperThread = 0;
std::atomic<int64_t> helperNodes{0};
std::atomic<int> deepestCompletedDepth{0};
std::atomic<int> inputClosed{0};

void startSearchCount(const SearchLimits& limits) {
    searchState.limits = limits;
    searchState.infiniteSearch.store(limits.infinite, std::memory_order_release);
    searchState.startTick = tickCount();
    searchState.stopRequested.store(0, std::memory_order_release);
    nodeCount = NodeCount{0, 0};
    helperNodes.store(0, std::memory_order_relaxed);
    deepestCompletedDepth.store(0, std::memory_order_relaxed);
}

uint32_t searchElapsedMs() {
    // Unsigned subtraction stays right across a wrap of the tick counter: from 0xFFFFFFF0 to 0x10
    // gives 32 ms.
    return tickCount() - searchState.startTick;
}

// The test made once per 4096 nodes: the end of input, the clock and the fixed move time.
static void testLimitsByTime() {
    if (searchState.infiniteSearch.load(std::memory_order_acquire) == 1) {
        // Nobody is left to send "stop" to an infinite or ponder search.
        if (inputClosed.load(std::memory_order_acquire) == 1)
            searchState.stopRequested.store(1, std::memory_order_release);
        // This skips the depth, clock and move-time tests below; the node limit in
        // pollSearchLimits still applies.
        return;
    }
    const SearchLimits& limits = searchState.limits;
    if (limits.depthLimit > 0 &&
        deepestCompletedDepth.load(std::memory_order_relaxed) >= limits.depthLimit)
        searchState.stopRequested.store(1, std::memory_order_release);
    const uint32_t elapsed = searchElapsedMs();
    if (limits.clockLimited == 1 && elapsed >= static_cast<uint32_t>(limits.timeLimitMs))
        searchState.stopRequested.store(1, std::memory_order_release);
    if (limits.moveTimeMs > 0 && elapsed >= static_cast<uint32_t>(limits.moveTimeMs))
        searchState.stopRequested.store(1, std::memory_order_release);
}

int pollSearchLimits() {
    const int stop = searchState.stopRequested.load(std::memory_order_acquire);
    if (stop != 0) return stop;
    if (++nodeCount.low > 4095) {
        nodeCount.high += 4;
        nodeCount.low -= 4096;
        // Adding in batches keeps helpers off the shared counter, which therefore lags each
        // running helper by up to 4095 nodes.
        if (isHelperThread)
            helperNodes.fetch_add(4096, std::memory_order_relaxed);
        else
            testLimitsByTime();
    }
    // Tested on every counted node, not once per batch, so a limit of 1000 is not stretched to
    // 4096.
    if (searchState.limits.nodeLimit != 0 && threadNodes() >= searchState.limits.nodeLimit &&
        !isHelperThread)
        searchState.stopRequested.store(1, std::memory_order_release);
    return searchState.stopRequested.load(std::memory_order_acquire);
}
