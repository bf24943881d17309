// The tapered positional evaluation (material excluded).
#pragma once

#include "board/position.h"

extern const int BitCount[256];
extern const int PassedPawnBonus[2][8]; // [0 middlegame, 1 endgame][relative rank]
constexpr int PhaseMaterialFull = 15616;

// The sums behind one evaluation, for the eval command.
struct EvalBreakdown {
    int middlegame[2]; // per colour, before black's are negated
    int endgame[2];
    int phase;
    int score;         // the result, from the view of sideToMove
};

// The positional score from the view of the colour in sideToMove; tempo to otherSide.
int evaluatePosition();
// The same evaluation, also filling the breakdown.
int evaluatePositionDetailed(EvalBreakdown& breakdown);
int isPassedPawn(Colour colour, Square square);
