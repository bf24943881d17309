// Hand-made scores of a few endings with three to five pieces.
#pragma once

#include "eval/endgame_draws.h"

// A rule's answer when it cannot judge the position.
constexpr int NO_ENDING_SCORE = 99999;
// King and queen or rook against king: a queen's value, less the defender's distances.
constexpr int MAJOR_ENDING_BASE = 2304;
// A won pawn ending, to which the pawn's rank (or both pawns' ranks) is added.
constexpr int PAWN_ENDING_BASE = 1843;
// Two pawns against one, to which the strong king's rank is added.
constexpr int BLOCKED_PAWN_ENDING_BASE = 1728;

// Distance of x from the nearest edge: 0 on the edge, 3 on the four centre squares.
int edgeDistance(Square x);
// The scorers' work for five pieces or fewer; scoreKnownEnding without its first test.
int scoreFewPieceEnding(const Position& pos, int& scoreOut);
// 1 with the score (from the view of the side to move) in scoreOut, or 0 when no rule
// applies. Called at every stand pat, so the test that rules almost every position out is kept
// inline.
inline int scoreKnownEnding(const Position& pos, int& scoreOut) {
    return pos.pieceTotal > 5 ? 0 : scoreFewPieceEnding(pos, scoreOut);
}

// The rules take a list in the strong colour's frame and return the strong colour's value,
// or NO_ENDING_SCORE.
int scoreKXK(const PieceSquares& list, int defenderMoves);
int scoreKPK(const PieceSquares& list, int defenderMoves);
int scoreKMinorPK(const PieceSquares& list, int defenderMoves);
int scoreKPPK(const PieceSquares& list, int defenderMoves);
int scoreKPPKP(const PieceSquares& list, int defenderMoves);
