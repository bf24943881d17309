// Pseudo-legal move generation in the engine's fixed order.
#pragma once

#include "board/position.h"

// Enough for any position the set-up accepts: with every non-pawn row plus the pawns of that
// colour limited to 16, one side has at most 16 * (27 + 14 + 13 + 8) + 10 moves.
constexpr int MAX_MOVES = 1024;

struct MoveList {
    int count;
    Move moves[MAX_MOVES];
};

inline void appendMove(Move move, MoveList& list) {
    list.moves[list.count++] = move;
}

void generatePromotions(MoveList& list);
void generateCaptures(MoveList& list); // ends with generateEnPassant
void generateEnPassant(MoveList& list);
void generateQuietMoves(MoveList& list); // begins with generateCastling
void generateCastling(MoveList& list);

// 1 when cell q holds that piece and colour and no move in the history below stackTop
// started from (or landed on) q.
int hasNeverMoved(Square q, PieceCode piece, Colour colour);

// The legal moves of the side to move, in generation order (promotions, captures, quiet).
void generateLegalMoves(MoveList& list);
