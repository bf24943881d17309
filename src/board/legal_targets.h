// Where the side to move may put its pieces without leaving its king attacked, found once per
// position, and the tests of the moves those squares do not settle: king moves, en passant and
// the castling king's destination, each decided without making the move.
#pragma once

#include <bit>
#include <cstdint>

#include "board/attacks.h"
#include "board/line_masks.h"
#include "board/position.h"
#include "board/slider_attacks.h"

// A move of a piece other than the king, and not en passant, leaves its king unattacked exactly
// when it ends on a square of target (every square unless in check; in check the checker's and
// those between it and the king, none in double check) and, for a pinned piece, on its line to
// the king. Squares are bits of Position::occupied.
struct LegalTargets {
    uint64_t target;
    // The side's pieces that stand alone between their king and an enemy slider on that line.
    uint64_t pinned;
    // For a pinned piece's square: the squares from its king out to the pinner, the pinner's
    // included. Only the entries of pinned squares are written.
    uint64_t pinLine[64];

    uint64_t allowedFrom(int i) const { return ((pinned >> i) & 1) ? pinLine[i] & target : target; }
};

// The nearest occupied square of set along StepDirections[d] (set must be on that ray): a
// positive step raises the bit index, so it is the lowest bit, else the highest.
inline int nearestOnRay(int d, uint64_t set) {
    return StepDirections[d] > 0 ? std::countr_zero(set) : 63 ^ std::countl_zero(set);
}

inline void findLegalTargets(const Position& pos, LegalTargets& legal) {
    const Colour s = pos.sideToMove;
    const Colour o = pos.otherSide();
    const int k = denseIndex(kingSquare(pos, s));
    const uint64_t(&enemy)[8] = pos.pieceSets[o];
    const uint64_t occupied = pos.occupied;
    const uint64_t enemyPieces =
        enemy[KING] | enemy[QUEEN] | enemy[ROOK] | enemy[BISHOP] | enemy[KNIGHT] | enemy[PAWN];
    // The leapers and pawns that check; a king beside the king counts, as the attack test has it.
    uint64_t checkers = (LeaperTargets.mask[1][k] & enemy[KNIGHT]) |
                        (AttackerMasks.pawnFrom[o][k] & enemy[PAWN]) |
                        (LeaperTargets.mask[0][k] & enemy[KING]);
    uint64_t evasion = checkers;
    uint64_t pinned = 0;
    const uint64_t straight = (enemy[ROOK] | enemy[QUEEN]) & AttackerMasks.straight[k];
    const uint64_t diagonal = (enemy[BISHOP] | enemy[QUEEN]) & AttackerMasks.diagonal[k];
    // Only the king's lines with an enemy slider of their kind on them are walked: the first
    // piece met checks when it is such a slider, and is pinned when it is the side's own and the
    // next piece out is one.
    if ((straight | diagonal) != 0) {
        for (int d = 0; d < 8; ++d) {
            const uint64_t ray = SliderRays.mask[d][k];
            const uint64_t sliders = (d < 4 ? straight : diagonal) & ray;
            if (sliders == 0) continue;
            const uint64_t blockers = ray & occupied;
            const int first = nearestOnRay(d, blockers);
            const uint64_t firstBit = uint64_t{1} << first;
            if (sliders & firstBit) {
                checkers |= firstBit;
                evasion |= ray ^ SliderRays.mask[d][first];
                continue;
            }
            const uint64_t beyond = blockers ^ firstBit;
            if ((firstBit & enemyPieces) != 0 || beyond == 0) continue;
            const int second = nearestOnRay(d, beyond);
            if (((sliders >> second) & 1) == 0) continue;
            pinned |= firstBit;
            legal.pinLine[first] = ray ^ SliderRays.mask[d][second];
        }
    }
    legal.pinned = pinned;
    if (checkers == 0)
        legal.target = ~uint64_t{0};
    else
        legal.target = (checkers & (checkers - 1)) == 0 ? evasion : 0;
}

// Of the targets (bits of Position::occupied), the squares the king of the side to move, on k,
// may step onto or capture on, decided without making the moves: each must be unattacked with
// the king gone from k. A piece captured there attacks nothing from it, so its sets need no
// change.
inline uint64_t safeKingTargets(const Position& pos, Square k, uint64_t targets) {
    const uint64_t without = pos.occupied & ~(uint64_t{1} << denseIndex(k));
    const Colour o = pos.otherSide();
    uint64_t safe = 0;
    for (uint64_t left = targets; left != 0; left &= left - 1) {
        const int i = std::countr_zero(left);
        if (!isSquareAttackedOver(pos, o, squareOfDense(i), without)) safe |= uint64_t{1} << i;
    }
    return safe;
}

// Whether the en passant capture m of the side to move leaves its king unattacked: the board
// after it differs in three squares, and the pawn it takes attacks nothing any more.
inline bool enPassantIsSafe(const Position& pos, Move m) {
    const Colour o = pos.otherSide();
    const Square from = moveFrom(m);
    const Square to = moveTo(m);
    const uint64_t takenBit = uint64_t{1} << denseIndex((from & 0x70) | (to & 7));
    const uint64_t occupied = (pos.occupied & ~takenBit & ~(uint64_t{1} << denseIndex(from))) |
                              uint64_t{1} << denseIndex(to);
    const int k = denseIndex(kingSquare(pos, pos.sideToMove));
    const uint64_t(&enemy)[8] = pos.pieceSets[o];
    if (rookAttackSet(k, occupied) & (enemy[ROOK] | enemy[QUEEN])) return false;
    if (bishopAttackSet(k, occupied) & (enemy[BISHOP] | enemy[QUEEN])) return false;
    if (LeaperTargets.mask[1][k] & enemy[KNIGHT]) return false;
    if (AttackerMasks.pawnFrom[o][k] & enemy[PAWN] & ~takenBit) return false;
    return (LeaperTargets.mask[0][k] & enemy[KING]) == 0;
}

// Whether the castling move m, whose king's path the generator has found unattacked, leaves
// the king unattacked on its destination: the enemy pieces stay, the occupancy changes by the
// king and the rook (either may end where the other started).
inline bool castlingIsSafe(const Position& pos, Move m) {
    const Square kingTo = moveTo(m);
    const uint64_t left =
        uint64_t{1} << denseIndex(moveFrom(m)) | uint64_t{1} << denseIndex(castlingRookFrom(m));
    const uint64_t entered =
        uint64_t{1} << denseIndex(kingTo) | uint64_t{1} << denseIndex(castlingRookTo(m));
    return !isSquareAttackedOver(pos, pos.otherSide(), kingTo, (pos.occupied & ~left) | entered);
}
