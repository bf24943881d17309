/*
 * Resets the counters of a new search and decides, node by node, when it must end. The inline poll
 * in the header handles the common case and comes here when the low count is full or a node limit
 * is set. Each limit that is reached sets the one shared stop flag, which every thread's poll
 * reads.
 */
#include "search/search.h"

#include "support/platform.h"

// No helper may still be running: the limits are copied without a lock, and clearing the stop flag
// would let it search on.
void startSearchCount(Search& s, const SearchLimits& limits) {
    SearchShared& shared = s.shared;
    shared.limits = limits;
    shared.infiniteSearch.store(limits.infinite, std::memory_order_release);
    shared.startTick = tickCount();
    shared.stopRequested.store(0, std::memory_order_release);
    s.nodeCount = NodeCount{0, 0};
    s.nextProgressMs = PROGRESS_INTERVAL_MS;
    shared.helperNodes.store(0, std::memory_order_relaxed);
    shared.tablebaseHits.store(0, std::memory_order_relaxed);
    shared.rootInTablebase = false;
    shared.deepestCompletedDepth.store(0, std::memory_order_relaxed);
}

uint32_t searchElapsedMs(const SearchShared& shared) {
    // Unsigned subtraction survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    return tickCount() - shared.startTick;
}

// The test made once per 4096 nodes: the end of input, the clock and the fixed move time.
static void testLimitsByTime(SearchShared& shared) {
    if (shared.infiniteSearch.load(std::memory_order_acquire) == 1) {
        // Nobody is left to send "stop" to an infinite or ponder search.
        if (shared.inputClosed.load(std::memory_order_acquire) == 1)
            shared.stopRequested.store(1, std::memory_order_release);
        // Skips the depth and time tests below; a node limit still applies.
        return;
    }
    const SearchLimits& limits = shared.limits;
    // several lines are the main thread's to complete: a helper's last iteration has one
    if (limits.depthLimit > 0 && limits.multiPv <= 1 &&
        shared.deepestCompletedDepth.load(std::memory_order_relaxed) >= limits.depthLimit)
        shared.stopRequested.store(1, std::memory_order_release);
    const uint32_t elapsed = searchElapsedMs(shared);
    if (limits.clockLimited == 1 && elapsed >= static_cast<uint32_t>(limits.timeLimitMs))
        shared.stopRequested.store(1, std::memory_order_release);
    if (limits.moveTimeMs > 0 && elapsed >= static_cast<uint32_t>(limits.moveTimeMs))
        shared.stopRequested.store(1, std::memory_order_release);
}

template <typename Polls> bool pollSearchLimitsFully(Search& s) {
    SearchShared& shared = s.shared;
    // The node is counted even when the carry is left out. At 4095 a timed poll makes low 4096,
    // then 0, and high grows by 4, which is the same 4096 nodes.
    if (++s.nodeCount.low > 4095 && Polls::CARRY) {
        s.nodeCount.high += 4;
        s.nodeCount.low -= 4096;
        if (s.isHelper)
            shared.helperNodes.fetch_add(4096, std::memory_order_relaxed);
        else {
            testLimitsByTime(shared);
            if (s.sink != nullptr) reportProgressWhenDue(s);
        }
    }
    const SearchLimits& limits = shared.limits;
    // Holds only once the depth nodeLimitFromDepth is complete, so a search may run past its node
    // limit until then.
    if (limits.nodeLimit != 0 && s.threadNodes() >= limits.nodeLimit && !s.isHelper &&
        shared.deepestCompletedDepth.load(std::memory_order_relaxed) >= limits.nodeLimitFromDepth)
        shared.stopRequested.store(1, std::memory_order_release);
    return shared.stopRequested.load(std::memory_order_acquire) != 0;
}

// The template's body is visible only here, so both kinds of polls are instantiated for callers
// elsewhere.
template bool pollSearchLimitsFully<TimedPolls>(Search& s);
template bool pollSearchLimitsFully<UntimedPolls>(Search& s);
