#include "search/killers.h"

// Words that never enter a killer list: captures, special moves and the two markers.
static constexpr Move NOT_A_KILLER = 0x0E0000 | MOVE_SPECIAL_BITS | NULL_MOVE | NO_MOVE;

void KillerLists::clear() {
    for (auto& list : slots)
        for (Move& slot : list) slot = NO_MOVE;
}

void KillerLists::push(Move move, int atPly) {
    if (move & NOT_A_KILLER) return;
    if (atPly < 0 || atPly > MAX_PLY) return;
    Move* list = slots[atPly];
    int j = KILLER_SLOTS - 1;
    for (int k = 0; k < KILLER_SLOTS; ++k) {
        if (list[k] == move) {
            j = k;
            break;
        }
    }
    for (int k = j; k > 0; --k) list[k] = list[k - 1];
    list[0] = move;
}
