// Killer lists and the root sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "search/killers.h"
#include "search/root_moves.h"
#include "search/search.h"

namespace {

// Packs the target square into bits 0-6, the origin into bits 7-13 and the piece code from bit 14
// up; plainMove(1, 18) gives 1 << 7 | 18 = 146 below the piece code.
constexpr Move plainMove(int from, int to, PieceCode piece = KNIGHT) {
    return (static_cast<Move>(piece) << 14) | (static_cast<Move>(from) << 7) |
           static_cast<Move>(to);
}

class KillerTest : public testing::Test {
  protected:
    KillerLists killers;

    void SetUp() override { killers.clear(); }
    // Fills slots 0..count-1 of the ply's list with distinct plain moves.
    void fill(int atPly, int count) {
        // Each push goes to the front, so counting down leaves move k in slot k.
        for (int k = count - 1; k >= 0; --k) killers.push(plainMove(k, k + 16), atPly);
    }
};

TEST_F(KillerTest, PushMovesToTheFrontAndDropsTheLast) {
    fill(4, KILLER_SLOTS);
    Move before[KILLER_SLOTS];
    std::copy(killers.slots[4], killers.slots[4] + KILLER_SLOTS, before);
    // A move already listed must not appear twice: it leaves slot 5 for slot 0, slots 0 to 4 shift
    // back by one, and the slots behind 5 stay put.
    killers.push(before[5], 4);
    EXPECT_EQ(killers.slots[4][0], before[5]);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(killers.slots[4][k + 1], before[k]); // moved back
    for (int k = 6; k < KILLER_SLOTS; ++k) EXPECT_EQ(killers.slots[4][k], before[k]);

    const Move last = killers.slots[4][KILLER_SLOTS - 1];
    // Differs from every filled move, whose target is always its origin plus 16.
    const Move fresh = plainMove(100, 101);
    killers.push(fresh, 4);
    EXPECT_EQ(killers.slots[4][0], fresh);
    for (const Move move : killers.slots[4]) EXPECT_NE(move, last);
}

TEST_F(KillerTest, OnlyPlainMovesOnListedPliesEnter) {
    const Move refused[] = {
        plainMove(0, 16) | (static_cast<Move>(PAWN) << 17), // capture
        plainMove(52, 36, PAWN) | MOVE_EN_PASSANT,
        plainMove(100, 116, QUEEN) | MOVE_PROMOTION,
        0x404206, // e1g1
        0x807A72, // e8c8
        NULL_MOVE,
        NO_MOVE,
    };
    for (const Move move : refused) killers.push(move, 10);
    EXPECT_EQ(killers.slots[10][0], NO_MOVE);

    // The move itself is plain, so only the ply can get it refused; looking at every list also
    // catches a push that lands on another ply.
    killers.push(plainMove(1, 18), -1);
    killers.push(plainMove(1, 18), SEARCH_FRAMES);
    for (const auto& list : killers.slots) EXPECT_EQ(list[0], NO_MOVE);
}

TEST(SortRootMoves, HighestFirstAndEqualScoresKeepTheirOrder) {
    const int scores[] = {5, 7, 5, 9, 7, -3};
    const int count = static_cast<int>(std::size(scores));
    TransTable table;
    auto shared = std::make_unique<SearchShared>(table);
    auto search = std::make_unique<Search>(*shared);
    RootMove* rootMoves = search->rootMoves;
    for (int i = 0; i < count; ++i) {
        rootMoves[i].score = scores[i];
        // The move word holds the starting index, so ties stay distinguishable: the 7s keep 1
        // before 4, the 5s 0 before 2.
        rootMoves[i].move = static_cast<Move>(i);
    }
    sortRootMoves(*search, 0, count - 1);
    const Move expected[] = {3, 1, 4, 0, 2, 5};
    for (int i = 0; i < count; ++i) EXPECT_EQ(rootMoves[i].move, expected[i]) << i;
}

} // namespace
