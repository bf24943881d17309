// The board's line and step masks, fixed at compile time, and the ray attack sets read off them.
#pragma once

#include <bit>
#include <cstdint>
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
