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

void generatePromotions(const Position& pos, MoveList& list);
void generateCaptures(const Position& pos, MoveList& list); // ends with generateEnPassant
void generateEnPassant(const Position& pos, MoveList& list);
void generateQuietMoves(const Position& pos, MoveList& list); // begins with generateCastling
void generateCastling(const Position& pos, MoveList& list);

// Whether cell q holds that piece and colour and no move in the history below stackTop
// started from (or landed on) q.
bool hasNeverMoved(const Position& pos, Square q, PieceCode piece, Colour colour);

// All pseudo-legal moves of the side to move in generation order: promotions, captures, quiet.
void generatePseudoLegalMoves(const Position& pos, MoveList& list);

// Whether the move just made left the mover's king unattacked; the mover is otherSide now.
inline bool moverKingIsSafe(const Position& pos) {
    return !isSquareAttacked(pos, pos.sideToMove, kingSquare(pos, pos.otherSide()));
}

// The same after makeMove, where passed says whether leavesKingSafe passed the move before it
// was made: only the other moves take the attack test. Builds with slow checks confirm the
// passed ones with it too while they check positions.
inline bool moverKingIsSafe(const Position& pos, bool passed) {
    if (!passed) return moverKingIsSafe(pos);
#ifdef MORVEK_SLOW_CHECKS
    if (pos.slowChecks) slowCheckPassedMove(pos);
#endif
    return true;
}

// The legal moves of the side to move, in generation order: the pseudo-legal list without the
// moves that leave the king attacked, found without making any move. Pins and checks, found
// once, keep the other pieces off the squares they may not go to; king moves, en passant and
// castling are tested each. Builds with slow checks compare the list, while they check
// positions, with playing every pseudo-legal move.
void listLegalMoves(const Position& pos, MoveList& list);

// How many moves listLegalMoves would list, counted without listing them.
int countLegalMoves(const Position& pos);

// listLegalMoves for a position that is played on or searched after: the search's order
// follows the piece rows, and its trees are those of rows on which the legal moves were found
// by playing every capture and promotion (en passant too) that leavesKingSafe does not pass,
// king moves aside, and taking it back. That puts the piece taken, or the promoting pawn, at
// the end of its row; the rows are left so, as if those moves had been played.
void generateLegalMoves(Position& pos, MoveList& list);
