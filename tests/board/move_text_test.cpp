/*
 * Checks both directions between move words and coordinate text. One test writes given words as
 * text; the others play text on a position and compare the resulting word in the newest history
 * slot, the board and the result code. The expected words come from a local packing helper or are
 * written as hex constants, so they do not depend on the generators. Refused text must leave the
 * position as it was.
 */
#include "board_test_support.h"

namespace {

// Packs a move: target square in bits 0 to 6, origin from bit 7, piece from bit 14, captured piece
// from bit 17. For e2e4 that is 0x34, 0x14 << 7 = 0xA00 and PAWN (6) << 14 = 0x18000, together
// 0x18A34. A promotion carries the new piece, not the pawn.
constexpr Move word(int from, int to, PieceCode piece, PieceCode captured = 0, Move flags = 0) {
    return static_cast<Move>(captured) << 17 | flags | static_cast<Move>(piece) << 14 |
           static_cast<Move>(from) << 7 | static_cast<Move>(to);
}

TEST(MoveText, WritesCoordinatesAndThePromotionLetter) {
    struct Case {
        Move move;
        const char* text;
    };
    // The castling words hold the king's move plus a flag: 0x404206 is KING (1) from 0x04 to 0x06
    // with bit 22 set, and 0x807A72 is e8 to c8 with bit 23.
    const Case cases[] = {
        {NO_MOVE, ""},
        {0x18A34, "e2e4"},
        {word(0x60, 0x70, KNIGHT, 0, MOVE_PROMOTION), "a7a8n"},
        {word(0x14, 0x03, QUEEN, ROOK, MOVE_PROMOTION), "e2d1q"},
        {word(0x67, 0x77, ROOK, 0, MOVE_PROMOTION), "h7h8r"},
        {word(0x16, 0x06, BISHOP, 0, MOVE_PROMOTION), "g2g1b"},
        {0x404206, "e1g1"},
        {0x807A72, "e8c8"},
        {word(0x44, 0x53, PAWN, 0, MOVE_EN_PASSANT), "e5d6"},
        {word(0x00, 0x77, QUEEN, ROOK), "a1h8"},
    };
    for (const Case& c : cases) EXPECT_STREQ(moveToText(c.move).text, c.text) << std::hex << c.move;
}

TEST(MoveText, PlayTextMoveBuildsTheGeneratorsWord) {
    struct Case {
        const char* name;
        const char* position;
        Move expected;
    };
    const Case cases[] = {
        {"double push", "startpos moves e2e4", 0x18A34},
        {"short castling", "fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1", 0x404206},
        {"long castling", "fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1 moves e8c8", 0x807A72},
        {"plain capture", "startpos moves e2e4 d7d5 e4d5", word(0x34, 0x43, PAWN, PAWN)},
        {"en passant", "startpos moves e2e4 a7a6 e4e5 d7d5 e5d6",
         word(0x44, 0x53, PAWN, 0, MOVE_EN_PASSANT)},
        {"queen promotion", "fen 2k5/4P3/8/8/8/8/8/4K3 w - - 0 1 moves e7e8q",
         word(0x64, 0x74, QUEEN, 0, MOVE_PROMOTION)},
        {"knight promotion", "fen 2k5/4P3/8/8/8/8/8/4K3 w - - 0 1 moves e7e8n",
         word(0x64, 0x74, KNIGHT, 0, MOVE_PROMOTION)},
        {"capturing promotion", "fen 2b1k3/3P4/8/8/8/8/8/4K3 w - - 0 1 moves d7c8r",
         word(0x63, 0x72, ROOK, BISHOP, MOVE_PROMOTION)},
    };
    for (const Case& c : cases) {
        const Position pos = positionOf(c.position);
        EXPECT_EQ(pos.moveStack[HISTORY_TOP].move, c.expected) << c.name;
        EXPECT_EQ(pos.moveStack[HISTORY_TOP].checkKey, pos.keys.checkKey) << c.name;
        EXPECT_EQ(checkPositionConsistency(pos), "") << c.name;
    }
    // The word names only the king's squares, so the rook's step from h1 (7) to f1 (5) is checked
    // on the board.
    const Position castled = positionOf("fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1");
    EXPECT_EQ(castled.board[5].piece, ROOK);
    EXPECT_EQ(castled.board[7].piece, NO_PIECE);
    // The captured pawn stood on d5 (0x43), not on the target square d6 (0x53), so its own cell
    // must be emptied.
    const Position passed = positionOf("startpos moves e2e4 a7a6 e4e5 d7d5 e5d6");
    EXPECT_EQ(passed.board[0x43].piece, NO_PIECE);
}

TEST(MoveText, PlayTextMoveResults) {
    struct Case {
        const char* token;
        TextMoveResult result;
    };
    // Malformed means the text does not start with two squares in lower case; Illegal means the
    // squares can be read but no legal move matches, as with a promotion letter on e2e4.
    const Case cases[] = {
        {"e2e4", TextMoveResult::Played},    {"e2", TextMoveResult::Malformed},
        {"", TextMoveResult::Malformed},     {"i2i4", TextMoveResult::Malformed},
        {"e9e8", TextMoveResult::Malformed}, {"E2E4", TextMoveResult::Malformed},
        {"e2e5", TextMoveResult::Illegal},   {"e2e4q", TextMoveResult::Illegal},
    };
    for (const Case& c : cases) {
        Position pos = positionOf("startpos");
        const Position before = pos;
        EXPECT_EQ(playTextMove(pos, c.token), c.result) << '"' << c.token << '"';
        if (c.result != TextMoveResult::Played) {
            EXPECT_TRUE(samePosition(pos, before)) << '"' << c.token << '"';
        }
    }
}

TEST(MoveText, PromotionLettersOfEitherCase) {
    constexpr Square E7 = 0x64, E8 = 0x74;
    struct Case {
        const char* token;
        TextMoveResult result;
        PieceCode promoted;
    };
    // A promotion without a letter is refused rather than taken as a queen, and an unknown letter
    // counts as Illegal, not Malformed. The 0 in the refused rows is not compared with anything.
    const Case cases[] = {
        {"e7e8q", TextMoveResult::Played, QUEEN},  {"e7e8Q", TextMoveResult::Played, QUEEN},
        {"e7e8R", TextMoveResult::Played, ROOK},   {"e7e8b", TextMoveResult::Played, BISHOP},
        {"e7e8B", TextMoveResult::Played, BISHOP}, {"e7e8N", TextMoveResult::Played, KNIGHT},
        {"e7e8K", TextMoveResult::Illegal, 0},     {"e7e8P", TextMoveResult::Illegal, 0},
        {"e7e8x", TextMoveResult::Illegal, 0},     {"e7e8", TextMoveResult::Illegal, 0},
    };
    for (const Case& c : cases) {
        Position pos = positionOf("fen 2k5/4P3/8/8/8/8/8/4K3 w - - 0 1");
        const Position before = pos;
        EXPECT_EQ(playTextMove(pos, c.token), c.result) << c.token;
        if (c.result == TextMoveResult::Played) {
            EXPECT_EQ(pos.moveStack[HISTORY_TOP].move, word(E7, E8, c.promoted, 0, MOVE_PROMOTION))
                << c.token;
            EXPECT_EQ(pos.board[E8].piece, c.promoted) << c.token;
            EXPECT_EQ(pos.sideToMove, BLACK) << c.token;
        } else {
            EXPECT_TRUE(samePosition(pos, before)) << c.token;
        }
    }
    Position pos = positionOf("startpos");
    EXPECT_EQ(playTextMove(pos, "e2e4Q"), TextMoveResult::Illegal);
}

} // namespace
