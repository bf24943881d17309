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

namespace {

// The generator's word with that text in the position, or NO_MOVE.
Move generatedMove(const Position& pos, const std::string& moveText) {
    MoveList list;
    generatePseudoLegalMoves(pos, list);
    for (int i = 0; i < list.count; ++i)
        if (moveToText(list.moves[i]).text == moveText) return list.moves[i];
    return NO_MOVE;
}

// A word the table may hold from the first position, where the generators give it, met again
// in the second, where they do not. In the first three both positions have the same keys, so
// only the rights tell them apart; in the others the board differs where castling looks.
struct LostRightCase {
    const char* name;
    const char* allowedIn;
    const char* lostIn;
    const char* move;
};

const LostRightCase lostRightCases[] = {
    {"en passant after another last move", "startpos moves e2e4 a7a6 e4e5 d7d5",
     "startpos moves e2e4 d7d5 e4e5 a7a6", "e5d6"},
    {"en passant without the double push in the set-up", "fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
     "fen 4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5d6"},
    {"castling after the king has walked out and back", "fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
     "fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1f1 e8f8 f1e1 f8e8", "e1g1"},
    {"castling without the right", "fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
     "fen r3k2r/8/8/8/8/8/8/R3K2R b KQq - 0 1", "e8g8"},
    {"long castling over a piece on b1", "fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
     "fen r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", "e1c1"},
    {"castling out of check", "fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
     "fen r3k2r/8/8/8/8/8/4r3/R3K2R w KQkq - 0 1", "e1g1"},
    {"castling over an attacked square", "fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
     "fen r3k2r/8/8/8/8/8/3r4/R3K2R w KQkq - 0 1", "e1c1"},
};

TEST(MoveFit, AStoredEnPassantOrCastlingIsTriedOnlyWhereThePositionAllowsIt) {
    for (const LostRightCase& c : lostRightCases) {
        SCOPED_TRACE(c.name);
        const Position allowed = positionOf(c.allowedIn);
        const Position lost = positionOf(c.lostIn);
        const Move word = generatedMove(allowed, c.move);
        ASSERT_NE(word, NO_MOVE);
        EXPECT_TRUE(fitsPosition(allowed, word));
        EXPECT_EQ(generatedMove(lost, c.move), NO_MOVE);
        // the board alone cannot tell: the word fits it, and it would be made
        EXPECT_TRUE(fitsBoard(lost, word));
        EXPECT_FALSE(fitsPosition(lost, word));
    }
    // the twins the keys cannot tell apart
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(positionOf(lostRightCases[i].allowedIn).keys.checkKey,
                  positionOf(lostRightCases[i].lostIn).keys.checkKey)
            << lostRightCases[i].name;
}

TEST(MoveFit, EveryGeneratedMoveFitsThePosition) {
    const char* setups[] = {
        "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
        "startpos moves e2e4 a7a6 e4e5 d7d5",
        "fen 4k3/8/8/8/2pP4/8/8/4K3 b - d3 0 1",
    };
    for (const char* setup : setups) {
        SCOPED_TRACE(setup);
        const Position pos = positionOf(setup);
        MoveList list;
        generatePseudoLegalMoves(pos, list);
        for (int i = 0; i < list.count; ++i)
            EXPECT_TRUE(fitsPosition(pos, list.moves[i])) << moveToText(list.moves[i]).text;
    }
}

TEST(MoveFit, ALineIsLegalUpToItsFirstMoveThePositionLacks) {
    struct Case {
        const char* setup;
        std::vector<std::string> moves; // played one after another from the set-up
        const char* twin;               // where the last word comes from; null: from the walk
        int legal;
    };
    const Case cases[] = {
        {"startpos", {"e2e4", "e7e5", "g1f3"}, nullptr, 3},
        {"startpos", {}, nullptr, 0},
        // the en passant capture of the twin that allows it, two plies later
        {"startpos moves e2e4 d7d5 e4e5 a7a6",
         {"g1f3", "g8f6", "e5d6"},
         "startpos moves e2e4 a7a6 e4e5 d7d5",
         2},
        {"fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
         {"e1f1", "e8f8", "f1e1", "f8e8", "e1g1"},
         "fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        const Position pos = positionOf(c.setup);
        Position walk = pos;
        Move line[8];
        int n = 0;
        for (const std::string& moveText : c.moves) {
            const bool last = n + 1 == static_cast<int>(c.moves.size());
            line[n] = last && c.twin != nullptr ? generatedMove(positionOf(c.twin), moveText)
                                                : generatedMove(walk, moveText);
            ASSERT_NE(line[n], NO_MOVE) << moveText;
            walk.stackTop->move = line[n++];
            makeMove(walk, walk.stackTop);
            ++walk.stackTop;
        }
        line[n] = NO_MOVE;
        EXPECT_EQ(legalLinePrefix(pos, line, 8), c.legal);
        EXPECT_EQ(legalLinePrefix(pos, line, 1), std::min(c.legal, 1));
    }
    // a word played twice: the second time it is the other side's turn
    const Position start = positionOf("startpos");
    const Move knight = generatedMove(start, "g1f3");
    const Move twice[] = {knight, knight, NO_MOVE};
    EXPECT_EQ(legalLinePrefix(start, twice, 3), 1);
}

} // namespace
