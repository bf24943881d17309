// Attack tables indexed by piece code and square difference, and the attack tests.
#pragma once

#include "board/position.h"

// [piece * 256 + 128 + difference]: 1 when one king step or knight jump covers it.
extern int directAttack[6 * 256];
// [piece * 256 + 128 + difference]: the step towards the target on an empty board, or 0.
extern int rayStep[6 * 256];
// 1 once buildAttackTables has run; main thread only.
extern int attackTablesBuilt;

constexpr int attackIndex(PieceCode p, int difference) {
    return p * 256 + 128 + difference;
}

void buildAttackTables();

// Whether a piece of code p (1..5) on a reaches b on the board as it stands; what stands on a
// and b is not looked at. A slider walks only the squares between the two.
inline int pieceReaches(PieceCode p, Square a, Square b) {
    int step = rayStep[attackIndex(p, b - a)];
    if (step == 0) return 0;
    Square x = a + step;
    while (x != b && position.board[x].piece == NO_PIECE) x += step;
    return x == b;
}

// Whether any piece of colour c attacks t, whatever stands on t.
int isSquareAttacked(Colour c, Square t);
