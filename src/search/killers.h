// Killer moves: quiet moves that ended a node, remembered per ply.
#pragma once

#include "board/position.h"
#include "search/scores.h"

constexpr int KILLER_SLOTS = 30;

// Per ply 0..62, most recently pushed first; empty slots hold NO_MOVE, all of them behind the
// used ones. Cleared at every search; each searching thread has its own.
struct KillerLists {
    Move slots[SEARCH_FRAMES][KILLER_SLOTS];

    void clear();
    // Moves the move to the front of the ply's list (captures, special moves and markers never
    // enter); a ply outside 0..62 is ignored.
    void push(Move move, int atPly);
};
