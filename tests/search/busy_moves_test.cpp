// The table of moves being searched: a mark is seen only for its own position and move, and
// clearing it never frees a slot another search has taken over since.
#include <gtest/gtest.h>

#include "search/busy_moves.h"

namespace {

class BusyMovesTest : public testing::Test {
  protected:
    static constexpr Move MOVE = 0x1234;
    BusyMoves busy;
    Position pos; // only its keys matter

    void SetUp() override { at(0x01234567u, 0x89ABCDEFu); }
    void at(uint32_t indexKey, uint32_t checkKey) { pos.keys = HashKeys{indexKey, checkKey}; }
};

TEST_F(BusyMovesTest, AMarkIsSeenForItsPositionAndMoveOnly) {
    markBusy(busy, pos, MOVE);
    EXPECT_TRUE(moveIsBusy(busy, pos, MOVE));
    EXPECT_FALSE(moveIsBusy(busy, pos, MOVE + 1));
    at(0x01234567u, 0x89ABCDEEu); // another position that shares the slot
    EXPECT_FALSE(moveIsBusy(busy, pos, MOVE));
    at(0x01234567u, 0x89ABCDEFu);
    clearBusy(busy, pos, MOVE);
    EXPECT_FALSE(moveIsBusy(busy, pos, MOVE));
}

TEST_F(BusyMovesTest, ClearingLeavesASlotTakenOverByAnotherMove) {
    // another move of the same position that falls on the same slot
    Move other = MOVE + 1;
    while (busySlot(pos, other) != busySlot(pos, MOVE) || busyTag(pos, other) == busyTag(pos, MOVE))
        ++other;
    markBusy(busy, pos, MOVE);
    markBusy(busy, pos, other);
    clearBusy(busy, pos, MOVE);
    EXPECT_TRUE(moveIsBusy(busy, pos, other));
    clearBusy(busy, pos, other);
    EXPECT_FALSE(moveIsBusy(busy, pos, other));
}

} // namespace
