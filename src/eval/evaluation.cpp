#include "eval/evaluation.h"

const int BitCount[256] = {
    0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 1, 2, 2, 3, 2, 3, 3, 4, 2, 3, 3, 4, 3, 4, 4, 5,
    1, 2, 2, 3, 2, 3, 3, 4, 2, 3, 3, 4, 3, 4, 4, 5, 2, 3, 3, 4, 3, 4, 4, 5, 3, 4, 4, 5, 4, 5, 5, 6,
    1, 2, 2, 3, 2, 3, 3, 4, 2, 3, 3, 4, 3, 4, 4, 5, 2, 3, 3, 4, 3, 4, 4, 5, 3, 4, 4, 5, 4, 5, 5, 6,
    2, 3, 3, 4, 3, 4, 4, 5, 3, 4, 4, 5, 4, 5, 5, 6, 3, 4, 4, 5, 4, 5, 5, 6, 4, 5, 5, 6, 5, 6, 6, 7,
    1, 2, 2, 3, 2, 3, 3, 4, 2, 3, 3, 4, 3, 4, 4, 5, 2, 3, 3, 4, 3, 4, 4, 5, 3, 4, 4, 5, 4, 5, 5, 6,
    2, 3, 3, 4, 3, 4, 4, 5, 3, 4, 4, 5, 4, 5, 5, 6, 3, 4, 4, 5, 4, 5, 5, 6, 4, 5, 5, 6, 5, 6, 6, 7,
    2, 3, 3, 4, 3, 4, 4, 5, 3, 4, 4, 5, 4, 5, 5, 6, 3, 4, 4, 5, 4, 5, 5, 6, 4, 5, 5, 6, 5, 6, 6, 7,
    3, 4, 4, 5, 4, 5, 5, 6, 4, 5, 5, 6, 5, 6, 6, 7, 4, 5, 5, 6, 5, 6, 6, 7, 5, 6, 6, 7, 6, 7, 7, 8,
};

const int PassedPawnBonus[2][8] = {
    {0, 10, 10, 25, 50, 75, 100, 0},
    {0, 20, 20, 50, 100, 150, 200, 0},
};

namespace {

// Mobility counts at which a piece scores 0: fewer reachable squares score negative.
constexpr int KING_CENTRE = 4;
constexpr int QUEEN_CENTRE = 13;
constexpr int ROOK_CENTRE = 7;
constexpr int BISHOP_CENTRE = 6;
constexpr int KNIGHT_CENTRE = 4;

struct Sums {
    int mg;
    int eg;
};

inline void addTerm(Sums& sums, EvalTerm term, int units) {
    sums.mg += EvalWeights[term].middlegame * units;
    sums.eg += EvalWeights[term].endgame * units;
}

// Targets s + offset on the board that are empty or hold a piece of the other colour.
inline int stepCount(Square s, Colour c, const int (&offsets)[8]) {
    int n = 0;
    for (const int offset : offsets) {
        const Square t = s + offset;
        if (onBoard(t) && (position.board[t].piece == NO_PIECE || position.board[t].colour != c))
            ++n;
    }
    return n;
}

// Squares along StepDirections[first..last): every empty one, and the first occupied one
// when it holds a piece of the other colour.
inline int rayCount(Square s, Colour c, int first, int last) {
    int n = 0;
    for (int i = first; i < last; ++i) {
        const int d = StepDirections[i];
        for (Square t = s + d; onBoard(t); t += d) {
            const BoardCell cell = position.board[t];
            if (cell.piece == NO_PIECE) {
                ++n;
                continue;
            }
            if (cell.colour != c) ++n;
            break;
        }
    }
    return n;
}

// Both sums of one colour, from that colour's own view.
Sums colourSums(Colour c) {
    const int(&list)[8][16] = position.pieceList[c];
    const int(&count)[8] = position.pieceCount[c];
    Sums sums{0, 0};

    addTerm(sums, TERM_KING_ACTIVITY, stepCount(list[KING][0], c, StepDirections) - KING_CENTRE);
    for (int i = 0; i < count[QUEEN]; ++i)
        addTerm(sums, TERM_QUEEN_MOBILITY, rayCount(list[QUEEN][i], c, 0, 8) - QUEEN_CENTRE);
    for (int i = 0; i < count[ROOK]; ++i)
        addTerm(sums, TERM_ROOK_MOBILITY, rayCount(list[ROOK][i], c, 0, 4) - ROOK_CENTRE);
    if (count[BISHOP] > 0) {
        if (count[BISHOP] >= 2) addTerm(sums, TERM_BISHOP_PAIR, 1);
        for (int i = 0; i < count[BISHOP]; ++i)
            addTerm(sums, TERM_BISHOP_MOBILITY, rayCount(list[BISHOP][i], c, 4, 8) - BISHOP_CENTRE);
    }
    for (int i = 0; i < count[KNIGHT]; ++i)
        addTerm(sums, TERM_KNIGHT_MOBILITY,
                stepCount(list[KNIGHT][i], c, KnightJumps) - KNIGHT_CENTRE);

    // Pawn structure on 8-bit file sets: pawnFiles holds a pawn, doubledFiles more than one.
    if (count[PAWN] > 0) {
        int pawnFiles = 0;
        int doubledFiles = 0;
        for (int i = 0; i < count[PAWN]; ++i) {
            const Square s = list[PAWN][i];
            const int bit = FileBit[fileOf(s)];
            doubledFiles |= pawnFiles & bit;
            pawnFiles |= bit;
            if (isPassedPawn(c, s)) {
                const int r = relativeRank(s, c);
                sums.mg += PassedPawnBonus[0][r];
                sums.eg += PassedPawnBonus[1][r];
            }
        }
        const int isolatedFiles = pawnFiles & ~((pawnFiles << 1) | (pawnFiles >> 1));
        addTerm(sums, TERM_ISOLATED_FILE, BitCount[isolatedFiles]);
        addTerm(sums, TERM_DOUBLED_FILE, BitCount[doubledFiles]);
    }

    // Heavy pieces on the seventh only count while the other side still has something there:
    // a pawn on its second rank or its king on its back rank.
    const Colour o = c ^ 1;
    if (position.fileMask[o][PAWN][1] != 0 || position.fileMask[o][KING][0] != 0) {
        addTerm(sums, TERM_ROOK_ON_SEVENTH, BitCount[position.fileMask[c][ROOK][6] & 0xFF]);
        addTerm(sums, TERM_QUEEN_ON_SEVENTH, BitCount[position.fileMask[c][QUEEN][6] & 0xFF]);
    }

    if (c == position.otherSide) addTerm(sums, TERM_TEMPO, 1);
    return sums;
}

// The one evaluation; the breakdown is filled only in the detailed instance.
template <bool Detailed> int taperedScore(EvalBreakdown* breakdown) {
    const Sums white = colourSums(WHITE);
    const Sums black = colourSums(BLACK);
    const int mg = white.mg - black.mg;
    const int eg = white.eg - black.eg;
    const int phase = position.nonPawnMaterial * 256 / PhaseMaterialFull;
    int score = (phase * mg + (256 - phase) * eg) / 256;
    if (position.sideToMove == BLACK) score = -score;
    if constexpr (Detailed) {
        breakdown->middlegame[WHITE] = white.mg;
        breakdown->middlegame[BLACK] = black.mg;
        breakdown->endgame[WHITE] = white.eg;
        breakdown->endgame[BLACK] = black.eg;
        breakdown->phase = phase;
        breakdown->score = score;
    }
    return score;
}

} // namespace

int evaluatePosition() {
    return taperedScore<false>(nullptr);
}

int evaluatePositionDetailed(EvalBreakdown& breakdown) {
    return taperedScore<true>(&breakdown);
}

int isPassedPawn(Colour colour, Square square) {
    const int r = relativeRank(square, colour);
    if (r >= 6) return 1;
    int files = FileBit[fileOf(square)];
    files |= (files << 1) | (files >> 1);
    // The other colour's relative ranks 1 .. 6 - r are the ranks in front of the pawn.
    const int(&enemyPawns)[8] = position.fileMask[colour ^ 1][PAWN];
    for (int i = 1; i <= 6 - r; ++i)
        if (files & enemyPawns[i]) return 0;
    return 1;
}
