// Recognised endgame draws with at most four pieces, and the normalised piece list.
#pragma once

#include "board/position.h"

// Squares of the strong colour's pieces, then the other colour's, each side king first, then
// queens, rooks, bishops, knights, pawns; mirrored top to bottom when the strong colour is
// black, so it always plays up the board.
struct PieceSquares {
    Square squares[8];
};

void collectPieceSquares(PieceSquares& list, Colour strong);
int kingDistance(Square x, Square y);
// 1 when the colour about to move (otherSide at the call site) is the weaker one.
int defenderToMove(Colour strong);

int isRecognizedDraw();
int drawKPK(const PieceSquares& list, int defenderMoves);
int drawKBPK(const PieceSquares& list);
int drawKNPK(const PieceSquares& list, int defenderMoves);
int drawMinorVsMinor(const PieceSquares& list);
int drawKNNK(const PieceSquares& list);
