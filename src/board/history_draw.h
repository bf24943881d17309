// The questions of the game history: repetition and the fifty-move count, and the search's draw
// test built on them.
#pragma once

#include "board/position.h"

// The search scores a position 0 once this many reversible plies lead to it.
constexpr int DRAW_REVERSIBLE_PLIES = 50;

// 1 when the position that the move in stackTop's slot reaches, of checkKey key, repeats a
// recorded one or ends DRAW_REVERSIBLE_PLIES reversible plies; the move need not be made, since the
// slot's own key is never read. Inline: the search asks after every move, and most moves end the
// walk at once.
inline int isDrawByHistoryWith(const Position& pos, uint32_t key) {
    const MoveStackEntry* top = pos.stackTop;
    const MoveStackEntry* entry = top;
    for (;;) {
        if (isZeroingMove(entry->move)) return 0;
        --entry;
        if (entry->move == NULL_MOVE || entry->move == NO_MOVE) return 0;
        if (top - entry >= DRAW_REVERSIBLE_PLIES) return 1;
        if (entry->checkKey == key) return 1;
    }
}

// The test for the position just made.
inline int isDrawByHistory(const Position& pos) {
    return isDrawByHistoryWith(pos, pos.keys.checkKey);
}

// Reversible plies since the last zeroing move of the history and search path up to the
// current node (stackTop), as far as the recorded history reaches; a null move ends the count.
int fiftyMoveCount(const Position& pos);
// Whether a position of the reversible plies since then occurs twice in the history.
bool historyHasRepeated(const Position& pos);
