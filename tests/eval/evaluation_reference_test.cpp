/*
 * Walks short trees of legal moves and at each position compares the fast evaluation with one
 * worked out slowly from the rules. referenceSums() collects a middlegame and an endgame sum for
 * each colour, and referenceScore() blends them into one number for the side to move.
 * compareOverTree() makes a move, compares, goes deeper and takes the move back, so the single
 * Position it shares with its recursive calls is restored after each move. The sums are compared
 * as well as the score, so errors that cancel out in the total still show.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_generation.h"
#include "eval/evaluation.h"
#include "eval_test_support.h"

// The evaluation against a plain reading of its rules: square-by-square walks over the 0x88
// board and pawn tests by scanning files, sharing nothing with the fast code but the weights.
namespace {

// Indexed by colour. Each sum is from its own colour's view, so larger is better for that side;
// the difference is taken only in referenceScore().
struct ReferenceSums {
    int mg[2];
    int eg[2];
};

bool holds(const Position& pos, Square s, Colour c, PieceCode p) {
    return pos.board[s].piece == p && pos.board[s].colour == c;
}

bool reachable(const Position& pos, Square t, Colour c) {
    // onBoard() has to come first, because t may lie outside the board array. Enemy pieces count
    // as reachable and own pieces do not; pins and attacked squares play no part.
    return onBoard(t) && (pos.board[t].piece == NO_PIECE || pos.board[t].colour != c);
}

// A knight on a1 with b3 and c2 free counts 2, and the caller's "- 4" turns that into -2 units.
int stepCount(const Position& pos, Square s, Colour c, const int (&offsets)[8]) {
    int n = 0;
    for (const int d : offsets) n += reachable(pos, s + d, c) ? 1 : 0;
    return n;
}

// first and last pick a slice of StepDirections. The callers use 0 to 4 for rooks, 4 to 8 for
// bishops and 0 to 8 for queens, so the table must keep its straight directions ahead of the
// diagonal ones.
int rayCount(const Position& pos, Square s, Colour c, int first, int last) {
    int n = 0;
    for (int i = first; i < last; ++i) {
        for (Square t = s + StepDirections[i]; onBoard(t); t += StepDirections[i]) {
            if (reachable(pos, t, c)) ++n;
            // Comes after the count, so a capture on the blocking square is included before the
            // ray ends.
            if (pos.board[t].piece != NO_PIECE) break;
        }
    }
    return n;
}

int pawnsOnFile(const Position& pos, Colour c, int file) {
    // Lets the isolated-file test ask for the neighbours of the a and h files without a check of
    // its own.
    if (file < 0 || file > 7) return 0;
    int n = 0;
    for (int rank = 0; rank < 8; ++rank) n += holds(pos, rank * 16 + file, c, PAWN) ? 1 : 0;
    return n;
}

bool onRelativeRank(const Position& pos, Colour c, PieceCode p, int r) {
    const int rank = c == WHITE ? r : 7 - r;
    for (int file = 0; file < 8; ++file)
        if (holds(pos, rank * 16 + file, c, p)) return true;
    return false;
}

void add(ReferenceSums& sums, Colour c, EvalTerm term, int units) {
    sums.mg[c] += EvalWeights[term].middlegame * units;
    sums.eg[c] += EvalWeights[term].endgame * units;
}

ReferenceSums referenceSums(const Position& pos) {
    ReferenceSums sums{};
    for (Colour c = WHITE; c <= BLACK; ++c) {
        int bishops = 0;
        for (Square s = 0; s < 128; ++s) {
            // Half of the 128 indexes are off the board, so onBoard() must be tested before the
            // cell is read.
            if (!onBoard(s) || pos.board[s].piece == NO_PIECE || pos.board[s].colour != c) continue;
            switch (pos.board[s].piece) {
            case KING:
                add(sums, c, TERM_KING_ACTIVITY, stepCount(pos, s, c, StepDirections) - 4);
                break;
            case QUEEN:
                add(sums, c, TERM_QUEEN_MOBILITY, rayCount(pos, s, c, 0, 8) - 13);
                break;
            case ROOK:
                add(sums, c, TERM_ROOK_MOBILITY, rayCount(pos, s, c, 0, 4) - 7);
                break;
            case BISHOP:
                ++bishops;
                add(sums, c, TERM_BISHOP_MOBILITY, rayCount(pos, s, c, 4, 8) - 6);
                break;
            case KNIGHT:
                add(sums, c, TERM_KNIGHT_MOBILITY, stepCount(pos, s, c, KnightJumps) - 4);
                break;
            case PAWN:
                if (isPassedPawn(pos, c, s)) {
                    sums.mg[c] += PassedPawnBonus[0][relativeRank(s, c)];
                    sums.eg[c] += PassedPawnBonus[1][relativeRank(s, c)];
                }
                break;
            }
        }
        // Counts bishops without looking at their squares: two on the same colour earn the pair as
        // well.
        if (bishops >= 2) add(sums, c, TERM_BISHOP_PAIR, 1);
        for (int file = 0; file < 8; ++file) {
            const int here = pawnsOnFile(pos, c, file);
            // Counted per file, not per pawn: three pawns on a file with empty neighbours give one
            // isolated and one doubled unit.
            if (here > 0 && pawnsOnFile(pos, c, file - 1) + pawnsOnFile(pos, c, file + 1) == 0)
                add(sums, c, TERM_ISOLATED_FILE, 1);
            if (here > 1) add(sums, c, TERM_DOUBLED_FILE, 1);
        }
        // The seventh rank pays only while the enemy still has a pawn on its own second rank or
        // its king on its back rank. Each rook and queen standing there then counts.
        if (onRelativeRank(pos, c ^ 1, PAWN, 1) || onRelativeRank(pos, c ^ 1, KING, 0)) {
            for (int file = 0; file < 8; ++file) {
                const Square s = (c == WHITE ? 6 : 1) * 16 + file;
                if (holds(pos, s, c, ROOK)) add(sums, c, TERM_ROOK_ON_SEVENTH, 1);
                if (holds(pos, s, c, QUEEN)) add(sums, c, TERM_QUEEN_ON_SEVENTH, 1);
            }
        }
        if (c == pos.sideToMove) add(sums, c, TERM_TEMPO, 1);
    }
    return sums;
}

int referenceScore(const Position& pos, const ReferenceSums& sums) {
    const int mg = sums.mg[WHITE] - sums.mg[BLACK];
    const int eg = sums.eg[WHITE] - sums.eg[BLACK];
    // 256 is a full middlegame and 0 a pure endgame. Half the full material gives 128, so sums of
    // 10 and 20 blend to (1280 + 2560) / 256 = 15.
    const int phase = pos.nonPawnMaterial * 256 / PhaseMaterialFull;
    const int score = (phase * mg + (256 - phase) * eg) / 256;
    return pos.sideToMove == BLACK ? -score : score;
}

// Counts mismatches over every position the legal move tree reaches, each seen the way the
// search sees it: right after the move, with the opponent to move. Stops reporting after a few.
int compareOverTree(Position& pos, int depth, const std::string& setup, int& positions) {
    MoveList list;
    // The three generators below fill the same list, so the count has to be zero before the first.
    list.count = 0;
    generatePromotions(pos, list);
    generateCaptures(pos, list);
    generateQuietMoves(pos, list);
    MoveStackEntry* slot = pos.stackTop;
    const Colour mover = pos.sideToMove;
    int mismatches = 0;
    for (int i = 0; i < list.count; ++i) {
        slot->move = list.moves[i];
        makeMove(pos, slot);
        // Generated moves can leave the mover's own king attacked. Those are not compared or
        // counted, but they are still unmade below.
        if (!isSquareAttacked(pos, mover ^ 1, kingSquare(pos, mover))) {
            ++positions;
            const ReferenceSums expected = referenceSums(pos);
            EvalBreakdown b{};
            const int detailed = evaluatePositionDetailed(pos, b);
            const int plain = evaluatePosition(pos);
            const int want = referenceScore(pos, expected);
            const bool same = b.middlegame[WHITE] == expected.mg[WHITE] &&
                              b.middlegame[BLACK] == expected.mg[BLACK] &&
                              b.endgame[WHITE] == expected.eg[WHITE] &&
                              b.endgame[BLACK] == expected.eg[BLACK] && detailed == want &&
                              plain == want;
            // mismatches rises only when the comparison fails, because && stops early. The limit
            // of three is kept per call, and mismatches found deeper down use it up too.
            if (!same && ++mismatches <= 3)
                ADD_FAILURE() << setup << ": move " << i << " at depth " << depth << " scores "
                              << plain << ", the rules give " << want;
            if (depth > 1) {
                // The recursive call takes its slot from stackTop, so the top must move on first;
                // otherwise it would overwrite the entry that unmakeMove() needs here.
                ++pos.stackTop;
                mismatches += compareOverTree(pos, depth - 1, setup, positions);
                --pos.stackTop;
            }
        }
        unmakeMove(pos, slot);
    }
    return mismatches;
}

struct TreeCase {
    const char* name;
    const char* setup;
    int depth;
};

// Openings, castling and en passant, promotions to every piece, passed and doubled pawns,
// heavy pieces on the seventh, a bishop pair against knights, more queens than at the start,
// rook pawns whose stoppers would be an edge away, and pawns on the back ranks, which never
// stop a pawn.
const TreeCase TreeCases[] = {
    {"start position", "startpos", 3},
    {"castling and en passant",
     "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
    {"promotions both ways", "fen n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 3},
    {"rook ending with passed pawns", "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3},
    {"heavy pieces near the seventh", "fen 1r4k1/1Q3ppp/8/2pP4/2P5/2P5/1q3PPP/R5K1 w - - 0 1", 2},
    {"bishop pair against knights", "fen 2n1k3/pp1n1pp1/2p4p/8/3P4/2PB1B2/PP3PPP/4K3 b - - 0 1", 3},
    {"rook pawns on opposite wings", "fen 6k1/8/8/7p/8/8/P7/6K1 w - - 0 1", 3},
    {"pawns on the back ranks", "fen 1p4k1/8/8/6p1/8/8/P7/6KP w - - 0 1", 3},
    {"more queens than at the start", "fen 1q4k1/5ppp/8/8/8/8/QQQQQQQ1/6K1 b - - 0 1", 2},
};

TEST(EvaluationAgainstRules, EveryPositionOfShortTreesScoresAsTheRulesSay) {
    for (const TreeCase& c : TreeCases) {
        Position pos;
        ASSERT_TRUE(setUpPosition(pos, c.setup)) << c.name;
        int positions = 0;
        EXPECT_EQ(compareOverTree(pos, c.depth, c.name, positions), 0) << c.name;
        // An empty tree would also give zero mismatches. Positions of every depth are counted:
        // from the start position 20 + 400 + 8902 = 9322.
        EXPECT_GT(positions, 100) << c.name; // the tree was really walked
    }
}

} // namespace
