// Plain square-by-square walks that the board's mask-based code is checked against.
#pragma once

#include "board/position.h"

// Whether a piece of code p (1..5) on a reaches b on the board as it stands; what stands on a
// and b is not looked at. A leaper takes one step or jump; a slider walks only the squares
// between the two, along one of its directions.
inline int pieceReaches(const Position& pos, PieceCode p, Square a, Square b) {
    if (p == KNIGHT || p == KING) {
        const int(&steps)[8] = p == KNIGHT ? KnightJumps : StepDirections;
        for (int step : steps)
            if (a + step == b) return 1;
        return 0;
    }
    const int first = p == BISHOP ? 4 : 0;
    const int last = p == ROOK ? 3 : 7;
    for (int k = first; k <= last; ++k) {
        const int step = StepDirections[k];
        for (Square x = a + step; onBoard(x); x += step) {
            if (x == b) return 1;
            if (pos.board[x].piece != NO_PIECE) break;
        }
    }
    return 0;
}

// The squares, as bits of Position::occupied, that a slider with the directions
// StepDirections[first..last] on a attacks when the squares of the set occupied are taken: each
// walk goes up to and including the first taken square.
inline uint64_t walkedAttacks(int first, int last, Square a, uint64_t occupied) {
    uint64_t attacked = 0;
    for (int k = first; k <= last; ++k)
        for (Square x = a + StepDirections[k]; onBoard(x); x += StepDirections[k]) {
            const uint64_t bit = uint64_t{1} << denseIndex(x);
            attacked |= bit;
            if (occupied & bit) break;
        }
    return attacked;
}
