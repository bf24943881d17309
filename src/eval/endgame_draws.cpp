#include "eval/endgame_draws.h"

#include <cstdlib>

namespace {

// Squares of the normalised frame (the strong colour plays up the board).
constexpr Square A7 = 0x60;
constexpr Square B7 = 0x61;
constexpr Square C7 = 0x62;
constexpr Square B6 = 0x51;
constexpr Square A8 = 0x70;
constexpr Square C8 = 0x72;
constexpr Square H8 = 0x77;
constexpr Square H1 = 0x07;
constexpr Square A1 = 0x00;

constexpr int LIST_CAPACITY = 8;

inline bool onCorner(Square x) {
    return x == A1 || x == H1 || x == A8 || x == H8;
}
// Mirrors a square left to right: file f becomes 7 - f.
inline Square flipFile(Square x) {
    return x ^ 7;
}
// Dark squares (a1's colour) have an even sum of rank and file.
inline int squareParity(Square x) {
    return (rankOf(x) + fileOf(x)) & 1;
}

} // namespace

void collectPieceSquares(const Position& pos, PieceSquares& list, Colour strong) {
    const int mirror = strong == BLACK ? 0x70 : 0;
    int n = 0;
    for (int side = 0; side < 2; ++side) {
        const Colour c = strong ^ side;
        // Piece codes 1..6 run king, queen, rook, bishop, knight, pawn: the list's order.
        for (PieceCode p = KING; p <= PAWN; ++p) {
            for (int i = 0; i < pos.pieceCount[c][p] && n < LIST_CAPACITY; ++i)
                list.squares[n++] = pos.pieceList[c][p][i] ^ mirror;
        }
    }
}

int kingDistance(Square x, Square y) {
    const int files = std::abs(fileOf(x) - fileOf(y));
    const int ranks = std::abs(rankOf(x) - rankOf(y));
    return files > ranks ? files : ranks;
}

int defenderToMove(const Position& pos, Colour strong) {
    return strong == WHITE ? pos.sideToMove : pos.otherSide();
}

int recognizeFewPieceDraw(const Position& pos) {
    const int total = pos.pieceTotal;
    if (total <= 2) return 1;
    PieceSquares list;
    if (total == 3) {
        for (Colour s = WHITE; s <= BLACK; ++s) {
            const int(&count)[8] = pos.pieceCount[s];
            if (count[QUEEN] != 0) return 0;
            if (count[ROOK] != 0) return 0;
            if (count[BISHOP] != 0) return 1;
            if (count[KNIGHT] != 0) return 1;
            if (count[PAWN] != 0) {
                collectPieceSquares(pos, list, s);
                return drawKPK(list, defenderToMove(pos, s));
            }
        }
        return 0;
    }
    if (total == 4) {
        for (Colour s = WHITE; s <= BLACK; ++s) {
            const int(&own)[8] = pos.pieceCount[s];
            const int(&their)[8] = pos.pieceCount[s ^ 1];
            if (own[BISHOP] == 1 && own[PAWN] == 1) {
                collectPieceSquares(pos, list, s);
                return drawKBPK(list);
            }
            if (own[KNIGHT] == 1 && own[PAWN] == 1) {
                collectPieceSquares(pos, list, s);
                return drawKNPK(list, defenderToMove(pos, s));
            }
            if ((own[BISHOP] == 1 || own[KNIGHT] == 1) &&
                (their[BISHOP] == 1 || their[KNIGHT] == 1)) {
                collectPieceSquares(pos, list, s);
                return drawMinorVsMinor(list);
            }
            if (own[KNIGHT] == 2) {
                collectPieceSquares(pos, list, s);
                return drawKNNK(list);
            }
        }
        return 0;
    }
    return 0;
}

// K strong king, P pawn, D defending king.
int drawKPK(const PieceSquares& list, int defenderMoves) {
    const Square k = list.squares[0];
    const Square p = list.squares[1];
    const Square d = list.squares[2];

    if (defenderMoves && kingDistance(d, p) == 1 && kingDistance(k, p) > 1) return 1;
    if (rankOf(d) <= rankOf(p)) return 0;

    // A rook pawn is held by a king anywhere ahead of it on its own or the next file.
    if (fileOf(p) == 0) return fileOf(d) <= 1 ? 1 : 0;
    if (fileOf(p) == 7) return fileOf(d) >= 6 ? 1 : 0;

    // Defending king directly in front of the pawn.
    if (d == p + 16) {
        if (rankOf(d) != 7) return 1;
        if (defenderMoves) return (k == p - 17 || k == p - 15) ? 0 : 1;
        return (kingDistance(k, p - 17) == 1 || kingDistance(k, p - 15) == 1) ? 0 : 1;
    }
    // Two squares in front.
    if (d == p + 32) {
        if (rankOf(d) != 7) return 1;
        if (defenderMoves) return 1;
        return (k == p - 1 || k == p + 1) ? 0 : 1;
    }
    // Strong king beside the pawn, the defender two ranks ahead of it.
    if ((k == p - 1 || k == p + 1) && d == k + 32) {
        if (rankOf(d) != 7) return 1;
        return defenderMoves ? 0 : 1;
    }
    // Strong king in front of the pawn, the defender holding the opposition.
    const int ahead = k - p;
    if ((ahead == 15 || ahead == 16 || ahead == 17) && d == k + 32 && rankOf(d) != 7)
        return defenderMoves ? 0 : 1;
    return 0;
}

// B bishop, P pawn, D defending king; the strong king plays no part.
int drawKBPK(const PieceSquares& list) {
    Square b = list.squares[1];
    Square p = list.squares[2];
    Square d = list.squares[3];
    if (fileOf(p) == 7) {
        b = flipFile(b);
        p = flipFile(p);
        d = flipFile(d);
    }
    if (fileOf(p) != 0) return 0;
    // The wrong bishop: it never covers the (light) promotion corner the defender sits in.
    if (kingDistance(d, A8) <= 1) return squareParity(b) == 0 ? 1 : 0;
    return 0;
}

// K strong king, N knight, P pawn, D defending king.
int drawKNPK(const PieceSquares& list, int defenderMoves) {
    Square k = list.squares[0];
    Square n = list.squares[1];
    Square p = list.squares[2];
    Square d = list.squares[3];
    if (fileOf(p) == 7) {
        k = flipFile(k);
        n = flipFile(n);
        p = flipFile(p);
        d = flipFile(d);
    }
    if (p != A7) return 0;
    if (d == B7) {
        if (defenderMoves) return 1;
        return (n == B6 || n == C7) ? 0 : 1;
    }
    // Strong king stuck on a8: who moves and the colours of the knight's and the defender's
    // squares tell whether the knight can ever release it.
    if (k == A8 && (d == C7 || d == C8)) {
        const bool sameColour = squareParity(d) == squareParity(n);
        if (defenderMoves) return sameColour ? 0 : 1;
        return sameColour ? 1 : 0;
    }
    return 0;
}

// K strong king, D the other king; one minor piece each.
int drawMinorVsMinor(const PieceSquares& list) {
    const Square k = list.squares[0];
    const Square d = list.squares[2];
    if (kingDistance(k, d) > 2) return 1;
    if (onCorner(k) || onCorner(d)) return 0;
    return 1;
}

// K strong king with two knights, D the defending king.
int drawKNNK(const PieceSquares& list) {
    const Square k = list.squares[0];
    const Square d = list.squares[3];
    if (kingDistance(k, d) > 2) return 1;
    if (onCorner(d)) return 0;
    return 1;
}
