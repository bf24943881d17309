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

// How the legal-move filter hands a move to its visitor: on the board (the other side to move),
// or as a word only, which spares making the moves leavesKingSafe passes.
enum class LegalVisit { Made, Unmade };

// The one legal-move filter: tries each move of the pseudo-legal list in slot and calls
// visit(move) for each that leaves the mover's king safe; for Made with the move on the board
// (the other side to move), taken back after. Builds with slow checks make every move of a
// checked position, so that the checks see them all.
template <LegalVisit Mode = LegalVisit::Made, typename Visit>
inline void forEachLegalMove(Position& pos, const MoveList& pseudo, MoveStackEntry* slot,
                             Visit&& visit) {
    // Most moves open no line to the king; only the others need the attack test.
    const uint64_t exposing =
        exposingSquares(pos, pos.otherSide(), kingSquare(pos, pos.sideToMove));
    for (int i = 0; i < pseudo.count; ++i) {
        const Move move = pseudo.moves[i];
        const bool passed = leavesKingSafe(move, exposing);
        if constexpr (Mode == LegalVisit::Unmade) {
#ifdef MORVEK_SLOW_CHECKS
            if (!pos.slowChecks) {
#endif
                if (passed) {
                    visit(move);
                    continue;
                }
                // a king's step or capture is tested where it stands
                if (movedPiece(move) == KING && (move & MOVE_CASTLE_BITS) == 0) {
                    if (kingMoveIsSafe(pos, move)) visit(move);
                    continue;
                }
#ifdef MORVEK_SLOW_CHECKS
            }
#endif
        }
#ifdef MORVEK_SLOW_CHECKS
        // the checked position makes its king moves too, and confirms the test made unmade
        const int kingSafeUnmade = movedPiece(move) == KING && (move & MOVE_CASTLE_BITS) == 0
                                       ? static_cast<int>(kingMoveIsSafe(pos, move))
                                       : -1;
#endif
        slot->move = move;
        makeMove(pos, slot);
        const bool safe = moverKingIsSafe(pos, passed);
#ifdef MORVEK_SLOW_CHECKS
        if (kingSafeUnmade >= 0) slowCheckKingMoveTest(kingSafeUnmade != 0, safe, move);
#endif
        if (safe) visit(move);
        unmakeMove(pos, slot);
    }
}

// The legal moves of the side to move, in generation order.
void generateLegalMoves(Position& pos, MoveList& list);
