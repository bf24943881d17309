#include "eval/endgame_scores.h"

namespace {

// A rule's value for the strong colour, turned to the view of the side to move.
// NO_ENDING_SCORE may come out negated; scoreKnownEnding tests both signs.
inline int signedValue(const Position& pos, int value, Colour strong) {
    if (strong == BLACK) value = -value;
    if (pos.sideToMove == BLACK) value = -value;
    return value;
}

inline bool isRookPawn(Square p) {
    return fileOf(p) == 0 || fileOf(p) == 7;
}
inline Square promotionSquare(Square p) {
    return 0x70 | fileOf(p);
}

} // namespace

int edgeDistance(Square x) {
    int r = rankOf(x);
    if (r > 3) r = 7 - r;
    int f = fileOf(x);
    if (f > 3) f = 7 - f;
    return r < f ? r : f;
}

int scoreFewPieceEnding(const Position& pos, int& scoreOut) {
    const int total = pos.pieceTotal;
    if (total <= 2) {
        scoreOut = 0;
        return 1;
    }
    int result = NO_ENDING_SCORE;
    PieceSquares list;
    if (total == 3) {
        for (Colour s = WHITE; s <= BLACK; ++s) {
            const int(&count)[8] = pos.pieceCount[s];
            if (count[QUEEN] == 1 || count[ROOK] == 1) {
                collectPieceSquares(pos, list, s);
                result = signedValue(pos, scoreKXK(list, defenderToMove(pos, s)), s);
            }
            if (count[BISHOP] == 1 || count[KNIGHT] == 1) result = 0;
            if (count[PAWN] == 1) {
                collectPieceSquares(pos, list, s);
                result = signedValue(pos, scoreKPK(list, defenderToMove(pos, s)), s);
            }
        }
    } else if (total == 4) {
        for (Colour s = WHITE; s <= BLACK; ++s) {
            const int(&count)[8] = pos.pieceCount[s];
            if ((count[BISHOP] == 1 || count[KNIGHT] == 1) && count[PAWN] == 1) {
                collectPieceSquares(pos, list, s);
                result = signedValue(pos, scoreKMinorPK(list, defenderToMove(pos, s)), s);
            }
            if (count[PAWN] == 2) {
                collectPieceSquares(pos, list, s);
                result = signedValue(pos, scoreKPPK(list, defenderToMove(pos, s)), s);
            }
        }
    } else if (total == 5) {
        const int whitePawns = pos.pieceCount[WHITE][PAWN];
        const int blackPawns = pos.pieceCount[BLACK][PAWN];
        if (whitePawns == 2 && blackPawns == 1) {
            collectPieceSquares(pos, list, WHITE);
            result = signedValue(pos, scoreKPPKP(list, defenderToMove(pos, WHITE)), WHITE);
        }
        if (blackPawns == 2 && whitePawns == 1) {
            collectPieceSquares(pos, list, BLACK);
            result = signedValue(pos, scoreKPPKP(list, defenderToMove(pos, BLACK)), BLACK);
        }
    } else {
        return 0;
    }
    if (result == NO_ENDING_SCORE || result == -NO_ENDING_SCORE) return 0;
    scoreOut = result;
    return 1;
}

// K strong king, X queen or rook, D defending king.
int scoreKXK(const PieceSquares& list, int defenderMoves) {
    const Square k = list.squares[0];
    const Square x = list.squares[1];
    const Square d = list.squares[2];
    const int e = edgeDistance(d);
    if (defenderMoves) {
        if (kingDistance(d, x) == 1 && kingDistance(k, x) > 1) return 0; // the piece hangs
        // A defender to move on the edge may be stalemated.
        if (e == 0) return NO_ENDING_SCORE;
    }
    return MAJOR_ENDING_BASE - kingDistance(k, d) - e;
}

// K strong king, P pawn, D defending king.
int scoreKPK(const PieceSquares& list, int defenderMoves) {
    const Square k = list.squares[0];
    const Square p = list.squares[1];
    const Square d = list.squares[2];
    if (isRookPawn(p)) return 0;

    // The rule of the square.
    const Square q = promotionSquare(p);
    const int pawnRun = 7 - rankOf(p) + (defenderMoves ? 1 : 0);
    if (pawnRun < kingDistance(d, q)) return PAWN_ENDING_BASE + rankOf(p);

    const int ahead = k - p;
    if (ahead != 15 && ahead != 16 && ahead != 17) return 0;
    switch (rankOf(p)) {
    case 4:
    case 6:
        return PAWN_ENDING_BASE + rankOf(p);
    case 5:
        return 0;
    default:
        break;
    }
    // Further back the opposition decides.
    if (defenderMoves) return kingDistance(d, k + 32) == 1 ? 0 : PAWN_ENDING_BASE + rankOf(p);
    return d == k + 32 ? 0 : PAWN_ENDING_BASE + rankOf(p);
}

// K strong king, M bishop or knight, P pawn, D defending king.
int scoreKMinorPK(const PieceSquares& list, int defenderMoves) {
    const Square k = list.squares[0];
    const Square m = list.squares[1];
    const Square p = list.squares[2];
    const Square d = list.squares[3];
    if (defenderMoves && kingDistance(k, d) <= 2) return NO_ENDING_SCORE;
    if (isRookPawn(p)) return NO_ENDING_SCORE;

    // The rule of the square, one step longer when the own piece blocks the pawn.
    const Square q = promotionSquare(p);
    int pawnRun = 7 - rankOf(p) + (defenderMoves ? 1 : 0);
    if (fileOf(m) == fileOf(p) && rankOf(p) < rankOf(m)) ++pawnRun;
    if (pawnRun < kingDistance(d, q)) return PAWN_ENDING_BASE + rankOf(p);

    if (kingDistance(k, p) == 1 && kingDistance(m, d) > 1) return PAWN_ENDING_BASE + rankOf(p);
    return NO_ENDING_SCORE;
}

// K strong king, P1 and P2 the pawns, D defending king.
int scoreKPPK(const PieceSquares& list, int defenderMoves) {
    const Square k = list.squares[0];
    const Square p1 = list.squares[1];
    const Square p2 = list.squares[2];
    const Square d = list.squares[3];
    const int apart = p1 - p2;
    const int value = PAWN_ENDING_BASE + rankOf(p1) + rankOf(p2);
    // One pawn guarding the other, the defending king not close.
    if ((apart == 15 || apart == -15 || apart == 17 || apart == -17) && kingDistance(k, d) > 2)
        return value;
    // Side by side, the defender not to move.
    if ((apart == 1 || apart == -1) && !defenderMoves) return value;
    return NO_ENDING_SCORE;
}

// K strong king, P1 and P2 the pawns, E the defending pawn; who moves plays no part.
int scoreKPPKP(const PieceSquares& list, int /*defenderMoves*/) {
    const Square k = list.squares[0];
    const Square p1 = list.squares[1];
    const Square p2 = list.squares[2];
    const Square e = list.squares[4];
    const int fromP1 = e - p1;
    const int fromP2 = e - p2;
    // The defending pawn blocks one pawn and stands beside the other, with the strong king
    // behind it on its file.
    const bool blocksOne = (fromP1 == 16 && (fromP2 == 1 || fromP2 == -1)) ||
                           (fromP2 == 16 && (fromP1 == 1 || fromP1 == -1));
    if (blocksOne && rankOf(e) <= 4 && fileOf(e) == fileOf(k) && rankOf(e) > rankOf(k))
        return BLOCKED_PAWN_ENDING_BASE + rankOf(k);
    return NO_ENDING_SCORE;
}
