// The tapered positional evaluation (material excluded).
#pragma once

#include "board/position.h"

// Bonus of a passed pawn by its relative rank: [0 middlegame, 1 endgame][relativeRank].
extern const int PassedPawnBonus[2][8];
// The nonPawnMaterial of the start position: phase 256 there, 0 with kings and pawns only.
constexpr int PhaseMaterialFull = 15616;

// Bound of every static score, above any reachable position's (all eight pawns promoted to
// queens come to about 26000): scores travel in 16 bits and mates are reported from 31001 on,
// so a board no game reaches, fifteen queens say, must neither wrap nor read as a mate.
constexpr int STATIC_SCORE_LIMIT = 30000;

inline int clampStaticScore(int score) {
    return score > STATIC_SCORE_LIMIT    ? STATIC_SCORE_LIMIT
           : score < -STATIC_SCORE_LIMIT ? -STATIC_SCORE_LIMIT
                                         : score;
}

// The terms of the evaluation, in the order of EvalWeights.
enum EvalTerm {
    TERM_TEMPO,            // once, for the colour about to move
    TERM_KING_ACTIVITY,    // the king's step count minus 4
    TERM_QUEEN_MOBILITY,   // each queen's ray count minus 13
    TERM_ROOK_MOBILITY,    // each rook's ray count minus 7
    TERM_BISHOP_MOBILITY,  // each bishop's ray count minus 6
    TERM_KNIGHT_MOBILITY,  // each knight's step count minus 4
    TERM_ISOLATED_FILE,    // each file holding pawns with none of the colour beside it
    TERM_DOUBLED_FILE,     // each file holding two or more pawns of the colour
    TERM_BISHOP_PAIR,      // once, with two or more bishops
    TERM_ROOK_ON_SEVENTH,  // each rook on the colour's seventh rank
    TERM_QUEEN_ON_SEVENTH, // each queen on the colour's seventh rank
    EVAL_TERM_COUNT
};

struct EvalWeight {
    int middlegame;
    int endgame;
};

// Weight per term, in 1/256 pawn per unit the term counts.
inline constexpr EvalWeight EvalWeights[EVAL_TERM_COUNT] = {
    {50, 25},   {0, 13},    {2, 5},     {5, 10},   {12, 12}, {10, 10},
    {-25, -50}, {-25, -50}, {128, 128}, {50, 100}, {25, 50},
};

// The sums behind one evaluation, for the eval command.
struct EvalBreakdown {
    int middlegame[2]; // per colour, before black's are negated
    int endgame[2];
    int phase; // nonPawnMaterial * 256 / PhaseMaterialFull, not clamped
    int score; // the result, from the view of the side to move
};

// The positional score from the view of the side to move, whose tempo it counts.
int evaluatePosition(const Position& pos);
// The same evaluation, also filling the breakdown.
int evaluatePositionDetailed(const Position& pos, EvalBreakdown& breakdown);
