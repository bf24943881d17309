// Hand-made scores of a few endings with three to five pieces.
#pragma once

#include "eval/endgame_draws.h"

constexpr int NO_ENDING_SCORE = 99999;

int edgeDistance(Square x);
// 1 with the score (from the view of sideToMove) in scoreOut, or 0 when no rule applies.
int scoreKnownEnding(int& scoreOut);

int scoreKXK(const PieceSquares& list, int defenderMoves);
int scoreKPK(const PieceSquares& list, int defenderMoves);
int scoreKMinorPK(const PieceSquares& list, int defenderMoves);
int scoreKPPK(const PieceSquares& list, int defenderMoves);
int scoreKPPKP(const PieceSquares& list, int defenderMoves);
