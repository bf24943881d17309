// The transposition table: one always-replaced 12-byte entry per slot.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "support/prefetch.h"

constexpr uint8_t BOUND_UPPER = 0;
constexpr uint8_t BOUND_EXACT = 1;
constexpr uint8_t BOUND_LOWER = 2;

struct TTEntry {
    uint32_t checkKey; // checkKey of the position that wrote the entry
    int16_t score;     // exact score or the window bound the result crossed
    int8_t depth;      // remaining depth of that search
    uint8_t bound;     // BOUND_*
    Move bestMove;     // best move found, or NO_MOVE
};
static_assert(sizeof(TTEntry) == 12, "entries are counted at 12 bytes");

constexpr int MAX_HASH_MEGABYTES = 1024;

extern TTEntry* transTable; // null while no table exists
extern uint32_t entryCount; // 0 while no table exists
// 2^64 / entryCount rounded up (wrapping to 0 for one entry), set with entryCount: a slot
// index then takes two multiplications instead of a division.
extern uint64_t entryReciprocal;

// indexKey % entryCount, exact for every 32-bit key and count: the fraction indexKey /
// entryCount in 64 fixed-point bits, times entryCount, holds the remainder in the bits above
// 64. The product is taken by 32-bit halves of the fraction (f = h * 2^32 + l):
// floor(f * n / 2^64) = floor((h * n + floor(l * n / 2^32)) / 2^32), with no 128-bit type.
inline uint32_t slotIndex(uint32_t indexKey) {
    const uint64_t fraction = entryReciprocal * indexKey;
    const uint64_t low = (fraction & 0xFFFFFFFFu) * entryCount;
    const uint64_t high = (fraction >> 32) * entryCount;
    return static_cast<uint32_t>((high + (low >> 32)) >> 32);
}

// The current position's slot (indexKey modulo entryCount); null while no table exists.
inline TTEntry* entryFor() {
    if (transTable == nullptr) return nullptr;
    return &transTable[slotIndex(position.keys.indexKey)];
}
// Starts loading the current position's slot, so that a probe made a little later, once the
// node is entered, does not wait for memory. Changes nothing.
inline void prefetchEntry() {
    if (transTable != nullptr) prefetchMemory(&transTable[slotIndex(position.keys.indexKey)]);
}
int probeTransTable(int alpha, int beta, int depth, int16_t& scoreOut);
Move transTableMove();
void storeTransTable(int alpha, int beta, int depth, int score, Move move);
// Brings the table to the size of the "Hash" option, in megabytes (taken as 0..1024); a new
// table is empty. The same size keeps the table and its entries.
void resizeTransTable(int megabytes);
// Frees the table, as "quit" does.
void releaseTransTable();
// Empties every entry of the table as it is.
void clearTransTable();
