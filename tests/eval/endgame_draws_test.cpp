/*
 * Feeds a table of small endings to isRecognizedDraw() and checks two helpers that deal in strong
 * side and defender. Each table row becomes a test of its own: its text is set up as a Position
 * and the answer compared with the row's 0 or 1. Many placements appear once with each side to
 * move, because the move alone can turn the result.
 */
#include "eval/endgame_draws.h"

#include <gtest/gtest.h>

#include <ostream>

#include "eval_test_support.h"

namespace {

struct DrawCase {
    const char* name;
    const char* text; // after "position"; its colour to move is the one about to move
    // Expected return value. 0 means only that no draw is recognised, not that the ending is won.
    int draw;
};

// The bishop rows turn on square colour. With ranks and files counted from 0, c1 gives 0 + 2, an
// even sum, and a8 gives 7 + 0, an odd one, so that bishop cannot cover the corner; d3 gives 2 +
// 3, odd like a8, and the row expects 0. Rows with a black strong side check that the rules are
// mirrored.
const DrawCase DrawCases[] = {
    {"bare kings", "fen 8/8/8/4k3/8/8/8/4K3 w - - 0 1", 1},
    {"king and knight against king", "fen 8/8/8/4k3/8/8/8/3NK3 w - - 0 1", 1},
    {"king and black bishop against king", "fen 8/8/8/4k3/2b5/8/8/4K3 w - - 0 1", 1},
    {"king and rook against king", "fen 8/8/8/4k3/8/8/8/3RK3 w - - 0 1", 0},
    {"king and queen against king", "fen 8/8/8/4k3/8/8/8/3QK3 b - - 0 1", 0},

    // King and pawn against king.
    {"Kd6 Pe7 Ke8, white to move", "fen 4k3/4P3/3K4/8/8/8/8/8 w - - 0 1", 1},
    {"Kd6 Pe7 Ke8, black to move", "fen 4k3/4P3/3K4/8/8/8/8/8 b - - 0 1", 0},
    {"Kf5 Pe7 Ke8, white to move", "fen 4k3/4P3/8/5K2/8/8/8/8 w - - 0 1", 0},
    {"Kd4 Pe4 Kd6, white to move", "fen 8/8/3k4/8/3KP3/8/8/8 w - - 0 1", 1},
    {"Kd4 Pe4 Kd6, black to move", "fen 8/8/3k4/8/3KP3/8/8/8 b - - 0 1", 1},
    {"Kd6 Pe6 Kd8, white to move", "fen 3k4/8/3KP3/8/8/8/8/8 w - - 0 1", 1},
    {"Kd6 Pe6 Kd8, black to move", "fen 3k4/8/3KP3/8/8/8/8/8 b - - 0 1", 0},
    {"Ke5 Pe4 Ke7, white to move", "fen 8/4k3/8/4K3/4P3/8/8/8 w - - 0 1", 1},
    {"Ke5 Pe4 Ke7, black to move", "fen 8/4k3/8/4K3/4P3/8/8/8 b - - 0 1", 0},
    {"Kc3 Pa4 Kb6, white to move", "fen 8/8/1k6/8/P7/2K5/8/8 w - - 0 1", 1},
    {"Kc3 Pa4 Kb6, black to move", "fen 8/8/1k6/8/P7/2K5/8/8 b - - 0 1", 1},
    {"defender to move takes the pawn", "fen 8/8/8/8/8/8/3P4/4k2K b - - 0 1", 1},
    {"defender behind the pawn, not to move", "fen 8/8/8/8/8/8/3P4/4k2K w - - 0 1", 0},
    {"black Kd3 pe2 white Ke1, black to move", "fen 8/8/8/8/8/3k4/4p3/4K3 b - - 0 1", 1},
    {"black Kd3 pe2 white Ke1, white to move", "fen 8/8/8/8/8/3k4/4p3/4K3 w - - 0 1", 0},

    // King, bishop and rook pawn against king.
    {"bishop c1 cannot cover a8", "fen 8/1k6/8/P7/8/8/8/2B1K3 w - - 0 1", 1},
    {"bishop d3 covers a8", "fen 8/1k6/8/P7/8/3B4/8/4K3 w - - 0 1", 0},
    {"black bishop c7 cannot cover h1", "fen 4k3/2b5/8/8/7p/8/6K1/8 w - - 0 1", 1},
    {"black bishop d7 covers h1", "fen 4k3/3b4/8/8/7p/8/6K1/8 w - - 0 1", 0},

    // King, knight and pawn on the seventh against king.
    {"Ka8 Pa7 Nd5 Kc7, black to move", "fen K7/P1k5/8/3N4/8/8/8/8 b - - 0 1", 1},
    {"Ka8 Pa7 Nd5 Kc7, white to move", "fen K7/P1k5/8/3N4/8/8/8/8 w - - 0 1", 0},
    {"Kh8 Ph7 Ne5 Kf7, black to move", "fen 7K/5k1P/8/4N3/8/8/8/8 b - - 0 1", 1},
    {"Kh8 Ph7 Ne5 Kf7, white to move", "fen 7K/5k1P/8/4N3/8/8/8/8 w - - 0 1", 0},
    {"defender on b7, knight c7 covers a8", "fen 8/PkN5/8/8/4K3/8/8/8 w - - 0 1", 0},
    {"defender on b7 to move", "fen 8/PkN5/8/8/4K3/8/8/8 b - - 0 1", 1},
    {"defender on b7, knight far away", "fen 8/Pk6/8/8/4K3/8/8/5N2 w - - 0 1", 1},

    // Minor piece each, two knights.
    {"Ka1 Bc1 against Kb8 Nd5", "fen 1k6/8/8/3n4/8/8/8/K1B5 w - - 0 1", 1},
    {"kings close, one in a corner", "fen 8/8/8/3n4/8/1k6/8/K1B5 w - - 0 1", 0},
    {"kings close, none in a corner", "fen 8/8/8/3n4/8/2k5/8/1K1B4 w - - 0 1", 1},
    {"two knights, defender in the corner", "fen 8/8/8/8/8/1K3NN1/8/k7 w - - 0 1", 0},
    {"two knights, defender beside the corner", "fen 8/8/8/8/8/1K3NN1/8/1k6 w - - 0 1", 1},

    // Nothing to recognise.
    {"one pawn each", "fen 8/8/4k3/4p3/4P3/4K3/8/8 w - - 0 1", 0},
    {"two bishops", "fen 8/8/4k3/8/8/8/8/2B1KB2 w - - 0 1", 0},
    {"rook against knight", "fen 8/8/4k3/8/3n4/8/8/R3K3 w - - 0 1", 0},
    {"five pieces", "fen 8/8/4k3/8/3n4/8/4P3/2B1K3 w - - 0 1", 0},
    {"start position", "startpos", 0},
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside DrawCase;
// without it a failing parameter is shown as raw bytes.
void PrintTo(const DrawCase& c, std::ostream* out) {
    *out << c.name;
}

class RecognizedDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(RecognizedDraw, AsTheSearchSeesItAfterAMove) {
    const DrawCase& c = GetParam();
    Position pos;
    // Stops the case when the text is refused, since the answer for a position that was not set up
    // means nothing.
    ASSERT_TRUE(setUpPosition(pos, c.text)) << c.text;
    EXPECT_EQ(isRecognizedDraw(pos), c.draw);
}

// GoogleTest wants unique test names made of letters, digits and underscores. "Ke8, white" becomes
// "Ke8__white", so two names that differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Endings, RecognizedDraw, ::testing::ValuesIn(DrawCases),
                         [](const auto& instance) { return testNameOf(instance.param.name); });

TEST(CollectPieceSquares, StrongSideFirstAndMirroredForBlack) {
    Position pos;
    ASSERT_TRUE(setUpPosition(pos, "fen 4k3/8/8/8/2p5/8/1B6/4K3 w - - 0 1"));
    PieceSquares list;
    collectPieceSquares(pos, list, WHITE);
    // Squares are rank * 16 + file, both from 0: b2 is 0x11 and c4 is 0x32. Each side's king comes
    // before its other piece.
    const Square forWhite[4] = {0x04, 0x11, 0x74, 0x32}; // Ke1 Bb2, then Ke8 pc4
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list.squares[i], forWhite[i]) << i;
    // Reuses the filled list, so the second call must replace the first result.
    collectPieceSquares(pos, list, BLACK);
    // With Black as the strong side, rank r becomes 7 - r and the file stays: c4 goes from 0x32 to
    // 0x42, b2 from 0x11 to 0x61.
    const Square forBlack[4] = {0x04, 0x42, 0x74, 0x61}; // Ke8 pc4, then Ke1 Bb2, flipped
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list.squares[i], forBlack[i]) << i;
}

TEST(DefenderToMove, FollowsTheColourAboutToMove) {
    Position pos;
    ASSERT_TRUE(setUpPosition(pos, "fen 8/8/8/4k3/8/8/8/3QK3 w - - 0 1"));
    EXPECT_EQ(defenderToMove(pos, WHITE), 0);
    // The second argument names the strong colour. Black has a bare king here, yet the answer is
    // 1, so the argument and the side to move decide it, not the material.
    EXPECT_EQ(defenderToMove(pos, BLACK), 1);
    ASSERT_TRUE(setUpPosition(pos, "fen 8/8/8/4k3/8/8/8/3QK3 b - - 0 1"));
    EXPECT_EQ(defenderToMove(pos, WHITE), 1);
    EXPECT_EQ(defenderToMove(pos, BLACK), 0);
}

} // namespace
