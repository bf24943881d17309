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

// The same after makeMove, where passed says whether leavesKingSafe passed the move before it
// was made: only the other moves take the attack test. Builds with slow checks confirm the
// passed ones with it too while they check positions.
inline bool moverKingIsSafe(bool passed) {
    if (!passed) return moverKingIsSafe();
#ifdef MORVEK_SLOW_CHECKS
    if (slowChecksEnabled) slowCheckPassedMove();
#endif
    return true;
}

// The one legal-move filter: plays each move of the pseudo-legal list in slot and calls
// visit(move) while a move that leaves the mover's king safe stands on the board (sides not yet
// swapped), then takes it back.
template <typename Visit>
inline void forEachLegalMove(const MoveList& pseudo, MoveStackEntry* slot, Visit&& visit) {
    // Most moves open no line to the king; only the others need the attack test.
    const uint64_t exposing = exposingSquares(position.otherSide, kingSquare(position.sideToMove));
    for (int i = 0; i < pseudo.count; ++i) {
        const Move move = pseudo.moves[i];
        slot->move = move;
        makeMove(slot);
        if (moverKingIsSafe(leavesKingSafe(move, exposing))) visit(move);
        unmakeMove(slot);
    }
}

// The legal moves of the side to move, in generation order.
void generateLegalMoves(MoveList& list);
