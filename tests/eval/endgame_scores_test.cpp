#include "eval/endgame_scores.h"

#include <gtest/gtest.h>

#include <ostream>

#include "eval_test_support.h"

namespace {

struct EndingCase {
    const char* name;
    const char* text; // after "position"; its colour to move is the one about to move
    int applies;
    int score; // scoreOut: from the view of the colour about to move
};

// A strong side's rule value v comes out as v when that side is about to move, else as -v.
const EndingCase EndingCases[] = {
    {"bare kings", "fen 8/8/8/4k3/8/8/8/4K3 w - - 0 1", 1, 0},
    {"king and bishop against king", "fen 8/8/8/4k3/8/8/8/2B1K3 w - - 0 1", 1, 0},
    {"king against king and knight", "fen 8/8/8/4k3/8/8/8/4K1n1 b - - 0 1", 1, 0},

    // King and queen or rook against king: 2304 less both distances.
    {"Ke1 Qd1 Ke8, white to move", "fen 4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 1, 2297},
    {"Ke1 Qd1 Ke8, black to move on the edge", "fen 4k3/8/8/8/8/8/8/3QK3 b - - 0 1", 0, 0},
    {"Ke1 Qd7 Ke8, the queen hangs", "fen 4k3/3Q4/8/8/8/8/8/4K3 b - - 0 1", 1, 0},
    {"Ke1 Rd1 Kd4, white to move", "fen 8/8/8/8/3k4/8/8/3RK3 w - - 0 1", 1, 2298},
    {"Ke1 Rd1 Kd4, black to move", "fen 8/8/8/8/3k4/8/8/3RK3 b - - 0 1", 1, -2298},
    {"black Ke8 qd8 Ke1, black to move", "fen 3qk3/8/8/8/8/8/8/4K3 b - - 0 1", 1, 2297},
    {"black Ke8 qd8 Ke1, white to move on the edge", "fen 3qk3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0},

    // King and pawn against king.
    {"Kh1 Pe5 Ka1 outside the square, white to move", "fen 8/8/8/4P3/8/8/8/k6K w - - 0 1", 1, 1847},
    {"Kh1 Pe5 Ka1 outside the square, black to move", "fen 8/8/8/4P3/8/8/8/k6K b - - 0 1", 1,
     -1847},
    {"Ke6 Pe5 Ke8, white to move", "fen 4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", 1, 1847},
    {"Ke6 Pe5 Ke8, black to move", "fen 4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", 1, -1847},
    {"Ke7 Pe6 Kg8, white to move", "fen 6k1/4K3/4P3/8/8/8/8/8 w - - 0 1", 1, 0},
    {"Kd8 Pe7 Kf7, black to move", "fen 3K4/4Pk2/8/8/8/8/8/8 b - - 0 1", 1, -1849},
    {"Ke3 Pe2 Ke5, white to move", "fen 8/8/8/4k3/8/4K3/4P3/8 w - - 0 1", 1, 0},
    {"Ke3 Pe2 Ke5, black to move", "fen 8/8/8/4k3/8/4K3/4P3/8 b - - 0 1", 1, -1844},
    {"Ke3 Pe2 Kd6, black to move", "fen 8/8/3k4/8/8/4K3/4P3/8 b - - 0 1", 1, 0},
    {"Kc3 Pa4 Kh8, rook pawn", "fen 7k/8/8/8/P7/2K5/8/8 w - - 0 1", 1, 0},

    // King, minor piece and pawn against king.
    {"Kb1 Bc1 Pd5 Kh8, white to move", "fen 7k/8/8/3P4/8/8/8/1KB5 w - - 0 1", 1, 1847},
    {"Kb1 Bd7 Pd5 Kh8, bishop in front", "fen 7k/3B4/8/3P4/8/8/8/1K6 w - - 0 1", 0, 0},

    // Two pawns against king, and against king and pawn.
    {"Kh1 Pe4 Pf5 Ka8", "fen k7/8/8/5P2/4P3/8/8/7K w - - 0 1", 1, 1850},
    {"Kh1 Pe4 Pf4 Ka8, white to move", "fen k7/8/8/8/4PP2/8/8/7K w - - 0 1", 1, 1849},
    {"Kh1 Pe4 Pf4 Ka8, black to move", "fen k7/8/8/8/4PP2/8/8/7K b - - 0 1", 0, 0},
    {"Ke2 Pe4 Pd5 Ka8 pe5, white to move", "fen k7/8/8/3Pp3/4P3/8/4K3/8 w - - 0 1", 1, 1729},
    {"Ke2 Pe4 Pd5 Ka8 pe5, black to move", "fen k7/8/8/3Pp3/4P3/8/4K3/8 b - - 0 1", 1, -1729},

    // No rule.
    {"king and rook against king and pawn", "fen 8/8/8/8/3k4/8/4p3/R5K1 w - - 0 1", 0, 0},
    {"one pawn each", "fen 8/8/4k3/4p3/4P3/4K3/8/8 w - - 0 1", 0, 0},
    {"start position", "startpos", 0, 0},
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

class KnownEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(KnownEnding, ScoreAsTheSearchSeesItAfterAMove) {
    const EndingCase& c = GetParam();
    Position pos;
    ASSERT_TRUE(setUpPosition(pos, c.text)) << c.text;
    // A value no rule gives, to see that scoreOut is left alone without a score.
    constexpr int UNTOUCHED = 123456;
    int score = UNTOUCHED;
    const int applies = scoreKnownEnding(pos, score);
    EXPECT_EQ(applies, c.applies);
    EXPECT_EQ(score, c.applies ? c.score : UNTOUCHED);
}

INSTANTIATE_TEST_SUITE_P(Endings, KnownEnding, ::testing::ValuesIn(EndingCases),
                         [](const auto& instance) { return testNameOf(instance.param.name); });

TEST(EdgeDistance, CountsToTheNearestEdge) {
    const struct {
        Square square;
        int distance;
    } cases[] = {{0x00, 0}, {0x77, 0}, {0x40, 0}, {0x11, 1}, {0x66, 1}, {0x25, 2},
                 {0x33, 3}, {0x44, 3}, {0x61, 1}, {0x52, 2}, {0x17, 0}};
    for (const auto& c : cases) EXPECT_EQ(edgeDistance(c.square), c.distance) << c.square;
}

} // namespace
