// Attack tables indexed by piece code and square difference, and the attack tests.
#pragma once

#include "board/position.h"

// [piece * 256 + 128 + difference]: 1 when one king step or knight jump covers it.
extern int directAttack[6 * 256];
// [piece * 256 + 128 + difference]: the step towards the target on an empty board, or 0.
extern int rayStep[6 * 256];

void buildAttackTables();
// Whether a piece of code p (1..5) on a reaches b on the board as it stands.
int pieceReaches(PieceCode p, Square a, Square b);
// Whether any piece of colour c attacks t.
int isSquareAttacked(Colour c, Square t);
