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

// One word per slot, written and read by every searching thread at once: the tag of the
// position and move being searched there, 0 when free. A collision only makes a thread put off
// a move it need not or search one at the same time as another, which the result never depends
// on for its correctness. Touched only while a search has helpers.
constexpr uint32_t BUSY_SLOTS = 1u << 15;
struct BusyMoves {
    std::atomic<uint32_t> slots[BUSY_SLOTS]{};
};

// The position's slot for a move, and the tag it holds there while the move is busy (a tag of
// 0 leaves the move unmarked, which is harmless).
inline uint32_t busySlot(const Position& pos, Move move) {
    return (pos.keys.indexKey ^ (move * 0x9E3779B1u)) >> 17;
}
inline uint32_t busyTag(const Position& pos, Move move) {
    return pos.keys.checkKey ^ (move * 0x85EBCA77u);
}

inline bool moveIsBusy(const BusyMoves& busy, const Position& pos, Move move) {
    return busy.slots[busySlot(pos, move)].load(std::memory_order_relaxed) == busyTag(pos, move);
}
inline void markBusy(BusyMoves& busy, const Position& pos, Move move) {
    busy.slots[busySlot(pos, move)].store(busyTag(pos, move), std::memory_order_relaxed);
}
// Frees the slot unless another thread has taken it over since.
inline void clearBusy(BusyMoves& busy, const Position& pos, Move move) {
    uint32_t tag = busyTag(pos, move);
    busy.slots[busySlot(pos, move)].compare_exchange_strong(tag, 0, std::memory_order_relaxed);
}
