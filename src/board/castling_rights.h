// The castling rights the game history still allows, read off the move stack: a right is held
// while it is granted and its king and rook stand on their home squares, untouched.
#pragma once

#include "board/position.h"

// Whether no move from newest down to the bottom of the history started from or landed on q.
inline bool untouchedSince(const MoveStackEntry* newest, Square q) {
    for (const MoveStackEntry* slot = newest; !(slot->move & NO_MOVE); --slot) {
        Move m = slot->move;
        if (m == NULL_MOVE) continue;
        // A move that landed on q counts too: the piece standing there now may have walked in.
        if (moveFrom(m) == q || moveTo(m) == q) return false;
    }
    return true;
}

// Whether q holds that piece of that colour, untouched by the history from newest down.
inline bool standsUntouched(const Position& pos, Square q, PieceCode piece, Colour colour,
                            const MoveStackEntry* newest) {
    const BoardCell& cell = pos.board[q];
    return cell.piece == piece && cell.colour == colour && untouchedSince(newest, q);
}

// The granted castling rights whose king and rook stand at home untouched by the history from
// newest down (stackTop - 1 for the position as it stands).
int castlingRightsHeld(const Position& pos, const MoveStackEntry* newest);
// Whether the position as it stands keeps a castling right, usable now or later.
inline bool keepsCastlingRight(const Position& pos) {
    return castlingRightsHeld(pos, pos.stackTop - 1) != 0;
}
