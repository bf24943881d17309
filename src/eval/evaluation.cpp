#include "eval/evaluation.h"

#include <bit>
#include <cstdint>

#include "board/attacks.h"
#include "board/slider_attacks.h"

// constexpr, so that the packed table below is a constant too.
constexpr int PassedPawnBonus[2][8] = {
    {0, 10, 10, 25, 50, 75, 100, 0},
    {0, 20, 20, 50, 100, 150, 200, 0},
};

// The mobility counts are taken on the position's square sets (bit denseIndex of a square):
// a ray count is then the number of squares a slider attacks that do not hold its own pieces
// (the rays stop at the first occupied square, which the attack set includes), and a step count
// the same for the fixed king and knight targets. Both give the square-by-square walk's counts.
namespace {

// The helpers are forced inline so that the one evaluation is a single function without calls.
#if defined(__GNUC__) || defined(__clang__)
#define ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define ALWAYS_INLINE inline
#endif

// A set of squares, bit denseIndex (a1 = bit 0, h8 = bit 63), as the position keeps them.
using SquareSet = uint64_t;

ALWAYS_INLINE int countSquares(SquareSet x) {
    return std::popcount(x);
}

constexpr SquareSet FILE_A = 0x0101010101010101ULL;
constexpr SquareSet FILE_H = 0x8080808080808080ULL;
// Enemy pawns on their relative ranks 0 and 7 never stop a pawn.
constexpr SquareSet RANKS_2_TO_7 = 0x00FFFFFFFFFFFF00ULL;

// The squares that are not passed for a pawn of the colour moving up the board (white) or
// down (black): those behind an enemy pawn on its own or a neighbouring file.
inline SquareSet stoppedSquares(SquareSet enemyPawns, Colour c) {
    SquareSet behind = enemyPawns & RANKS_2_TO_7;
    if (c == WHITE) {
        behind >>= 8;
        behind |= behind >> 8;
        behind |= behind >> 16;
        behind |= behind >> 32;
    } else {
        behind <<= 8;
        behind |= behind << 8;
        behind |= behind << 16;
        behind |= behind << 32;
    }
    return behind | ((behind << 1) & ~FILE_A) | ((behind >> 1) & ~FILE_H);
}

// The files holding a square of the set, as bit 1 << file.
inline int filesOf(SquareSet set) {
    set |= set >> 32;
    set |= set >> 16;
    set |= set >> 8;
    return static_cast<int>(set & 0xFF);
}

// Mobility counts at which a piece scores 0: fewer reachable squares score negative.
constexpr int KING_CENTRE = 4;
constexpr int QUEEN_CENTRE = 13;
constexpr int ROOK_CENTRE = 7;
constexpr int BISHOP_CENTRE = 6;
constexpr int KNIGHT_CENTRE = 4;

// A middlegame and an endgame value in one integer, mg * 65536 + eg, so that a term costs one
// multiplication and one addition. Exact while both halves of every sum stay within +-32767: no
// colour's sum reaches 16384 in either half (a square's piece adds at most 200, the once-only
// and per-file terms together less than 1000, and 64 squares give less than 13800), so neither do
// the partial sums, nor the difference of the two colours' sums.
using Packed = int;

constexpr Packed pack(int mg, int eg) {
    return mg * 65536 + eg;
}

constexpr Packed weightOf(EvalTerm term) {
    return pack(EvalWeights[term].middlegame, EvalWeights[term].endgame);
}

// The endgame half is the low 16 bits read as signed; the middlegame half the rest, with the
// unit a negative endgame half borrowed from it given back.
inline int middlegameOf(Packed s) {
    return (s + 32768) >> 16;
}

inline int endgameOf(Packed s) {
    return static_cast<int16_t>(s);
}

// PassedPawnBonus by relative rank, packed.
struct PackedRanks {
    Packed value[8];
};

constexpr PackedRanks packPassedPawnBonus() {
    PackedRanks ranks{};
    for (int r = 0; r < 8; ++r) ranks.value[r] = pack(PassedPawnBonus[0][r], PassedPawnBonus[1][r]);
    return ranks;
}

constexpr PackedRanks PassedPawnPacked = packPassedPawnBonus();

// What the pawn loop learns about one colour: its pawns as a square set and as 8-bit file
// sets (bit 1 << file; isolated and doubled counts do not depend on the order of the bits).
struct PawnFiles {
    SquareSet pawns;
    int files;        // files holding a pawn
    int doubledFiles; // files holding more than one
};

// Both sums of one colour, from that colour's own view.
ALWAYS_INLINE Packed colourSums(const Position& pos, Colour c, const SquareSet (&own)[2],
                                const PawnFiles (&pawnFiles)[2]) {
    const SquareSet(&sets)[8] = pos.pieceSets[c];
    const int(&count)[8] = pos.pieceCount[c];
    const SquareSet occupied = own[WHITE] | own[BLACK];
    const SquareSet open = ~own[c];

    // Each piece's reachable squares minus its centre; the weight is the same for all pieces
    // of a kind, so the counts are summed first, over the square sets (the order of the pieces
    // does not matter to a sum).
    Packed sums =
        weightOf(TERM_KING_ACTIVITY) *
        (countSquares(LeaperTargets.mask[0][std::countr_zero(sets[KING])] & open) - KING_CENTRE);

    int queens = 0;
    for (SquareSet left = sets[QUEEN]; left != 0; left &= left - 1) {
        const int from = std::countr_zero(left);
        queens +=
            countSquares((rookAttackSet(from, occupied) | bishopAttackSet(from, occupied)) & open);
    }
    sums += weightOf(TERM_QUEEN_MOBILITY) * (queens - QUEEN_CENTRE * count[QUEEN]);

    int rooks = 0;
    for (SquareSet left = sets[ROOK]; left != 0; left &= left - 1)
        rooks += countSquares(rookAttackSet(std::countr_zero(left), occupied) & open);
    sums += weightOf(TERM_ROOK_MOBILITY) * (rooks - ROOK_CENTRE * count[ROOK]);

    // Multiplied by the condition rather than branched on: a pair comes and goes in the tree.
    sums += weightOf(TERM_BISHOP_PAIR) * (count[BISHOP] >= 2);
    int bishops = 0;
    for (SquareSet left = sets[BISHOP]; left != 0; left &= left - 1)
        bishops += countSquares(bishopAttackSet(std::countr_zero(left), occupied) & open);
    sums += weightOf(TERM_BISHOP_MOBILITY) * (bishops - BISHOP_CENTRE * count[BISHOP]);

    int knights = 0;
    for (SquareSet left = sets[KNIGHT]; left != 0; left &= left - 1)
        knights += countSquares(LeaperTargets.mask[1][std::countr_zero(left)] & open);
    sums += weightOf(TERM_KNIGHT_MOBILITY) * (knights - KNIGHT_CENTRE * count[KNIGHT]);

    // Pawn structure; a colour without pawns has no files and so no penalty.
    const PawnFiles& pf = pawnFiles[c];
    SquareSet passed = pf.pawns & ~stoppedSquares(pawnFiles[c ^ 1].pawns, c);
    while (passed != 0) {
        const int r = (std::countr_zero(passed) >> 3) ^ (7 * c);
        sums += PassedPawnPacked.value[r];
        passed &= passed - 1;
    }
    // Isolated and doubled files weigh the same, so one count of both serves.
    static_assert(weightOf(TERM_ISOLATED_FILE) == weightOf(TERM_DOUBLED_FILE));
    const int isolatedFiles = pf.files & ~((pf.files << 1) | (pf.files >> 1));
    sums += weightOf(TERM_ISOLATED_FILE) *
            std::popcount(static_cast<unsigned>(isolatedFiles | pf.doubledFiles << 8));

    // Heavy pieces on the seventh only count while the other side still has something there:
    // a pawn on its second rank or its king on its back rank.
    const Colour o = c ^ 1;
    if (rankFiles(pos, o, PAWN, 1) != 0 || rankFiles(pos, o, KING, 0) != 0) {
        sums += weightOf(TERM_ROOK_ON_SEVENTH) * std::popcount(rankFiles(pos, c, ROOK, 6));
        sums += weightOf(TERM_QUEEN_ON_SEVENTH) * std::popcount(rankFiles(pos, c, QUEEN, 6));
    }

    // The side to move changes at every node, so no branch could foresee this one.
    sums += weightOf(TERM_TEMPO) * (c == pos.sideToMove);
    return sums;
}

// The one evaluation; the breakdown is filled only in the detailed instance.
template <bool Detailed>
ALWAYS_INLINE int taperedScore(const Position& pos, EvalBreakdown* breakdown) {
    // Both colours' squares first: every mobility count needs the other colour's too. Black's
    // are the occupied squares that are not white's.
    const uint64_t(&whiteSets)[8] = pos.pieceSets[WHITE];
    SquareSet own[2];
    own[WHITE] = whiteSets[KING] | whiteSets[QUEEN] | whiteSets[ROOK] | whiteSets[BISHOP] |
                 whiteSets[KNIGHT] | whiteSets[PAWN];
    own[BLACK] = pos.occupied ^ own[WHITE];
    PawnFiles pawnFiles[2];
    for (Colour c = WHITE; c <= BLACK; ++c) {
        const SquareSet pawns = pos.pieceSets[c][PAWN];
        // A file is doubled when one of its pawns has another of the colour anywhere below.
        SquareSet above = pawns << 8;
        above |= above << 8;
        above |= above << 16;
        above |= above << 32;
        pawnFiles[c] = {pawns, filesOf(pawns), filesOf(pawns & above)};
    }

    const Packed white = colourSums(pos, WHITE, own, pawnFiles);
    const Packed black = colourSums(pos, BLACK, own, pawnFiles);
    const int mg = middlegameOf(white - black);
    const int eg = endgameOf(white - black);
    const int phase = pos.nonPawnMaterial * 256 / PhaseMaterialFull;
    int score = (phase * mg + (256 - phase) * eg) / 256;
    // Negated for black by multiplying: the side to move alternates too often to predict.
    score *= 1 - 2 * pos.sideToMove;
    if constexpr (Detailed) {
        breakdown->middlegame[WHITE] = middlegameOf(white);
        breakdown->middlegame[BLACK] = middlegameOf(black);
        breakdown->endgame[WHITE] = endgameOf(white);
        breakdown->endgame[BLACK] = endgameOf(black);
        breakdown->phase = phase;
        breakdown->score = score;
    }
    return score;
}

} // namespace

int evaluatePosition(const Position& pos) {
    return taperedScore<false>(pos, nullptr);
}

int evaluatePositionDetailed(const Position& pos, EvalBreakdown& breakdown) {
    return taperedScore<true>(pos, &breakdown);
}
