// The draw test of the game history: repetition and the fifty-move rule.
#pragma once

#include "board/position.h"

// 1 when the position just made repeats a recorded one or ends 50 reversible plies. Inline:
// the search asks after every move, and most moves end the walk at once.
inline int isDrawByHistory() {
    const MoveStackEntry* top = position.stackTop;
    const uint32_t key = position.keys.checkKey;
    const MoveStackEntry* entry = top;
    for (;;) {
        if ((entry->move & MOVE_TACTICAL_BITS) || movedPiece(entry->move) == PAWN) return 0;
        --entry;
        if (entry->move == NULL_MOVE || entry->move == NO_MOVE) return 0;
        if (top - entry >= 50) return 1;
        if (entry->checkKey == key) return 1;
    }
}
