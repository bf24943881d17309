/*
 * Compares the evaluator with hand-computed numbers, then checks the passed-pawn rule on its own.
 * Each EvalCase position is set up once and scored by both evaluatePositionDetailed and
 * evaluatePosition, so the per-colour sums, the phase and the final score are checked together,
 * and the two entry points must agree. The PassedCase rows ask isPassedPawn directly about one
 * pawn at a time.
 */
#include "eval/evaluation.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "eval_test_support.h"

namespace {

struct EvalCase {
    const char* name;
    const char* text; // after "position"; its colour to move is the one about to move
    int whiteMg, whiteEg;
    int blackMg, blackEg; // from black's own view
    int phase;
    // The colour's own sums are subtracted, blended by phase and truncated toward zero. In "rook
    // on the seventh" white leads by 100 - 50 = 50 and 174 - -1 = 175, so (19 * 50 + 237 * 175) /
    // 256 = 42425 / 256 gives 165, and black, about to move, sees -165.
    int score; // from the view of the colour about to move
};

// Sums worked out by hand, term by term.
const EvalCase EvalCases[] = {
    // All activity cancels; black, about to move, has the tempo.
    {"start position, black to move",
     "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", -152, -313, -102, -288, 256,
     50},
    // MG 28, EG 78.
    {"after 1.e4", "startpos moves e2e4", -74, -210, -102, -288, 256, -28},
    // Rook 25 / 50, isolated d-file, passed d5, rook on the seventh; black king and tempo.
    {"rook on the seventh", "fen 6k1/1R3ppp/8/3P4/8/8/5PPP/6K1 b - - 0 1", 100, 174, 50, -1, 19,
     -165},
    {"kings only, corners, white about to move", "fen 7k/8/8/8/8/8/8/K7 w - - 0 1", 50, 12, 0, -13,
     0, 25},
    {"kings only, centre king about to move", "fen 8/8/8/3k4/8/8/8/4K3 b - - 0 1", 0, 13, 50, 77, 0,
     64},
    // Pair bonus 128 once, each bishop reaching 7 squares.
    {"three bishops", "fen 7k/8/8/8/8/8/8/K1B2B1B b - - 0 1", 164, 151, 50, 12, 37, -135},
    {"one bishop, no pair", "fen 7k/8/8/8/8/8/8/K1B5 b - - 0 1", 12, -1, 50, 12, 12, 14},
    // Both a-pawns passed (10 / 20 each); file a isolated and doubled: -50 / -100.
    {"doubled isolated a-pawns", "fen 7k/8/8/8/8/P7/P7/7K b - - 0 1", -30, -73, 50, 12, 0, 85},
    // Passed on the seventh 100 / 200, isolated -25 / -50.
    {"pawn on the seventh", "fen 7k/1P6/8/8/8/8/8/K7 b - - 0 1", 75, 137, 50, 12, 0, -125},
    {"rook on the seventh, defender's king off its back rank",
     "fen 8/1R6/6k1/8/8/8/8/6K1 b - - 0 1", 35, 83, 50, 77, 19, -4},
    {"rook on the seventh, defender's king on its back rank", "fen 6k1/1R6/8/8/8/8/8/6K1 b - - 0 1",
     85, 183, 50, 38, 19, -136},
    {"rook on the seventh, defender's pawn on its second rank",
     "fen 8/pR6/6k1/8/8/8/8/6K1 b - - 0 1", 85, 183, 35, 47, 19, -129},
    {"queen on the seventh", "fen 6k1/1Q6/8/8/8/8/8/6K1 b - - 0 1", 45, 113, 50, 38, 37, -63},
    // phase 264: 256 - phase is -8; (264 * -36 + -8 * -3) / 256 truncates to -37, white's view.
    {"seven queens, phase above 256", "fen 7k/8/8/8/8/8/8/QQQQQQQK b - - 0 1", 14, 9, 50, 12, 264,
     37},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EvalCase; without it a failing case would be printed as raw bytes.
void PrintTo(const EvalCase& c, std::ostream* out) {
    *out << c.name;
}

class EvaluationCases : public ::testing::TestWithParam<EvalCase> {};

TEST_P(EvaluationCases, SumsPhaseAndScoreAsWorkedOut) {
    const EvalCase& c = GetParam();
    Position pos;
    ASSERT_TRUE(setUpPosition(pos, c.text)) << c.text;
    EvalBreakdown b{};
    const int detailed = evaluatePositionDetailed(pos, b);
    // Runs on the position the detailed call has just scored, so a side effect of that call on the
    // position could show up here as a different score.
    const int plain = evaluatePosition(pos);
    EXPECT_EQ(b.middlegame[WHITE], c.whiteMg);
    EXPECT_EQ(b.endgame[WHITE], c.whiteEg);
    EXPECT_EQ(b.middlegame[BLACK], c.blackMg);
    EXPECT_EQ(b.endgame[BLACK], c.blackEg);
    EXPECT_EQ(b.phase, c.phase);
    EXPECT_EQ(detailed, c.score);
    EXPECT_EQ(b.score, c.score);
    EXPECT_EQ(plain, c.score);
}

// GoogleTest wants unique test names without blanks or punctuation, hence testNameOf; a new case
// needs a name that stays distinct after that conversion.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, EvaluationCases, ::testing::ValuesIn(EvalCases),
                         [](const auto& instance) { return testNameOf(instance.param.name); });

struct PassedCase {
    const char* name;
    const char* fen;
    Colour colour;
    // Rank in the high hex digit, file in the low one, both from zero: 0x34 is rank 4, file e, and
    // 0x30 is a4. It must name the square where the FEN puts the pawn.
    Square square;
    int passed;
};

const PassedCase PassedCases[] = {
    {"enemy pawn ahead on a neighbouring file", "8/8/8/3p4/4P3/8/8/k6K w - - 0 1", WHITE, 0x34, 0},
    {"enemy pawn behind", "8/8/8/8/4P3/4p3/8/k6K w - - 0 1", WHITE, 0x34, 1},
    {"enemy pawn two files away", "8/8/8/2p5/4P3/8/8/k6K w - - 0 1", WHITE, 0x34, 1},
    {"own pawn ahead does not matter", "8/4P3/8/8/4P3/8/8/k6K w - - 0 1", WHITE, 0x34, 1},
    {"enemy pawn on its second rank, pawn far back", "8/3p4/8/8/8/8/4P3/k6K w - - 0 1", WHITE, 0x14,
     0},
    {"enemy pawn just ahead of a sixth-rank pawn", "8/3p4/4P3/8/8/8/8/k6K w - - 0 1", WHITE, 0x54,
     0},
    {"a-pawn ignores the h-file", "8/8/7p/8/P7/8/8/k6K w - - 0 1", WHITE, 0x30, 1},
    {"h-pawn ignores the a-file", "8/8/p7/8/7P/8/8/k6K w - - 0 1", WHITE, 0x37, 1},
    {"a-pawn stopped from the b-file", "8/8/1p6/8/P7/8/8/k6K w - - 0 1", WHITE, 0x30, 0},
    {"black pawn, white pawn ahead of it", "8/8/8/4p3/5P2/8/8/k6K w - - 0 1", BLACK, 0x44, 0},
    {"black pawn, white pawn behind it", "8/8/5P2/4p3/8/8/8/k6K w - - 0 1", BLACK, 0x44, 1},
};

TEST(ReferencePassedPawn, OnlyEnemyPawnsInFrontOnTheSameOrNextFileStopIt) {
    for (const PassedCase& c : PassedCases) {
        Position pos;
        // The rows hold bare FENs, so the "fen " keyword is added here. A refused set-up ends the
        // whole test, leaving the later rows unchecked.
        ASSERT_TRUE(setUpPosition(pos, (std::string("fen ") + c.fen).c_str())) << c.name;
        EXPECT_EQ(isPassedPawn(pos, c.colour, c.square) ? 1 : 0, c.passed) << c.name;
    }
}

} // namespace
