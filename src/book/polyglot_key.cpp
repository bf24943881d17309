#include "book/polyglot_key.h"

#include <initializer_list>

#include "board/castling_rights.h"
#include "book/polyglot_random.h"

namespace {

// Polyglot's kind of piece without its colour bit, by piece code: pawn 0, knight 1, bishop 2,
// rook 3, queen 4, king 5.
constexpr int KindOfPiece[8] = {0, 5, 4, 3, 2, 1, 0, 0};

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

// The format's castling entries come in the order of the rights' bits.
uint64_t castlingKeys(const Position& pos) {
    const int held = castlingRightsHeld(pos, pos.stackTop - 1);
    uint64_t key = 0;
    for (int i = 0; i < 4; ++i)
        if (held & (1 << i)) key ^= POLYGLOT_RANDOM[POLYGLOT_CASTLE_OFFSET + i];
    return key;
}

// Whether an en passant capture could follow: the pawn of the last double push has an enemy
// pawn beside it. Whether that capture would be legal does not matter to the format.
uint64_t enPassantKey(const Position& pos) {
    const Move last = (pos.stackTop - 1)->move;
    if (!isDoublePush(last)) return 0;
    const Square to = moveTo(last);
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
