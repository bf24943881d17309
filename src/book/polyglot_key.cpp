#include "book/polyglot_key.h"

#include "board/move_generation.h"
#include "book/polyglot_random.h"

namespace {

// Polyglot's kind of piece without its colour bit, by piece code: pawn 0, knight 1, bishop 2,
// rook 3, queen 4, king 5.
constexpr int KindOfPiece[8] = {0, 5, 4, 3, 2, 1, 0, 0};

struct CastlingRight {
    int right;
    Colour colour;
    Square king;
    Square rook;
};

// In the order of the format's castling entries.
constexpr CastlingRight CastlingRights[4] = {{CASTLE_WHITE_SHORT, WHITE, 4, 7},
                                             {CASTLE_WHITE_LONG, WHITE, 4, 0},
                                             {CASTLE_BLACK_SHORT, BLACK, 116, 119},
                                             {CASTLE_BLACK_LONG, BLACK, 116, 112}};

uint64_t pieceKeys(const Position& pos) {
    uint64_t key = 0;
    for (Square q = 0; q < 120; ++q) {
        if (!onBoard(q) || pos.board[q].piece == NO_PIECE) continue;
        const BoardCell cell = pos.board[q];
        const int kind = 2 * KindOfPiece[cell.piece] + (cell.colour == WHITE ? 1 : 0);
        key ^= POLYGLOT_RANDOM[64 * kind + 8 * rankOf(q) + fileOf(q)];
    }
    return key;
}

uint64_t castlingKeys(const Position& pos) {
    uint64_t key = 0;
    for (int i = 0; i < 4; ++i) {
        const CastlingRight& r = CastlingRights[i];
        if ((pos.castleGranted & r.right) != 0 && hasNeverMoved(pos, r.king, KING, r.colour) &&
            hasNeverMoved(pos, r.rook, ROOK, r.colour))
            key ^= POLYGLOT_RANDOM[POLYGLOT_CASTLE_OFFSET + i];
    }
    return key;
}

// Whether an en passant capture could follow: the pawn of the last double push has an enemy
// pawn beside it. Whether that capture would be legal does not matter to the format.
uint64_t enPassantKey(const Position& pos) {
    const Move last = (pos.stackTop - 1)->move;
    if ((last & (NO_MOVE | NULL_MOVE | MOVE_PROMOTION)) != 0 || movedPiece(last) != PAWN) return 0;
    const Square from = moveFrom(last);
    const Square to = moveTo(last);
    if (to - from != 32 && from - to != 32) return 0;
    for (const Square beside : {to - 1, to + 1}) {
        if (!onBoard(beside)) continue;
        const BoardCell cell = pos.board[beside];
        if (cell.piece == PAWN && cell.colour == pos.sideToMove)
            return POLYGLOT_RANDOM[POLYGLOT_EN_PASSANT_OFFSET + fileOf(to)];
    }
    return 0;
}

} // namespace

uint64_t polyglotKey(const Position& pos) {
    uint64_t key = pieceKeys(pos) ^ castlingKeys(pos) ^ enPassantKey(pos);
    if (pos.sideToMove == WHITE) key ^= POLYGLOT_RANDOM[POLYGLOT_TURN_OFFSET];
    return key;
}
