// The staged move loop, killer moves and the history-based draw test.
#pragma once

#include "board/position.h"
#include "search/node_search.h"

constexpr int KILLER_SLOTS = 30;

// Per ply 0..62, most recently pushed first; empty slots hold NO_MOVE, all of them behind the
// used ones. Cleared at every "go"; main thread only.
extern Move killerLists[SEARCH_FRAMES][KILLER_SLOTS];

void clearKillerLists();
void pushKiller(Move move, int atPly);
// Tries the node's moves stage by stage; 1 once a move ended the loop (cutoff or stop).
int searchMoves(SearchFrame& frame);
// 1 when the position just made repeats a recorded one or ends 50 reversible plies. Inline:
// tryMove asks after every move, and most moves end the walk at once.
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
// 1 when a move word from the transposition table can be made on the board as it stands
// without breaking the piece tables; every move the generators give for it passes.
int fitsBoard(Move move);
