// Killer lists, the history draw test, the root sort, and hash moves that do not fit the board.
#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "search/search_fixture.h"

#include "board/make_move.h"
#include "search/move_ordering.h"

namespace {

constexpr Move plainMove(int from, int to, PieceCode piece = KNIGHT) {
    return (static_cast<Move>(piece) << 14) | (static_cast<Move>(from) << 7) |
           static_cast<Move>(to);
}

class KillerTest : public testing::Test {
  protected:
    void SetUp() override { clearKillerLists(); }
    // Fills slots 0..count-1 of the ply's list with distinct plain moves.
    static void fill(int atPly, int count) {
        for (int k = count - 1; k >= 0; --k) pushKiller(plainMove(k, k + 16), atPly);
    }
};

TEST_F(KillerTest, PushMovesToTheFrontAndDropsTheLast) {
    fill(4, KILLER_SLOTS);
    Move before[KILLER_SLOTS];
    std::copy(killerLists[4], killerLists[4] + KILLER_SLOTS, before);
    pushKiller(before[5], 4);
    EXPECT_EQ(killerLists[4][0], before[5]);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(killerLists[4][k + 1], before[k]); // moved back
    for (int k = 6; k < KILLER_SLOTS; ++k) EXPECT_EQ(killerLists[4][k], before[k]);

    const Move last = killerLists[4][KILLER_SLOTS - 1];
    const Move fresh = plainMove(100, 101);
    pushKiller(fresh, 4);
    EXPECT_EQ(killerLists[4][0], fresh);
    for (const Move move : killerLists[4]) EXPECT_NE(move, last);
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
    for (const Move move : refused) pushKiller(move, 10);
    EXPECT_EQ(killerLists[10][0], NO_MOVE);

    pushKiller(plainMove(1, 18), -1);
    pushKiller(plainMove(1, 18), SEARCH_FRAMES);
    for (const auto& list : killerLists) EXPECT_EQ(list[0], NO_MOVE);
}

class HistoryDrawTest : public SearchTest {
  protected:
    // isDrawByHistory right after the move is made at the root slot, as tryMove calls it.
    static int drawAfter(const std::string& moveText) {
        const Move move = legalMove(moveText);
        EXPECT_NE(move, NO_MOVE) << moveText;
        position.stackTop = &position.moveStack[ROOT_SLOT];
        position.stackTop->move = move;
        makeMove(position.stackTop);
        const int draw = isDrawByHistory();
        unmakeMove(position.stackTop);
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
        setUp(c.setup);
        EXPECT_EQ(drawAfter(c.move), c.draw);
    }
}

TEST_F(HistoryDrawTest, FiftyReversiblePliesNeedARealMoveBeforeThem) {
    // The rook move h1h2 leads from the first position to the second; from there a walk of
    // reversible moves that never repeats a position: at each ply the first legal one, in
    // generation order, that reaches a new position.
    const std::string before = "fen r3k3/8/8/8/8/8/8/4K2R w - - 0 1 moves h1h2";
    const std::string after = "fen r3k3/8/8/8/8/8/7R/4K3 b - - 0 1 moves";
    std::unordered_set<uint32_t> seen;
    setUp("fen r3k3/8/8/8/8/8/8/4K2R w - - 0 1");
    seen.insert(position.keys.checkKey);
    std::string moves;
    std::vector<std::string> walk;
    while (walk.size() < 50) {
        setUp((after + moves).c_str());
        seen.insert(position.keys.checkKey);
        MoveList list;
        list.count = 0;
        generateLegalMoves(list);
        std::string chosen;
        for (int i = 0; i < list.count && chosen.empty(); ++i) {
            const Move move = list.moves[i];
            if ((move & (MOVE_TACTICAL_BITS | MOVE_SPECIAL_BITS)) || movedPiece(move) == PAWN)
                continue;
            setUp((after + moves + " " + text(move)).c_str());
            if (!seen.count(position.keys.checkKey)) chosen = text(move);
        }
        ASSERT_FALSE(chosen.empty());
        walk.push_back(chosen);
        moves += " " + chosen;
    }
    const std::string last = walk.back();
    moves.resize(moves.size() - last.size() - 1);

    // 49 recorded plies and the one made reach down to the bottom of the history
    setUp((after + moves).c_str());
    EXPECT_EQ(drawAfter(last), 0);
    // the same 50 with the rook move recorded below them
    setUp((before + moves).c_str());
    EXPECT_EQ(drawAfter(last), 1);
}

TEST(SortRootMoves, HighestFirstAndEqualScoresKeepTheirOrder) {
    const int scores[] = {5, 7, 5, 9, 7, -3};
    const int count = static_cast<int>(std::size(scores));
    for (int i = 0; i < count; ++i) {
        rootMoves[i].score = scores[i];
        rootMoves[i].move = static_cast<Move>(i);
    }
    sortRootMoves(0, count - 1);
    const Move expected[] = {3, 1, 4, 0, 2, 5};
    for (int i = 0; i < count; ++i) EXPECT_EQ(rootMoves[i].move, expected[i]) << i;
}

TEST_F(SearchTest, EveryGeneratedMoveFitsTheBoard) {
    // the hash move test may never refuse a move that the position really has
    const char* setups[] = {
        "startpos",
        "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
        "startpos moves e2e4 a7a6 e4e5 d7d5",          // en passant
        "fen n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", // promotions with and without capture
    };
    for (const char* setup : setups) {
        SCOPED_TRACE(setup);
        setUp(setup);
        MoveList list;
        list.count = 0;
        generatePromotions(list);
        generateCaptures(list);
        generateQuietMoves(list);
        ASSERT_GT(list.count, 0);
        for (int i = 0; i < list.count; ++i)
            EXPECT_TRUE(fitsBoard(list.moves[i])) << text(list.moves[i]);
    }
}

TEST_F(SearchTest, StoredMovesThatWouldBreakThePositionDoNotFit) {
    // Words that a slot written by another position with the same check key could hold. All
    // but the last pass the piece-code test of the hash move stage, and each would corrupt the
    // piece tables if it were made after 1.e4, with black to move.
    struct Case {
        const char* name;
        Move word;
    };
    const Case cases[] = {
        {"a white pawn moved by black", plainMove(0x34, 0x44, PAWN)},
        {"a capture of the king", plainMove(0x73, 0x04, QUEEN) | (static_cast<Move>(KING) << 17)},
        {"a capture of a piece that is not there",
         plainMove(0x76, 0x55) | (static_cast<Move>(PAWN) << 17)},
        {"a capture of an own piece", plainMove(0x76, 0x64) | (static_cast<Move>(PAWN) << 17)},
        {"a quiet move onto a piece", plainMove(0x76, 0x64)},
        {"a promotion without a pawn", plainMove(0x74, 0x04, QUEEN) | MOVE_PROMOTION},
        {"a promotion to a king", plainMove(0x63, 0x53, KING) | MOVE_PROMOTION},
        {"castling through pieces", 0x807A72},
        {"an off-board destination", plainMove(0x76, 0x58)},
        {"the all-zero slot of a fresh table", 0},
    };
    setUp("startpos moves e2e4");
    for (const Case& c : cases) EXPECT_FALSE(fitsBoard(c.word)) << c.name;
}

} // namespace
