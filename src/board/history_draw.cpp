/*
 * Walks the move stack back from its newest entry to count reversible plies; that count then
 * bounds the stretch whose keys are compared pair by pair.
 */
#include "board/history_draw.h"

int fiftyMoveCount(const Position& pos) {
    int count = 0;
    for (const MoveStackEntry* slot = pos.stackTop - 1; slot >= pos.moveStack; --slot) {
        const Move move = slot->move;
        if (move == NO_MOVE || move == NULL_MOVE || isZeroingMove(move)) break;
        ++count;
    }
    return count;
}

bool historyHasRepeated(const Position& pos) {
    // the positions since the last zeroing move, that move's own included when recorded
    const MoveStackEntry* first = pos.stackTop - fiftyMoveCount(pos);
    // Three reversible plies after a recorded zeroing move give four entries, so six pairs.
    if (first - 1 >= pos.moveStack && isZeroingMove((first - 1)->move)) --first;
    for (const MoveStackEntry* a = first; a < pos.stackTop; ++a)
        for (const MoveStackEntry* b = a + 1; b < pos.stackTop; ++b)
            if (a->checkKey == b->checkKey) return true;
    return false;
}
