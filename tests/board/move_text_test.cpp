#include "board_test_support.h"

#include <thread>

namespace {

constexpr Move word(int from, int to, PieceCode piece, PieceCode captured = 0, Move flags = 0) {
    return static_cast<Move>(captured) << 17 | flags | static_cast<Move>(piece) << 14 |
           static_cast<Move>(from) << 7 | static_cast<Move>(to);
}

TEST(MoveText, WritesCoordinatesAndThePromotionLetter) {
    struct Case {
        Move move;
        const char* text;
    };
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
    for (const Case& c : cases) EXPECT_STREQ(moveToText(c.move), c.text) << std::hex << c.move;
}

TEST(MoveText, EachThreadHasItsOwnBuffer) {
    const char* mine = moveToText(0x18A34);
    std::string other;
    std::thread reader([&] {
        const char* text = moveToText(0x404206);
        other = text;
        EXPECT_NE(text, mine);
    });
    reader.join();
    EXPECT_EQ(other, "e1g1");
    EXPECT_STREQ(mine, "e2e4");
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
        setUp(c.position);
        EXPECT_EQ(position.moveStack[HISTORY_TOP].move, c.expected) << c.name;
        EXPECT_EQ(position.moveStack[HISTORY_TOP].checkKey, position.keys.checkKey) << c.name;
        EXPECT_STREQ(checkPositionConsistency(), "") << c.name;
    }
    setUp("fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1");
    EXPECT_EQ(position.board[5].piece, ROOK);
    EXPECT_EQ(position.board[7].piece, NO_PIECE);
    setUp("startpos moves e2e4 a7a6 e4e5 d7d5 e5d6");
    EXPECT_EQ(position.board[0x43].piece, NO_PIECE);
}

TEST(MoveText, PlayTextMoveResults) {
    struct Case {
        const char* token;
        TextMoveResult result;
    };
    const Case cases[] = {
        {"e2e4", TextMoveResult::Played},    {"e2", TextMoveResult::Malformed},
        {"", TextMoveResult::Malformed},     {"i2i4", TextMoveResult::Malformed},
        {"e9e8", TextMoveResult::Malformed}, {"E2E4", TextMoveResult::Malformed},
        {"e2e5", TextMoveResult::Illegal},   {"e2e4q", TextMoveResult::Illegal},
    };
    for (const Case& c : cases) {
        setUp("startpos");
        Position before = position;
        EXPECT_EQ(playTextMove(c.token), c.result) << '"' << c.token << '"';
        if (c.result != TextMoveResult::Played) {
            EXPECT_TRUE(samePosition(position, before)) << '"' << c.token << '"';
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
    const Case cases[] = {
        {"e7e8q", TextMoveResult::Played, QUEEN},  {"e7e8Q", TextMoveResult::Played, QUEEN},
        {"e7e8R", TextMoveResult::Played, ROOK},   {"e7e8b", TextMoveResult::Played, BISHOP},
        {"e7e8B", TextMoveResult::Played, BISHOP}, {"e7e8N", TextMoveResult::Played, KNIGHT},
        {"e7e8K", TextMoveResult::Illegal, 0},     {"e7e8P", TextMoveResult::Illegal, 0},
        {"e7e8x", TextMoveResult::Illegal, 0},     {"e7e8", TextMoveResult::Illegal, 0},
    };
    for (const Case& c : cases) {
        setUp("fen 2k5/4P3/8/8/8/8/8/4K3 w - - 0 1");
        Position before = position;
        EXPECT_EQ(playTextMove(c.token), c.result) << c.token;
        if (c.result == TextMoveResult::Played) {
            EXPECT_EQ(position.moveStack[HISTORY_TOP].move,
                      word(E7, E8, c.promoted, 0, MOVE_PROMOTION))
                << c.token;
            EXPECT_EQ(position.board[E8].piece, c.promoted) << c.token;
        } else {
            EXPECT_TRUE(samePosition(position, before)) << c.token;
        }
    }
    setUp("startpos");
    EXPECT_EQ(playTextMove("e2e4Q"), TextMoveResult::Illegal);
}

} // namespace
