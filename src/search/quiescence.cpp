#include "search/quiescence.h"

#include "eval/endgame_scores.h"
#include "eval/evaluation.h"

// Called before searchNode swaps the sides, so the scorers still see the side that has just
// moved in sideToMove: their values are negated for the side to move at the node.
int standPat(int alpha, int beta, int balance) {
    int endingScore = 0;
    if (scoreKnownEnding(endingScore)) return -endingScore;

    const int material = -balance;
    if (material - LAZY_MARGIN >= beta) return beta;
    if (material + LAZY_MARGIN <= alpha) return alpha;
    return material - evaluatePosition();
}
