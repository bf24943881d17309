// The moves some thread of a parallel search is searching right now. A thread that comes to
// one of them as a later move of a node puts it off to the end of the node's list and searches
// the others first: by then the other thread has usually stored the result, and the threads
// spread over the tree instead of all searching the same subtree at once.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/position.h"

// Nodes of at least this remaining depth mark and defer their moves. Depths 2 and 3 measured
// slower: their subtrees are too small to pay for the table's traffic.
constexpr int DEFER_DEPTH = 4;

// 1 while the running search has helpers. The main thread sets it before the helpers start and
// clears it after they have ended; with one thread the table is never touched.
extern int deferBusyMoves;

// One word per slot, written and read by every searching thread at once: the tag of the
// position and move being searched there, 0 when free. A collision only makes a thread put off
// a move it need not or search one at the same time as another, which the result never depends
// on for its correctness.
constexpr uint32_t BUSY_SLOTS = 1u << 15;
extern std::atomic<uint32_t> busyMoves[BUSY_SLOTS];

// The current position's slot for a move, and the tag it holds there while the move is busy
// (a tag of 0 leaves the move unmarked, which is harmless).
inline uint32_t busySlot(Move move) {
    return (position.keys.indexKey ^ (move * 0x9E3779B1u)) >> 17;
}
inline uint32_t busyTag(Move move) {
    return position.keys.checkKey ^ (move * 0x85EBCA77u);
}

inline bool moveIsBusy(Move move) {
    return busyMoves[busySlot(move)].load(std::memory_order_relaxed) == busyTag(move);
}
inline void markBusy(Move move) {
    busyMoves[busySlot(move)].store(busyTag(move), std::memory_order_relaxed);
}
// Frees the slot unless another thread has taken it over since.
inline void clearBusy(Move move) {
    uint32_t tag = busyTag(move);
    busyMoves[busySlot(move)].compare_exchange_strong(tag, 0, std::memory_order_relaxed);
}
