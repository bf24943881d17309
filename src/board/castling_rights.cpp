/*
 * Filters the granted rights through the move history, so a king or rook that moved away and came
 * back no longer counts as at home.
 */
#include "board/castling_rights.h"

int castlingRightsHeld(const Position& pos, const MoveStackEntry* newest) {
    int held = 0;
    for (int i = 0; i < 4; ++i) {
        if (!(pos.castleGranted & (1 << i))) continue;
        const Colour c = colourOfRight(i);
        const Square king = pos.castlingKing[c];
        const Square rook = pos.castlingPaths[i].rook;
        if (standsUntouched(pos, king, KING, c, newest) &&
            standsUntouched(pos, rook, ROOK, c, newest))
            held |= 1 << i;
    }
    return held;
}
