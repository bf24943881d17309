/*
 * Derives a four-bit mask of castling rights from the board and the move history, changing
 * neither.
 */
#include "board/castling_rights.h"

static bool holds(const BoardCell& cell, PieceCode p, Colour c) {
    return cell.piece == p && cell.colour == c;
}

int castlingRightsHeld(const Position& pos, const MoveStackEntry* newest) {
    int held = 0;
    for (int i = 0; i < 4; ++i) {
        if (!(pos.castleGranted & (1 << i))) continue;
        const Colour c = colourOfRight(i);
        const Square king = pos.castlingKing[c];
        const Square rook = pos.castlingPaths[i].rook;
        // The board tests come first, so the walks down the history run only when king and rook
        // both stand at home.
        if (holds(pos.board[king], KING, c) && holds(pos.board[rook], ROOK, c) &&
            untouchedSince(newest, king) && untouchedSince(newest, rook))
            held |= 1 << i;
    }
    return held;
}
