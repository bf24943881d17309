// The attack test and the king-exposure shortcut.
#pragma once

#include <bit>

#include "board/line_masks.h"
#include "board/position.h"
#include "board/slider_attacks.h"

// Whether any piece of colour c attacks t, whatever stands on t. The answer is that of
// walking every knight, bishop, rook, queen, pawn and the king in turn; the piece sets and
// the target's lines reject the rows that cannot reach t without looking at their pieces, and
// a slider on a line through t attacks it exactly when it stands on the attack set of a slider
// of its kind on t.
//
// The sliders see the board as occupied says: isSquareAttacked passes the position's own
// occupancy, the test of a king move unmade the occupancy without the king. A piece on t itself
// never counts, since no attack set of t holds t.
inline bool isSquareAttackedOver(const Position& pos, Colour c, Square t, uint64_t occupied) {
    const int i = denseIndex(t);
    const uint64_t(&sets)[8] = pos.pieceSets[c];
    if (LeaperTargets.mask[1][i] & sets[KNIGHT]) return true;
    const uint64_t diagonal = (sets[BISHOP] | sets[QUEEN]) & AttackerMasks.diagonal[i];
    if (diagonal != 0 && (bishopAttackSet(i, occupied) & diagonal) != 0) return true;
    const uint64_t straight = (sets[ROOK] | sets[QUEEN]) & AttackerMasks.straight[i];
    if (straight != 0 && (rookAttackSet(i, occupied) & straight) != 0) return true;
    if (AttackerMasks.pawnFrom[c][i] & sets[PAWN]) return true;
    return (LeaperTargets.mask[0][i] & sets[KING]) != 0;
}

inline bool isSquareAttacked(const Position& pos, Colour c, Square t) {
    return isSquareAttackedOver(pos, c, t, pos.occupied);
}

// The squares a piece of the king's colour may leave only after the full attack test: every
// square when colour c already attacks the king on k, else those of the king's lines on which a
// slider of c able to move along them stands further out. Leaving any other square, by a move
// of a piece other than the king and not en passant, opens no line to k, and the moving piece
// only covers squares, so the king stays unattacked.
inline uint64_t exposingSquares(const Position& pos, Colour c, Square k) {
    if (isSquareAttacked(pos, c, k)) return ~uint64_t{0};
    const int i = denseIndex(k);
    const uint64_t(&sets)[8] = pos.pieceSets[c];
    const uint64_t diagonal = (sets[BISHOP] | sets[QUEEN]) & AttackerMasks.diagonal[i];
    const uint64_t straight = (sets[ROOK] | sets[QUEEN]) & AttackerMasks.straight[i];
    uint64_t exposing = 0;
    if (diagonal != 0)
        for (int d = 4; d < 8; ++d)
            if (SliderRays.mask[d][i] & diagonal) exposing |= SliderRays.mask[d][i];
    if (straight != 0)
        for (int d = 0; d < 4; ++d)
            if (SliderRays.mask[d][i] & straight) exposing |= SliderRays.mask[d][i];
    return exposing;
}

// Whether the move certainly leaves the mover's king unattacked, with exposing as
// exposingSquares gave it for the position before the move; false means "test it".
inline bool leavesKingSafe(Move m, uint64_t exposing) {
    if (movedPiece(m) == KING || (m & MOVE_EN_PASSANT)) return false;
    return ((exposing >> denseIndex(moveFrom(m))) & 1) == 0;
}

// The squares that tell whether a plain move (a piece onto an empty square, no flag) may check
// the other colour's king on k. Leaving a square off discovering, exposingSquares(mover, k),
// opens no line to k, so only the moved piece can then reach k; a piece of code p on square q
// reaches k exactly when bit q of reaching[p] is set, sliders reaching it over the occupancy
// before the move (a slider's rays are the same read from either end). That occupancy serves:
// the square left lies between the new one and k only when a slider moves along one of k's
// lines, and it is then a discovering square.
struct CheckSquares {
    uint64_t discovering;
    uint64_t reaching[8]; // by piece code; 0 and 7 unused
};

inline void findCheckSquares(const Position& pos, CheckSquares& squares, Colour mover, Square k) {
    const int i = denseIndex(k);
    const uint64_t diagonal = bishopAttackSet(i, pos.occupied);
    const uint64_t straight = rookAttackSet(i, pos.occupied);
    squares.discovering = exposingSquares(pos, mover, k);
    squares.reaching[NO_PIECE] = 0;
    squares.reaching[KING] = LeaperTargets.mask[0][i];
    squares.reaching[QUEEN] = diagonal | straight;
    squares.reaching[ROOK] = straight;
    squares.reaching[BISHOP] = diagonal;
    squares.reaching[KNIGHT] = LeaperTargets.mask[1][i];
    squares.reaching[PAWN] = AttackerMasks.pawnFrom[mover][i];
    squares.reaching[7] = 0;
}

// Whether the plain move m may leave the king of findCheckSquares attacked once made; false is
// certain, true means "make it and look".
inline bool mayGiveCheck(Move m, const CheckSquares& squares) {
    return ((squares.discovering >> denseIndex(moveFrom(m))) |
            (squares.reaching[movedPiece(m)] >> denseIndex(moveTo(m)))) &
           1;
}
