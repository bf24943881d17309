// The draw test of the game history: repetition and the fifty-move rule.
#pragma once

#include "board/position.h"

// 1 when the position that the move in stackTop's slot reaches, of checkKey key, repeats a
// recorded one or ends 50 reversible plies; the move need not be made, since the slot's own key
// is never read. Inline: the search asks after every move, and most moves end the walk at once.
inline int isDrawByHistoryWith(const Position& pos, uint32_t key) {
    const MoveStackEntry* top = pos.stackTop;
    const MoveStackEntry* entry = top;
    for (;;) {
        if ((entry->move & MOVE_TACTICAL_BITS) || movedPiece(entry->move) == PAWN) return 0;
        --entry;
        if (entry->move == NULL_MOVE || entry->move == NO_MOVE) return 0;
        if (top - entry >= 50) return 1;
        if (entry->checkKey == key) return 1;
    }
}

// The test for the position just made.
inline int isDrawByHistory(const Position& pos) {
    return isDrawByHistoryWith(pos, pos.keys.checkKey);
}
