/*
 * Drives a hash table of search results through its calls and checks what they return and leave in
 * the slots. The fixture gives each test a fresh 1 MB table and a current pair of keys: the index
 * key picks the slot, the check key tells which position the slot holds. Some tests plant entries
 * with writeEntry and then probe, others store and then read the raw slot with readEntry, so the
 * two directions are checked apart. A heap hook has to be set before the resize it should affect.
 */
#include "search/trans_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "board/hash_keys.h"
#include "board/position.h"
#include "support/memory.h"

namespace {

constexpr uint32_t INDEX_KEY = 123457;
constexpr uint32_t CHECK_KEY = 0xC0FFEE01;
constexpr Move SOME_MOVE = (6u << 14) | (0x14u << 7) | 0x34u; // a pawn from e2 to e4

class TransTableTest : public testing::Test {
  protected:
    TransTable table;
    HashKeys keys{}; // of the position the calls are made for

    void SetUp() override {
        table.resize(1);
        // A fatal failure here makes the framework skip the test body, so tests may dereference
        // entryFor() while they keep this table.
        ASSERT_NE(table.entryFor(0), nullptr);
        at(INDEX_KEY, CHECK_KEY);
    }

    void at(uint32_t indexKey, uint32_t checkKey) { keys = HashKeys{indexKey, checkKey}; }
    TTEntry* entryFor() const { return table.entryFor(keys.indexKey); }
    Move tableMove() const { return table.bestMove(keys); }
    int probe(int alpha, int beta, int depth, int16_t& scoreOut) const {
        return table.probe(keys, alpha, beta, depth, scoreOut);
    }
    void store(int alpha, int beta, int depth, int score, Move move) {
        table.store(keys, alpha, beta, depth, score, move);
    }
};

struct ProbeCase {
    const char* name;
    uint8_t bound;
    int16_t score;
    int8_t entryDepth;
    int alpha, beta, depth;
    bool hit;
    int16_t scoreOut; // expected; 7777 = left unchanged
};

// An exact score is brought into the window: 500 in -100..100 gives 100. A lower bound answers
// only when it reaches beta, so 200 serves beta 200 but not 201; an upper bound mirrors this at
// alpha. The entry must be at least as deep as the probe. Depth -1 against 0 also checks the sign,
// since read as unsigned it would be 255 and pass.
const ProbeCase probeCases[] = {
    {"exact clamped to beta", BOUND_EXACT, 500, 4, -100, 100, 4, true, 100},
    {"exact clamped to alpha", BOUND_EXACT, 500, 4, 600, 700, 4, true, 600},
    {"exact inside the window", BOUND_EXACT, 50, 4, -100, 100, 4, true, 50},
    {"lower bound at beta", BOUND_LOWER, 200, 4, 0, 200, 4, true, 200},
    {"lower bound below beta", BOUND_LOWER, 200, 4, 0, 201, 4, false, 7777},
    {"upper bound at alpha", BOUND_UPPER, -50, 4, -50, 100, 4, true, -50},
    {"upper bound above alpha", BOUND_UPPER, -50, 4, -51, 100, 4, false, 7777},
    {"entry too shallow", BOUND_EXACT, 50, 4, -100, 100, 5, false, 7777},
    {"shallower probe", BOUND_EXACT, 50, 4, -100, 100, 3, true, 50},
    {"negative entry depth", BOUND_EXACT, 50, -1, -100, 100, 0, false, 7777},
    {"unknown bound", 3, 50, 4, -100, 100, 4, false, 7777},
};

TEST_F(TransTableTest, ProbeAnswersOnlyForUsableEntries) {
    for (const ProbeCase& c : probeCases) {
        // Each case overwrites the same slot, and the matching check key leaves only bound, depth
        // and window as grounds for a miss.
        writeEntry(*entryFor(), TTData{CHECK_KEY, c.score, c.entryDepth, c.bound, SOME_MOVE});
        int16_t scoreOut = 7777;
        EXPECT_EQ(probe(c.alpha, c.beta, c.depth, scoreOut), c.hit ? 1 : 0) << c.name;
        EXPECT_EQ(scoreOut, c.scoreOut) << c.name;
    }
}

TEST_F(TransTableTest, AnotherPositionInTheSlotIsAMiss) {
    // Exact, inside the window and deeper than the probe, so only the check key can cause the
    // miss.
    writeEntry(*entryFor(), TTData{CHECK_KEY, 50, 9, BOUND_EXACT, SOME_MOVE});
    at(INDEX_KEY, CHECK_KEY + 1);
    int16_t scoreOut = 7777;
    EXPECT_EQ(probe(-100, 100, 1, scoreOut), 0);
    EXPECT_EQ(scoreOut, 7777);
    EXPECT_EQ(tableMove(), NO_MOVE);
    at(INDEX_KEY, CHECK_KEY);
    EXPECT_EQ(tableMove(), SOME_MOVE);
}

TEST_F(TransTableTest, StoreTurnsTheScoreIntoABound) {
    // Both ends of the window -20..80 count as bounds: 80 is stored as a lower bound, 79 as exact.
    // Scores beyond it are cut to the edge, so 150 is kept as 80 and -300 as -20.
    const struct {
        int score;
        uint8_t bound;
        int16_t stored;
    } cases[] = {
        {150, BOUND_LOWER, 80},   {80, BOUND_LOWER, 80}, {-20, BOUND_UPPER, -20},
        {-300, BOUND_UPPER, -20}, {0, BOUND_EXACT, 0},   {79, BOUND_EXACT, 79},
    };
    for (const auto& c : cases) {
        store(-20, 80, 7, c.score, SOME_MOVE);
        const TTData e = readEntry(*entryFor());
        EXPECT_EQ(e.bound, c.bound) << "score " << c.score;
        EXPECT_EQ(e.score, c.stored) << "score " << c.score;
        EXPECT_EQ(e.depth, 7);
        EXPECT_EQ(e.checkKey, CHECK_KEY);
    }
}

TEST_F(TransTableTest, NullOrNoMoveKeepsTheSamePositionsMoveOnly) {
    store(-20, 80, 3, 0, SOME_MOVE);
    // The check key still matches, so a store without a real move carries over the move already
    // there.
    store(-20, 80, 3, 0, NULL_MOVE);
    EXPECT_EQ(tableMove(), SOME_MOVE);
    store(-20, 80, 3, 0, NO_MOVE);
    EXPECT_EQ(tableMove(), SOME_MOVE);

    // 123457 and 123457 + 87381 = 210838 both leave 36076 modulo 87381. Keeping the old move here
    // would hand this position a move from another one.
    at(INDEX_KEY + table.entryCount(), CHECK_KEY ^ 1); // same slot, another position
    store(-20, 80, 3, 0, NO_MOVE);
    EXPECT_EQ(readEntry(*entryFor()).bestMove, NO_MOVE);
    EXPECT_EQ(readEntry(*entryFor()).checkKey, CHECK_KEY ^ 1);
    at(INDEX_KEY, CHECK_KEY);
    EXPECT_EQ(tableMove(), NO_MOVE);
}

TEST_F(TransTableTest, AnEntryMixedFromTwoWritesIsNotTrusted) {
    // Another thread may rewrite a slot while it is read: words of two different writes.
    TTEntry first{};
    TTEntry second{};
    writeEntry(first, TTData{CHECK_KEY, 120, 5, BOUND_EXACT, SOME_MOVE});
    // The moves must differ: with equal ones, lock and packed from one write plus the other's move
    // would form a whole entry, and its key would rightly match.
    writeEntry(second, TTData{CHECK_KEY ^ 0x5A5A, -40, 9, BOUND_LOWER, SOME_MOVE + 1});
    const uint32_t words[2][3] = {
        {first.lock.load(), first.packed.load(), first.bestMove.load()},
        {second.lock.load(), second.packed.load(), second.bestMove.load()}};
    // Each bit of mix picks the write that supplies one word: mix 3 takes lock and packed from the
    // second, bestMove from the first. 0 and 7 are left out because they are unmixed.
    for (int mix = 1; mix < 7; ++mix) {
        TTEntry torn{};
        torn.lock.store(words[mix & 1][0]);
        torn.packed.store(words[(mix >> 1) & 1][1]);
        torn.bestMove.store(words[(mix >> 2) & 1][2]);
        const uint32_t key = readEntry(torn).checkKey;
        EXPECT_NE(key, CHECK_KEY) << "mix " << mix;
        EXPECT_NE(key, CHECK_KEY ^ 0x5A5A) << "mix " << mix;
    }
    EXPECT_EQ(readEntry(first).checkKey, CHECK_KEY);
    EXPECT_EQ(readEntry(first).score, 120);
    EXPECT_EQ(readEntry(first).depth, 5);
    EXPECT_EQ(readEntry(first).bound, BOUND_EXACT);
    EXPECT_EQ(readEntry(first).bestMove, SOME_MOVE);
}

TEST_F(TransTableTest, SizesFollowTheHashOption) {
    // An entry takes 12 bytes and a partial one is dropped: 1048576 / 12 = 87381.33 gives 87381.
    // The last row shrinks the table again after 64 MB.
    const struct {
        int megabytes;
        uint32_t entries;
    } cases[] = {{1, 87381}, {2, 174762}, {64, 5592405}, {1, 87381}};
    for (const auto& c : cases) {
        table.resize(c.megabytes);
        EXPECT_EQ(table.entryCount(), c.entries) << c.megabytes << " MB";
    }
}

TEST_F(TransTableTest, SlotIsTheIndexKeyModuloTheEntryCount) {
    for (int megabytes : {1, 2, 3, 64}) {
        table.resize(megabytes);
        const TTEntry* first = table.entryFor(0);
        ASSERT_NE(first, nullptr);
        const uint32_t n = table.entryCount();
        // Mostly keys next to multiples of n, where a remainder that is off by one shows. For 1 MB
        // the largest 32-bit multiple is 49152 * 87381 = 4294950912, which must give slot 0, and
        // the key before it slot 87380.
        const uint32_t indexKeys[] = {0,
                                      1,
                                      n - 1,
                                      n,
                                      n + 1,
                                      2 * n - 1,
                                      2 * n,
                                      INDEX_KEY,
                                      0x7FFFFFFF,
                                      0x80000000,
                                      0xDEADBEEF,
                                      0xFFFFFFFE,
                                      0xFFFFFFFF,
                                      (0xFFFFFFFF / n) * n,
                                      (0xFFFFFFFF / n) * n - 1};
        for (uint32_t key : indexKeys) {
            EXPECT_EQ(table.slotIndex(key), key % n) << megabytes << " MB, key " << key;
            EXPECT_EQ(table.entryFor(key), first + key % n) << megabytes << " MB, key " << key;
        }
        // The sequence relies on unsigned wrap and has full period modulo 2^32, so no key repeats
        // in 100000 steps. ASSERT stops at the first mismatch instead of reporting thousands.
        for (uint32_t key = 0x9E3779B9, i = 0; i < 100000; ++i, key = key * 1664525 + 1013904223)
            ASSERT_EQ(table.entryFor(key), first + key % n) << megabytes << " MB, key " << key;
    }
}

TEST_F(TransTableTest, UnchangedSizeKeepsTheContentsAndAChangedOneEmptiesThem) {
    store(-20, 80, 5, 10, SOME_MOVE);
    TTEntry* before = entryFor();
    table.resize(1);
    EXPECT_EQ(entryFor(), before);
    EXPECT_EQ(tableMove(), SOME_MOVE);

    table.resize(2);
    // The slot changes too: key 123457 sat in slot 36076 and now maps to slot 123457, as 2 MB
    // holds 174762 entries.
    EXPECT_EQ(tableMove(), NO_MOVE);
    const TTData e = readEntry(*entryFor());
    EXPECT_EQ(e.checkKey, 0u);
    EXPECT_EQ(e.bestMove, 0u);
}

TEST_F(TransTableTest, EachTableHasItsOwnEntriesAndClearEmptiesAllOfThem) {
    TransTable other;
    other.resize(1);
    store(-20, 80, 5, 10, SOME_MOVE);
    EXPECT_EQ(other.bestMove(keys), NO_MOVE);
    // Same keys, different move: with shared storage this would overwrite the first table's entry.
    other.store(keys, -20, 80, 5, 10, SOME_MOVE + 1);
    EXPECT_EQ(tableMove(), SOME_MOVE);

    // The last slot, 87380 at this size, catches a clear that stops short of the end.
    const HashKeys last{table.entryCount() - 1, CHECK_KEY};
    table.store(last, -20, 80, 5, 10, SOME_MOVE);
    TTEntry* before = entryFor();
    table.clear();
    EXPECT_EQ(table.entryCount(), 87381u);
    EXPECT_EQ(entryFor(), before);
    for (const HashKeys& cleared : {keys, last}) {
        const TTData e = readEntry(*table.entryFor(cleared.indexKey));
        EXPECT_EQ(e.checkKey, 0u);
        EXPECT_EQ(e.bestMove, 0u);
        EXPECT_EQ(table.bestMove(cleared), NO_MOVE);
    }
    EXPECT_EQ(other.bestMove(keys), SOME_MOVE + 1);
}

TEST_F(TransTableTest, ReleaseLeavesNoTableAndEveryOperationCopes) {
    table.release();
    EXPECT_EQ(table.entryCount(), 0u);
    EXPECT_EQ(entryFor(), nullptr);
    table.prefetch(INDEX_KEY);
    table.clear();
    int16_t scoreOut = 7777;
    EXPECT_EQ(probe(-100, 100, 1, scoreOut), 0);
    EXPECT_EQ(scoreOut, 7777);
    EXPECT_EQ(tableMove(), NO_MOVE);
    store(-100, 100, 1, 0, SOME_MOVE); // nothing to write into
    EXPECT_EQ(tableMove(), NO_MOVE);
}

// The heap hook receives only a size, so the request gets back to the test through this variable.
size_t requestedBytes = 0;
void* recordingRefusingHeap(size_t size) {
    requestedBytes = size;
    return nullptr;
}

// The table says what to show; it prints nothing itself.
TEST_F(TransTableTest, RefusedStorageLeavesTheEngineWithoutATable) {
    table.useHeap(recordingRefusingHeap);
    testing::internal::CaptureStdout();
    // The fixture's 1 MB table is given up as well: after a refusal there is no table at all, not
    // the earlier one.
    const std::string refusal = table.resize(8);
    std::string output = testing::internal::GetCapturedStdout();
    table.useHeap(std::malloc);

    // 8 MB holds 699050 whole entries of 12 bytes, hence 8388600 and not 8388608.
    EXPECT_EQ(refusal, "8388600 Bytes Arbeitsspeicher nicht mehr verf\xC3\xBCgbar");
    EXPECT_EQ(output, "");
    EXPECT_EQ(entryFor(), nullptr);
    EXPECT_EQ(table.entryCount(), 0u);
    store(-100, 100, 1, 0, SOME_MOVE);
    EXPECT_EQ(tableMove(), NO_MOVE);
}

TEST_F(TransTableTest, SizesAboveTheMaximumAreTakenAsTheMaximum) {
    table.useHeap(recordingRefusingHeap); // the size asked is what matters, not 1 GB of memory
    table.resize(4096);                   // would give 0 entries in 32-bit arithmetic
    table.useHeap(std::malloc);
    // 1073741824 / 12 rounds down to 89478485, the whole entries that fit in 1024 MB.
    EXPECT_EQ(requestedBytes, size_t{89478485} * 12);
}

} // namespace

namespace {

// The fill counts the current search's entries among the first thousand slots; an older
// search's entries still answer probes and give moves, as before.
TEST_F(TransTableTest, FillCountsTheCurrentSearchsEntriesOfTheSample) {
    EXPECT_EQ(table.fillPermille(), 0);
    table.startGeneration();
    // one entry in each of the first 250 slots, the keys found through the slot rule
    int stored = 0;
    for (uint32_t indexKey = 0; stored < 250; ++indexKey) {
        const uint32_t slot = table.slotIndex(indexKey);
        // Skips keys outside the first 250 slots and slots already taken; a second store into one
        // slot would raise stored but not the fill.
        if (slot >= 250 || readEntry(table.entryFor(indexKey)[0]).checkKey != 0) continue;
        at(indexKey, CHECK_KEY + indexKey);
        store(-50, 50, 3, 10, SOME_MOVE);
        ++stored;
    }
    EXPECT_EQ(table.fillPermille(), 250);
    table.startGeneration();
    EXPECT_EQ(table.fillPermille(), 0);
    int16_t score = 0;
    EXPECT_EQ(probe(-50, 50, 3, score), 1);
    EXPECT_EQ(score, 10);
    EXPECT_EQ(tableMove(), SOME_MOVE);
    // every generation in turn, none of them the emptied table's 0
    table.clear();
    EXPECT_EQ(table.fillPermille(), 0);
    for (int search = 0; search < 130; ++search) {
        table.startGeneration();
        EXPECT_EQ(table.fillPermille(), 0) << search;
        // The current keys are still those of the last store in the loop above, whose slot is
        // below 250 and so inside the sample. Storing there again gives the entry the new
        // generation, which takes the fill from 0 to 1 each turn.
        store(-50, 50, 3, 10, SOME_MOVE);
        EXPECT_EQ(table.fillPermille(), 1) << search;
        EXPECT_EQ(probe(-50, 50, 3, score), 1);
    }
}

} // namespace
