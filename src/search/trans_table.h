// The transposition table: one always-replaced 12-byte entry per slot.
#pragma once

#include <cstdint>

#include "board/position.h"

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

// indexKey % entryCount, exact for every 32-bit key and count.
inline uint32_t slotIndex(uint32_t indexKey) {
    const uint64_t fraction = entryReciprocal * indexKey;
    return static_cast<uint32_t>((static_cast<unsigned __int128>(fraction) * entryCount) >> 64);
}

// The current position's slot (indexKey modulo entryCount); null while no table exists.
inline TTEntry* entryFor() {
    if (transTable == nullptr) return nullptr;
    return &transTable[slotIndex(position.keys.indexKey)];
}
// Starts loading the current position's slot, so that a probe made a little later, once the
// node is entered, does not wait for memory. Changes nothing.
inline void prefetchEntry() {
    if (transTable != nullptr) __builtin_prefetch(&transTable[slotIndex(position.keys.indexKey)]);
}
int probeTransTable(int alpha, int beta, int depth, int16_t& scoreOut);
Move transTableMove();
void storeTransTable(int alpha, int beta, int depth, int score, Move move);
// Brings the table (and the key table) to the size of hashMegabytes.
void resizeTransTable();
// Frees the table and the key table, as "quit" does.
void releaseTransTable();
