// The test that a move word from the transposition table can be made on the board.
#include "board_test_support.h"

#include "board/move_fit.h"

namespace {

constexpr Move plainMove(int from, int to, PieceCode piece = KNIGHT) {
    return (static_cast<Move>(piece) << 14) | (static_cast<Move>(from) << 7) |
           static_cast<Move>(to);
}

TEST(MoveFit, EveryGeneratedMoveFitsTheBoard) {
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
        const Position pos = positionOf(setup);
        MoveList list;
        list.count = 0;
        generatePromotions(pos, list);
        generateCaptures(pos, list);
        generateQuietMoves(pos, list);
        ASSERT_GT(list.count, 0);
        for (int i = 0; i < list.count; ++i)
            EXPECT_TRUE(fitsBoard(pos, list.moves[i])) << moveToText(list.moves[i]).text;
    }
}

TEST(MoveFit, StoredMovesThatWouldBreakThePositionDoNotFit) {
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
    const Position pos = positionOf("startpos moves e2e4");
    for (const Case& c : cases) EXPECT_FALSE(fitsBoard(pos, c.word)) << c.name;
}

} // namespace
