// The test that a move word from outside the generators can be made on the board.
#pragma once

#include "board/position.h"

// Whether the move word (from the transposition table) can be made on the board as it stands
// without breaking the piece tables; every move the generators give for it passes.
bool fitsBoard(const Position& pos, Move move);

// 1 when the generators give this en passant capture or castling here: the keys do not tell
// the rights to them apart, so a word that fits the board may still be one the position lacks.
int specialMoveIsGenerated(const Position& pos, Move move);

// 1 when a move word from outside the generators (the table, the previous line) may be tried:
// it fits the board, and an en passant capture or castling is one the position allows. Other
// words that fit were stored for a position with the same keys, which then has the same board
// and side to move, so only these two depend on more than the keys cover.
inline int fitsPosition(const Position& pos, Move move) {
    if (!fitsBoard(pos, move)) return 0;
    if ((move & (MOVE_EN_PASSANT | MOVE_CASTLE_SHORT | MOVE_CASTLE_LONG)) == 0) return 1;
    return specialMoveIsGenerated(pos, move);
}

// How many moves of the line, from its start, are legal one after another from pos, up to
// length or the first NO_MOVE; a reported line and its ponder move end before any other.
int legalLinePrefix(const Position& pos, const Move* line, int length);
