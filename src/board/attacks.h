// Attack tables indexed by piece code and square difference, and the attack tests.
#pragma once

#include "board/position.h"

// [piece * 256 + 128 + difference]: 1 when one king step or knight jump covers it.
extern int directAttack[6 * 256];
// [piece * 256 + 128 + difference]: the step towards the target on an empty board, or 0.
extern int rayStep[6 * 256];
// 1 once buildAttackTables has run; main thread only.
extern int attackTablesBuilt;

constexpr int attackIndex(PieceCode p, int difference) {
    return p * 256 + 128 + difference;
}

void buildAttackTables();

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

// The first occupied square going StepDirections[k] from x, or -1 when the ray is empty up to
// the edge. A positive step leads to higher bits, so the nearest blocker is the lowest bit;
// a negative one to lower bits, where it is the highest.
template <int K> inline Square firstBlocker(Square x) {
    const uint64_t blockers = SliderRays.mask[K][denseIndex(x)] & position.occupied;
    if (blockers == 0) return -1;
    if constexpr (StepDirections[K] > 0)
        return squareOfDense(__builtin_ctzll(blockers));
    else
        return squareOfDense(63 - __builtin_clzll(blockers));
}

// Whether a piece of code p (1..5) on a reaches b on the board as it stands; what stands on a
// and b is not looked at. A slider walks only the squares between the two.
inline int pieceReaches(PieceCode p, Square a, Square b) {
    int step = rayStep[attackIndex(p, b - a)];
    if (step == 0) return 0;
    Square x = a + step;
    while (x != b && position.board[x].piece == NO_PIECE) x += step;
    return x == b;
}

// Whether any piece of colour c attacks t, whatever stands on t.
int isSquareAttacked(Colour c, Square t);
