// The draw test of the game history, called right after a move as the search calls it.
#include <unordered_set>

#include "board_test_support.h"

#include "board/history_draw.h"

namespace {

class HistoryDrawTest : public testing::Test {
  protected:
    // isDrawByHistory right after the move is made at the root slot, as tryMove calls it. A
    // plain move must get the same answer before it is made, from the key it will give.
    static int drawAfter(Position& pos, const std::string& moveText) {
        const Move move = legalMoveOf(pos, moveText);
        EXPECT_NE(move, NO_MOVE) << moveText;
        pos.stackTop = &pos.moveStack[ROOT_SLOT];
        pos.stackTop->move = move;
        const bool plain = (move & NOT_PLAIN) == 0;
        const int foreseen =
            plain ? isDrawByHistoryWith(pos, checkKeyAfterPlainMove(pos, move)) : 0;
        makeMove(pos, pos.stackTop);
        const int draw = isDrawByHistory(pos);
        unmakeMove(pos, pos.stackTop);
        if (plain) {
            EXPECT_EQ(foreseen, draw) << moveText << " before it is made";
        }
        return draw;
    }
};

TEST_F(HistoryDrawTest, ASingleRecurrenceOfARecordedPositionIsADraw) {
    struct Case {
        const char* name;
        const char* setup;
        const char* move;
        int draw;
    };
    const Case cases[] = {
        {"return to a position reached by a pawn move", "startpos moves e2e4 g8f6 g1f3 f6g8",
         "f3g1", 1},
        {"first return to the set-up position", "startpos moves g1f3 g8f6 f3g1", "f6g8", 0},
        {"second return to the set-up position",
         "startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1", "f6g8", 1},
        {"a new position", "startpos moves g1f3 g8f6", "b1c3", 0},
        {"a pawn move is never a repetition", "startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1",
         "e7e6", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Position pos = positionOf(c.setup);
        EXPECT_EQ(drawAfter(pos, c.move), c.draw);
    }
}

TEST_F(HistoryDrawTest, FiftyReversiblePliesNeedARealMoveBeforeThem) {
    // The rook move h1h2 leads from the first position to the second; from there a walk of
    // reversible moves that never repeats a position: at each ply the first legal one, in
    // generation order, that reaches a new position.
    const std::string before = "fen r3k3/8/8/8/8/8/8/4K2R w - - 0 1 moves h1h2";
    const std::string after = "fen r3k3/8/8/8/8/8/7R/4K3 b - - 0 1 moves";
    std::unordered_set<uint32_t> seen;
    seen.insert(positionOf("fen r3k3/8/8/8/8/8/8/4K2R w - - 0 1").keys.checkKey);
    std::string moves;
    std::vector<std::string> walk;
    while (walk.size() < 50) {
        Position pos = positionOf(after + moves);
        seen.insert(pos.keys.checkKey);
        MoveList list;
        list.count = 0;
        generateLegalMoves(pos, list);
        std::string chosen;
        for (int i = 0; i < list.count && chosen.empty(); ++i) {
            const Move move = list.moves[i];
            if ((move & (MOVE_TACTICAL_BITS | MOVE_SPECIAL_BITS)) || movedPiece(move) == PAWN)
                continue;
            const std::string text = moveToText(move).text;
            if (!seen.count(positionOf(after + moves + " " + text).keys.checkKey)) chosen = text;
        }
        ASSERT_FALSE(chosen.empty());
        walk.push_back(chosen);
        moves += " " + chosen;
    }
    const std::string last = walk.back();
    moves.resize(moves.size() - last.size() - 1);

    // 49 recorded plies and the one made reach down to the bottom of the history
    Position pos = positionOf(after + moves);
    EXPECT_EQ(drawAfter(pos, last), 0);
    // the same 50 with the rook move recorded below them
    pos = positionOf(before + moves);
    EXPECT_EQ(drawAfter(pos, last), 1);
}

// The count and the repetition the endgame tables are told of, read off the history.
TEST(HistoryQuestions, CountReversiblePliesAndFindRepetitions) {
    const struct {
        const char* setup;
        int count;
        bool repeated;
    } cases[] = {
        {"fen 8/8/8/4k3/8/8/8/KR6 w - - 0 1", 0, false},
        {"fen 8/8/8/4k3/8/8/8/KR6 w - - 0 1 moves b1b2 e5e6 b2b1", 3, false},
        {"fen 8/8/8/4k3/8/8/8/KR6 w - - 0 1 moves b1b2 e5e6 b2b1 e6e5 b1b2", 5, true},
        {"fen 8/8/8/4k3/8/8/p7/KR6 w - - 0 1 moves b1b2 e5e6 b2a2 e6e5 a2b2", 2, false},
        {"fen 8/8/8/4k3/8/8/P7/KR6 w - - 0 1 moves b1b2 e5e6 a2a4 e6e5", 1, false},
    };
    for (const auto& c : cases) {
        const Position pos = positionOf(c.setup);
        EXPECT_EQ(fiftyMoveCount(pos), c.count) << c.setup;
        EXPECT_EQ(historyHasRepeated(pos), c.repeated) << c.setup;
    }
}

} // namespace
