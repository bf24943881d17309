// The board's line and step masks, fixed at compile time, and the attack test.
#pragma once

#include <bit>
#include <initializer_list>

#include "board/position.h"

// SliderRays.mask[k][i]: the squares, as bits of Position::occupied, that a slider on dense
// square i passes going StepDirections[k] until the edge of the board. Fixed at compile time.
struct RayMasks {
    uint64_t mask[8][64];
};

constexpr RayMasks buildRayMasks() {
    RayMasks rays{};
    for (int k = 0; k < 8; ++k)
        for (Square x = 0; x < 128; ++x) {
            if (!onBoard(x)) continue;
            for (Square y = x + StepDirections[k]; onBoard(y); y += StepDirections[k])
                rays.mask[k][denseIndex(x)] |= uint64_t{1} << denseIndex(y);
        }
    return rays;
}

inline constexpr RayMasks SliderRays = buildRayMasks();

// rayAttacks relies on the corner it falls back to having an empty ray in each direction.
constexpr bool sentinelRaysEmpty() {
    for (int d = 0; d < 8; ++d)
        if (SliderRays.mask[d][StepDirections[d] > 0 ? 63 : 0] != 0) return false;
    return true;
}
static_assert(sentinelRaysEmpty());

// The squares of one ray from dense square i up to and including the first occupied one. A
// positive step raises the bit index, so the nearest blocker is the lowest set bit, else the
// highest; the sentinel corner (h8 or a1) has an empty ray in those directions, so no blocker
// means the whole ray. Branch-free, which the walk square by square is not.
template <int K> inline uint64_t rayAttacks(int i, uint64_t occupied) {
    const uint64_t ray = SliderRays.mask[K][i];
    int blocker;
    if constexpr (StepDirections[K] > 0)
        blocker = std::countr_zero((ray & occupied) | uint64_t{1} << 63);
    else
        blocker = 63 ^ std::countl_zero((ray & occupied) | 1);
    return ray ^ SliderRays.mask[K][blocker];
}

inline uint64_t rookAttacks(int i, uint64_t occupied) {
    return rayAttacks<0>(i, occupied) | rayAttacks<1>(i, occupied) | rayAttacks<2>(i, occupied) |
           rayAttacks<3>(i, occupied);
}

inline uint64_t bishopAttacks(int i, uint64_t occupied) {
    return rayAttacks<4>(i, occupied) | rayAttacks<5>(i, occupied) | rayAttacks<6>(i, occupied) |
           rayAttacks<7>(i, occupied);
}

// LeaperTargets.mask[0][i] and [1][i]: the squares, as bits of Position::occupied, that a king
// step (0) or a knight jump (1) from dense square i lands on. Fixed at compile time.
struct LeaperMasks {
    uint64_t mask[2][64];
};

constexpr LeaperMasks buildLeaperMasks() {
    LeaperMasks leapers{};
    for (Square x = 0; x < 128; ++x) {
        if (!onBoard(x)) continue;
        for (int k = 0; k < 8; ++k) {
            if (onBoard(x + StepDirections[k]))
                leapers.mask[0][denseIndex(x)] |= uint64_t{1} << denseIndex(x + StepDirections[k]);
            if (onBoard(x + KnightJumps[k]))
                leapers.mask[1][denseIndex(x)] |= uint64_t{1} << denseIndex(x + KnightJumps[k]);
        }
    }
    return leapers;
}

inline constexpr LeaperMasks LeaperTargets = buildLeaperMasks();

// For dense square i: the squares on its diagonals and on its rank and file (as bits of
// Position::occupied), and pawnFrom[c][i] the squares from which a pawn of colour c attacks i.
// A piece row none of whose squares lies in the right set cannot attack i at all.
struct TargetMasks {
    uint64_t diagonal[64];
    uint64_t straight[64];
    uint64_t pawnFrom[2][64];
};

constexpr TargetMasks buildTargetMasks() {
    TargetMasks masks{};
    for (Square t = 0; t < 128; ++t) {
        if (!onBoard(t)) continue;
        const int i = denseIndex(t);
        for (int k = 0; k < 4; ++k) masks.straight[i] |= SliderRays.mask[k][i];
        for (int k = 4; k < 8; ++k) masks.diagonal[i] |= SliderRays.mask[k][i];
        for (Colour c = WHITE; c <= BLACK; ++c) {
            const Square q = t - PawnPush[c];
            if (!onBoard(q)) continue;
            for (Square x : {q - 1, q + 1})
                if (onBoard(x)) masks.pawnFrom[c][i] |= uint64_t{1} << denseIndex(x);
        }
    }
    return masks;
}

inline constexpr TargetMasks AttackerMasks = buildTargetMasks();

// Whether the first occupied square going StepDirections[K] from dense square i is one of
// the sliders in candidates; directions without a candidate cost no scan.
template <int K> inline bool sliderOnRay(int i, uint64_t candidates) {
    const uint64_t ray = SliderRays.mask[K][i];
    if ((ray & candidates) == 0) return false;
    const uint64_t blockers = ray & position.occupied;
    uint64_t nearest;
    if constexpr (StepDirections[K] > 0)
        nearest = blockers & (0 - blockers);
    else
        nearest = uint64_t{1} << (63 - std::countl_zero(blockers)); // blockers holds a candidate
    return (nearest & candidates) != 0;
}

// Whether any piece of colour c attacks t, whatever stands on t. The answer is that of
// walking every knight, bishop, rook, queen, pawn and the king in turn; the piece sets and
// the target's lines reject the rows that cannot reach t without looking at their pieces, and
// a slider on a line through t attacks it exactly when it is the first piece met going out
// from t along that line.
inline int isSquareAttacked(Colour c, Square t) {
    const int i = denseIndex(t);
    const uint64_t(&sets)[8] = position.pieceSets[c];
    if (LeaperTargets.mask[1][i] & sets[KNIGHT]) return 1;
    const uint64_t diagonal = (sets[BISHOP] | sets[QUEEN]) & AttackerMasks.diagonal[i];
    if (diagonal != 0 && (sliderOnRay<4>(i, diagonal) || sliderOnRay<5>(i, diagonal) ||
                          sliderOnRay<6>(i, diagonal) || sliderOnRay<7>(i, diagonal)))
        return 1;
    const uint64_t straight = (sets[ROOK] | sets[QUEEN]) & AttackerMasks.straight[i];
    if (straight != 0 && (sliderOnRay<0>(i, straight) || sliderOnRay<1>(i, straight) ||
                          sliderOnRay<2>(i, straight) || sliderOnRay<3>(i, straight)))
        return 1;
    if (AttackerMasks.pawnFrom[c][i] & sets[PAWN]) return 1;
    return (LeaperTargets.mask[0][i] & sets[KING]) != 0;
}

// The squares a piece of the king's colour may leave only after the full attack test: every
// square when colour c already attacks the king on k, else those of the king's lines on which a
// slider of c able to move along them stands further out. Leaving any other square, by a move
// of a piece other than the king and not en passant, opens no line to k, and the moving piece
// only covers squares, so the king stays unattacked.
inline uint64_t exposingSquares(Colour c, Square k) {
    if (isSquareAttacked(c, k)) return ~uint64_t{0};
    const int i = denseIndex(k);
    const uint64_t(&sets)[8] = position.pieceSets[c];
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
