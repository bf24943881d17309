// Pseudo-legal move generation in the engine's fixed order.
#pragma once

#include "board/attacks.h"
#include "board/make_move.h"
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

// All pseudo-legal moves of the side to move in generation order: promotions, captures, quiet.
void generatePseudoLegalMoves(MoveList& list);

// Whether the move just made left the mover's king unattacked (sides not yet swapped).
inline bool moverKingIsSafe() {
    return !isSquareAttacked(position.otherSide, kingSquare(position.sideToMove));
}

// The one legal-move filter: plays each move of the pseudo-legal list in slot and calls
// visit(move) while a move that leaves the mover's king safe stands on the board (sides not yet
// swapped), then takes it back.
template <typename Visit>
inline void forEachLegalMove(const MoveList& pseudo, MoveStackEntry* slot, Visit&& visit) {
    for (int i = 0; i < pseudo.count; ++i) {
        slot->move = pseudo.moves[i];
        makeMove(slot);
        if (moverKingIsSafe()) visit(pseudo.moves[i]);
        unmakeMove(slot);
    }
}

// The legal moves of the side to move, in generation order.
void generateLegalMoves(MoveList& list);
