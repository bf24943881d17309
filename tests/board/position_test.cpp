// Position as a value: an empty default, clear(), and copies that own their move stack.
#include "board_test_support.h"

namespace {

TEST(Position, ADefaultPositionIsEmptyWithItsStackTopAtTheRootSlot) {
    const Position pos;
    EXPECT_EQ(pos.pieceTotal, 0);
    EXPECT_EQ(pos.occupied, 0u);
    EXPECT_EQ(pos.moveStack[HISTORY_TOP].move, NO_MOVE);
    EXPECT_TRUE(historyTexts(pos).empty());
    EXPECT_EQ(pos.stackTop, &pos.moveStack[ROOT_SLOT]);
}

// Starts from a position with history and one search move, so clear() has to reset the board, both
// parts of the stack and stackTop.
TEST(Position, ClearGivesTheDefaultPositionBack) {
    Position pos = positionOf("startpos moves e2e4 e7e5");
    pos.stackTop->move = legalMoveOf(pos, "g1f3");
    makeMove(pos, pos.stackTop);
    ++pos.stackTop;
    pos.clear();
    EXPECT_TRUE(samePosition(pos, Position()));
}

// Two plies into the search slots, so that the slot is not the one a set-up leaves.
Position positionInTheSearchPath() {
    Position pos = positionOf("startpos moves e2e4 e7e5");
    for (const char* text : {"g1f3", "b8c6"}) {
        pos.stackTop->move = legalMoveOf(pos, text);
        // The move is written into its slot first, makeMove works on that slot, and only then does
        // stackTop step to the next free one.
        makeMove(pos, pos.stackTop);
        ++pos.stackTop;
    }
    return pos;
}

// stackTop points into the position's own array, so copying the pointer as it stands would leave
// the copy working on the original's stack. Construction and assignment are both checked.
TEST(Position, ACopysStackTopPointsIntoItsOwnMoveStackAtTheSameSlot) {
    const Position original = positionInTheSearchPath();
    ASSERT_EQ(original.stackTop, &original.moveStack[ROOT_SLOT + 2]);
    const Position copy = original;
    EXPECT_EQ(copy.stackTop, &copy.moveStack[ROOT_SLOT + 2]);
    EXPECT_TRUE(samePosition(copy, original));
    // The target already has a stackTop at another slot, which assignment must replace.
    Position assigned = positionOf("startpos");
    assigned = original;
    EXPECT_EQ(assigned.stackTop, &assigned.moveStack[ROOT_SLOT + 2]);
    EXPECT_TRUE(samePosition(assigned, original));
}

TEST(Position, TakingMovesBackOnACopyLeavesTheOriginalAsItWas) {
    const Position original = positionInTheSearchPath();
    const Position kept = original;
    Position copy = original;
    for (int i = 0; i < 2; ++i) {
        // stackTop is one past the last move, so it steps back before the move is taken back.
        --copy.stackTop;
        unmakeMove(copy, copy.stackTop);
    }
    EXPECT_EQ(copy.sideToMove, WHITE);
    EXPECT_EQ(copy.board[0x06].piece, KNIGHT); // g1
    EXPECT_EQ(checkPositionConsistency(copy), "");
    EXPECT_TRUE(samePosition(original, kept));
    EXPECT_EQ(original.board[0x25].piece, KNIGHT); // f3
}

} // namespace
