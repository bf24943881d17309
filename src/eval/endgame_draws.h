// Recognised endgame draws with at most four pieces, and the normalised piece list.
#pragma once

#include "board/position.h"

// Squares of the strong colour's pieces, then the other colour's, each side king first, then
// queens, rooks, bishops, knights, pawns in pieceList order; mirrored top to bottom (XOR 0x70)
// when the strong colour is black, so it always plays up the board. Filled only with at most
// five pieces on the board; collectPieceSquares never writes more than eight entries.
struct PieceSquares {
    Square squares[8];
};

void collectPieceSquares(const Position& pos, PieceSquares& list, Colour strong);
// The larger of the file and the rank distance.
int kingDistance(Square x, Square y);
// 1 when the side to move is the weaker one.
int defenderToMove(const Position& pos, Colour strong);

// The most pieces (kings included) of a draw the recognizers know.
constexpr int RECOGNISED_DRAW_PIECES = 4;

// The recognizers' work for four pieces or fewer; isRecognizedDraw without its first test.
int recognizeFewPieceDraw(const Position& pos);
// 1 when the position after a move is a draw the search need not look into. Called at every
// node, so the test that rules almost every position out is kept inline.
inline int isRecognizedDraw(const Position& pos) {
    return pos.pieceTotal > RECOGNISED_DRAW_PIECES ? 0 : recognizeFewPieceDraw(pos);
}
// The rules work on a list in the strong colour's frame; each returns 1 for a draw.
int drawKPK(const PieceSquares& list, int defenderMoves);
int drawKBPK(const PieceSquares& list);
int drawKNPK(const PieceSquares& list, int defenderMoves);
int drawMinorVsMinor(const PieceSquares& list);
int drawKNNK(const PieceSquares& list);
