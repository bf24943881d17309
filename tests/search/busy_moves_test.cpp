// The table of moves being searched: a mark is seen only for its own position and move, and
// clearing it never frees a slot another search has taken over since.
#include <gtest/gtest.h>

#include "search/busy_moves.h"

namespace {

class BusyMovesTest : public testing::Test {
  protected:
    static constexpr Move MOVE = 0x1234;
    void SetUp() override { at(0x01234567u, 0x89ABCDEFu); }
    void TearDown() override {
        for (auto& slot : busyMoves) slot.store(0);
    }
    static void at(uint32_t indexKey, uint32_t checkKey) {
        position.keys.indexKey = indexKey;
        position.keys.checkKey = checkKey;
    }
};

TEST_F(BusyMovesTest, AMarkIsSeenForItsPositionAndMoveOnly) {
    markBusy(MOVE);
    EXPECT_TRUE(moveIsBusy(MOVE));
    EXPECT_FALSE(moveIsBusy(MOVE + 1));
    at(0x01234567u, 0x89ABCDEEu); // another position that shares the slot
    EXPECT_FALSE(moveIsBusy(MOVE));
    at(0x01234567u, 0x89ABCDEFu);
    clearBusy(MOVE);
    EXPECT_FALSE(moveIsBusy(MOVE));
}

TEST_F(BusyMovesTest, ClearingLeavesASlotTakenOverByAnotherMove) {
    // another move of the same position that falls on the same slot
    Move other = MOVE + 1;
    while (busySlot(other) != busySlot(MOVE) || busyTag(other) == busyTag(MOVE)) ++other;
    markBusy(MOVE);
    markBusy(other);
    clearBusy(MOVE);
    EXPECT_TRUE(moveIsBusy(other));
    clearBusy(other);
    EXPECT_FALSE(moveIsBusy(other));
}

} // namespace
