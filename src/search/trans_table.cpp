/*
 * Keeps search results in one flat array, the slot chosen by indexKey and the owner confirmed by
 * checkKey. Readers and store work on a local copy that readEntry unpacks; store changes it and
 * writes it back whole with writeEntry. Until resize has obtained storage, entryFor returns null,
 * so lookups miss and stores do nothing.
 */
#include "search/trans_table.h"

#include <cstdlib>
#include <cstring>

#include "support/memory.h"

int TransTable::probe(const HashKeys& keys, int alpha, int beta, int depth,
                      int16_t& scoreOut) const {
    const TTEntry* slot = entryFor(keys.indexKey);
    if (slot == nullptr) return 0;
    const TTData e = readEntry(*slot);
    if (e.checkKey != keys.checkKey) return 0;
    // A shallower search cannot decide this node, though bestMove still hands out its move,
    // whatever the depth.
    if (depth > e.depth) return 0;
    switch (e.bound) {
    case BOUND_EXACT:
        scoreOut = e.score;
        // With a window of 10..50, a stored 80 returns 50 and a stored -5 returns 10.
        if (e.score > beta) scoreOut = static_cast<int16_t>(beta);
        if (e.score < alpha) scoreOut = static_cast<int16_t>(alpha);
        return 1;
    case BOUND_LOWER:
        // The true score is at least e.score, so only a bound reaching beta settles the node: with
        // beta 50, a stored 60 returns 50, a stored 40 nothing.
        if (e.score < beta) return 0;
        scoreOut = static_cast<int16_t>(beta);
        return 1;
    case BOUND_UPPER:
        if (e.score > alpha) return 0;
        scoreOut = static_cast<int16_t>(alpha);
        return 1;
    default:
        return 0;
    }
}

Move TransTable::bestMove(const HashKeys& keys) const {
    const TTEntry* slot = entryFor(keys.indexKey);
    if (slot == nullptr) return NO_MOVE;
    const TTData e = readEntry(*slot);
    return e.checkKey == keys.checkKey ? e.bestMove : NO_MOVE;
}

void TransTable::store(const HashKeys& keys, int alpha, int beta, int depth, int score, Move move) {
    TTEntry* slot = entryFor(keys.indexKey);
    if (slot == nullptr) return;
    TTData e = readEntry(*slot);
    // Always replace; a slot taken over from another position forgets that one's move.
    if (e.checkKey != keys.checkKey) {
        e.checkKey = keys.checkKey;
        e.bestMove = NO_MOVE;
    }
    // A result without a real move keeps the move an earlier search of the same position left
    // here.
    if ((move & (NULL_MOVE | NO_MOVE)) == 0) e.bestMove = move;
    e.generation = generation_;
    e.depth = static_cast<int8_t>(depth);
    auto s = static_cast<int16_t>(score);
    if (s >= beta) {
        e.bound = BOUND_LOWER;
        e.score = static_cast<int16_t>(beta);
    } else if (s <= alpha) {
        e.bound = BOUND_UPPER;
        e.score = static_cast<int16_t>(alpha);
    } else {
        e.bound = BOUND_EXACT;
        e.score = s;
    }
    writeEntry(*slot, e);
}

int TransTable::fillPermille() const {
    const uint32_t sample = entryCount_ < 1000 ? entryCount_ : 1000;
    if (sample == 0) return 0;
    uint32_t current = 0;
    for (uint32_t i = 0; i < sample; ++i)
        if (readEntry(entries_[i]).generation == generation_) ++current;
    return static_cast<int>(current * 1000 / sample);
}

void TransTable::release() {
    std::free(entries_);
    entries_ = nullptr;
    entryCount_ = 0;
    reciprocal_ = 0;
}

void TransTable::clear() {
    if (entries_ != nullptr)
        std::memset(static_cast<void*>(entries_), 0,
                    static_cast<size_t>(entryCount_) * sizeof(TTEntry));
}

std::string TransTable::resize(int megabytes) {
    // Above the announced maximum the byte count would no longer fit 32 bits.
    uint32_t size = megabytes < 0 ? 0u : static_cast<uint32_t>(megabytes);
    if (size > MAX_HASH_MEGABYTES) size = MAX_HASH_MEGABYTES;
    // Whole entries only: 1 MB gives 1048576 / 12 = 87381 entries.
    const uint32_t wanted = (size << 20) / static_cast<uint32_t>(sizeof(TTEntry));
    if (wanted == entryCount_) return "";

    // Freed before the new request, so both tables never need memory together; a refusal then
    // leaves the count at 0.
    release();
    if (wanted == 0) return "";
    const uint32_t bytes = wanted * static_cast<uint32_t>(sizeof(TTEntry));
    entries_ = static_cast<TTEntry*>(allocZeroed(bytes, heap_));
    // refused: the engine runs without a table
    if (entries_ == nullptr) return refusedBlockMessage(bytes);
    entryCount_ = wanted;
    // Must change together with entryCount_, since slotIndex multiplies by both. For one entry it
    // wraps to 0, and every key maps to slot 0.
    reciprocal_ = UINT64_MAX / wanted + 1;
    return "";
}
