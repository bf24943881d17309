// The transposition table: one always-replaced 12-byte entry per slot, shared by every
// searching thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/position.h"
#include "support/memory.h"
#include "support/prefetch.h"

constexpr uint8_t BOUND_UPPER = 0;
constexpr uint8_t BOUND_EXACT = 1;
constexpr uint8_t BOUND_LOWER = 2;

// What one entry holds.
struct TTData {
    uint32_t checkKey; // checkKey of the position that wrote the entry
    int16_t score;     // exact score or the window bound the result crossed
    int8_t depth;      // remaining depth of that search
    uint8_t bound;     // BOUND_*
    Move bestMove;     // best move found, or NO_MOVE
    // The search that wrote the entry, 1..63 round and round; 0 in a fresh table. Only the
    // table's fill reads it.
    uint8_t generation = 0;
};

// An entry as stored: three words that threads read and write at the same time, each atomic
// with relaxed order (plain loads and stores on the processors we build for). The first word
// is the check key XOR the other two, so an entry read while another thread rewrites it (the
// words from two different writes) yields a check key of no position and is not trusted;
// hash moves pass the board-fit test besides. The all-zero entry of a fresh table reads as
// key 0, depth 0, an upper bound of 0 and move 0.
struct TTEntry {
    std::atomic<uint32_t> lock;   // checkKey ^ packed ^ bestMove
    std::atomic<uint32_t> packed; // score (low 16 bits), depth, bound (high 8 bits)
    std::atomic<uint32_t> bestMove;
};
static_assert(sizeof(TTEntry) == 12, "entries are counted at 12 bytes");
static_assert(std::atomic<uint32_t>::is_always_lock_free);

inline TTData readEntry(const TTEntry& e) {
    const uint32_t lock = e.lock.load(std::memory_order_relaxed);
    const uint32_t packed = e.packed.load(std::memory_order_relaxed);
    const uint32_t move = e.bestMove.load(std::memory_order_relaxed);
    return TTData{lock ^ packed ^ move,
                  static_cast<int16_t>(packed & 0xFFFF),
                  static_cast<int8_t>((packed >> 16) & 0xFF),
                  static_cast<uint8_t>((packed >> 24) & 3),
                  move,
                  static_cast<uint8_t>(packed >> 26)};
}

inline void writeEntry(TTEntry& e, const TTData& data) {
    const uint32_t packed = static_cast<uint32_t>(static_cast<uint16_t>(data.score)) |
                            static_cast<uint32_t>(static_cast<uint8_t>(data.depth)) << 16 |
                            static_cast<uint32_t>(data.bound | data.generation << 2) << 24;
    e.lock.store(data.checkKey ^ packed ^ data.bestMove, std::memory_order_relaxed);
    e.packed.store(packed, std::memory_order_relaxed);
    e.bestMove.store(data.bestMove, std::memory_order_relaxed);
}

// The largest table the "Hash" option offers. A build whose memory has a ceiling (WebAssembly)
// defines MORVEK_MAX_HASH_MEGABYTES from it, so that the engine offers only what it can hold.
#ifdef MORVEK_MAX_HASH_MEGABYTES
constexpr int MAX_HASH_MEGABYTES = MORVEK_MAX_HASH_MEGABYTES;
#else
constexpr int MAX_HASH_MEGABYTES = 1024;
#endif

// The table and its size. The engine has one that every search shares; a test or a tool can
// make its own. Entries are read and written by every searching thread at once; the size
// changes only while no search runs.
class TransTable {
  public:
    TransTable() = default;
    ~TransTable() { release(); }
    TransTable(const TransTable&) = delete;
    TransTable& operator=(const TransTable&) = delete;

    // Brings the table to the size of the "Hash" option, in megabytes (taken as
    // 0..MAX_HASH_MEGABYTES); a new table is empty. The same size keeps the table and its entries.
    // When the heap refuses the storage the table is left without one, and the message to show
    // is returned ("" when the table has its size).
    std::string resize(int megabytes);
    // The heap the table takes its storage from: malloc, unless a test gives its own.
    void useHeap(Heap heap) { heap_ = heap; }
    // Frees the table, as "quit" does.
    void release();
    // Empties every entry of the table as it is.
    void clear();
    uint32_t entryCount() const { return entryCount_; }
    // The next search's entries are told apart from older ones; between searches only.
    void startGeneration() { generation_ = static_cast<uint8_t>(generation_ % 63 + 1); }
    // Permille of the first thousand entries (all, when fewer) written by the current search.
    int fillPermille() const;

    // The slot of a position's indexKey; null while no table exists.
    TTEntry* entryFor(uint32_t indexKey) const {
        if (entries_ == nullptr) return nullptr;
        return &entries_[slotIndex(indexKey)];
    }
    // Starts loading a position's slot, so that a probe made a little later, once the node is
    // entered, does not wait for memory. Changes nothing. An entry of 12 bytes may span two
    // cache lines, so both of its ends are asked for.
    MORVEK_PREFETCH_INLINE void prefetch(uint32_t indexKey) const {
        if (entries_ == nullptr) return;
        const auto* entry = reinterpret_cast<const char*>(&entries_[slotIndex(indexKey)]);
        prefetchMemory(entry);
        prefetchMemory(entry + sizeof(TTEntry) - 1);
    }

    // 1 when the entry of the position decides the node with the window and depth: the score,
    // clamped to the window, in scoreOut.
    int probe(const HashKeys& keys, int alpha, int beta, int depth, int16_t& scoreOut) const;
    // The position's stored best move, NO_MOVE for none.
    Move bestMove(const HashKeys& keys) const;
    // Stores the node's result (always replacing), the score as a bound of the window.
    void store(const HashKeys& keys, int alpha, int beta, int depth, int score, Move move);

    // indexKey % entryCount, exact for every 32-bit key and count: the fraction indexKey /
    // entryCount in 64 fixed-point bits, times entryCount, holds the remainder in the bits
    // above 64. The product is taken by 32-bit halves of the fraction (f = h * 2^32 + l):
    // floor(f * n / 2^64) = floor((h * n + floor(l * n / 2^32)) / 2^32), with no 128-bit type.
    uint32_t slotIndex(uint32_t indexKey) const {
        const uint64_t fraction = reciprocal_ * indexKey;
        const uint64_t low = (fraction & 0xFFFFFFFFu) * entryCount_;
        const uint64_t high = (fraction >> 32) * entryCount_;
        return static_cast<uint32_t>((high + (low >> 32)) >> 32);
    }

  private:
    TTEntry* entries_ = nullptr; // null while no table exists
    uint32_t entryCount_ = 0;    // 0 while no table exists
    // 2^64 / entryCount rounded up (wrapping to 0 for one entry), set with entryCount: a slot
    // index then takes two multiplications instead of a division.
    uint64_t reciprocal_ = 0;
    uint8_t generation_ = 1; // stored with every entry; never 0, the fresh table's
    Heap heap_ = std::malloc;
};
