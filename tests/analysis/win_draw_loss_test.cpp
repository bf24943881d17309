/*
 * Checks the conversion of a shown score and the material on the board into win, draw and loss
 * chances in thousandths. Most tests go through at(), which wraps a centipawn score, and look for
 * properties over wide ranges: the sum, the direction of growth, the mirror image for the other
 * side and the limits of the material. One table pins exact values of the fit, and the last two
 * tests cover the material count and the printed form.
 */
#include "analysis/win_draw_loss.h"

#include <gtest/gtest.h>

#include <utility>

#include "board/hash_keys.h"
#include "board/position_setup.h"

namespace {

WinDrawLoss at(int cp, int material) {
    return winDrawLoss(ShownScore{false, cp}, material);
}

TEST(WinDrawLoss, SumsToAThousandAndStaysInRange) {
    // From -100000 the strides of 997 reach -2294 and then -1297; from there each centipawn is
    // tried up to 2000, and the strides resume.
    for (int material = 0; material <= 104; ++material)
        for (int cp = -100000; cp <= 100000; cp += (cp > -2000 && cp < 2000) ? 1 : 997) {
            const WinDrawLoss wdl = at(cp, material);
            // ASSERT stops at the first bad case; with over 300,000 of them, a broken sum would
            // otherwise flood the log.
            ASSERT_EQ(wdl.win + wdl.draw + wdl.loss, 1000) << cp << " at " << material;
            ASSERT_GE(wdl.win, 0);
            ASSERT_GE(wdl.draw, 0) << cp << " at " << material;
            ASSERT_GE(wdl.loss, 0);
        }
    EXPECT_EQ(at(30000, 40), (WinDrawLoss{1000, 0, 0}));
    EXPECT_EQ(at(-30000, 78), (WinDrawLoss{0, 0, 1000}));
}

TEST(WinDrawLoss, WinsGrowAndLossesShrinkWithTheScore) {
    // on either side of 0: a score of exactly 0 is the search's draw verdict, off the curve
    for (int material : {0, 4, 10, 24, 40, 58, 78, 90}) {
        // Each side starts with its own last, so no comparison crosses 0. In the table further
        // down, material 4 gives 10 wins for a score of 0 but only 3 for 35, so a walk through 0
        // would fail.
        for (const auto& [from, to] : {std::pair{-3000, -1}, std::pair{1, 3000}}) {
            WinDrawLoss last = at(from, material);
            for (int cp = from + 1; cp <= to; ++cp) {
                const WinDrawLoss wdl = at(cp, material);
                // Equal neighbours are allowed: 3000 scores share at most 1001 whole thousandths.
                ASSERT_GE(wdl.win, last.win) << cp << " at " << material;
                ASSERT_LE(wdl.loss, last.loss) << cp << " at " << material;
                last = wdl;
            }
        }
        EXPECT_GE(at(3000, material).win, 800) << material;
    }
    EXPECT_EQ(at(3000, 78).win, 1000);
}

TEST(WinDrawLoss, AScoreOfExactlyZeroIsDrawnMoreOftenThanItsNeighbours) {
    // below 11 (bare endings) the fitted curve's own draw at +-1 is already as large
    for (int material = 11; material <= 78; ++material) {
        const WinDrawLoss zero = at(0, material);
        // With wins equal to losses and a sum of 1000, the draw is an even number, as in 393, 214,
        // 393 for material 78.
        EXPECT_EQ(zero.win, zero.loss) << material;
        EXPECT_GT(zero.draw, at(1, material).draw) << material;
        EXPECT_GT(zero.draw, at(-1, material).draw) << material;
    }
}

TEST(WinDrawLoss, TheOtherSidesScoreGivesTheMirroredChances) {
    for (int material : {3, 17, 33, 58, 78})
        for (int cp = 0; cp <= 5000; cp += 7) {
            // At cp 0 both sides are the same call, so this also demands that reversed leaves an
            // even result unchanged.
            ASSERT_EQ(at(-cp, material), reversed(at(cp, material))) << cp << " at " << material;
        }
    for (int material : {10, 40, 78}) {
        const WinDrawLoss even = at(0, material);
        EXPECT_EQ(even.win, even.loss);
        EXPECT_GT(even.draw, 0);
    }
}

TEST(WinDrawLoss, MatesAreSettled) {
    // Neither the distance to the mate nor the material may change the result; only the sign of
    // the moves counts, with 0 on the losing side.
    for (int material : {0, 40, 78}) {
        for (int moves : {1, 2, 30, 250})
            EXPECT_EQ(winDrawLoss(ShownScore{true, moves}, material), (WinDrawLoss{1000, 0, 0}));
        // mate 0: the side to move is mated
        for (int moves : {0, -1, -2, -250})
            EXPECT_EQ(winDrawLoss(ShownScore{true, moves}, material), (WinDrawLoss{0, 0, 1000}));
    }
}

TEST(WinDrawLoss, MaterialBeyondTheFittedRangeCountsAsItsEnd) {
    // The scores include 0 and both signs, so the limits are tested on the curve as well as for
    // the draw verdict.
    for (int cp : {0, 35, 150, -400}) {
        EXPECT_EQ(at(cp, WDL_MATERIAL_MIN - 1), at(cp, WDL_MATERIAL_MIN)) << cp;
        EXPECT_EQ(at(cp, WDL_MATERIAL_MAX + 20), at(cp, WDL_MATERIAL_MAX)) << cp;
    }
    // inside it, the material matters: an even ending is drawn far more often than an even
    // middlegame
    EXPECT_GT(at(0, 10).draw, at(0, 78).draw + 200);
}

// Values of the fitted model as tools/calibrate_wdl.py computes it from the same constants: the
// engine evaluates the polynomials and rounds as the fit's own code does.
TEST(WinDrawLoss, AgreesWithTheFitScript) {
    // The comparison is exact, so a change of the constants or the rounding that moves one entry
    // by a thousandth fails here. Each triple is win, draw, loss and sums to 1000, as 712 + 178 +
    // 110 does.
    const struct {
        int cp;
        int material;
        WinDrawLoss wdl;
    } cases[] = {
        {-300, 78, {53, 62, 885}},  {0, 78, {393, 214, 393}},   {35, 78, {467, 203, 330}},
        {150, 78, {692, 147, 161}}, {-300, 58, {27, 56, 917}},  {0, 58, {284, 432, 284}},
        {35, 58, {440, 279, 281}},  {150, 58, {712, 178, 110}}, {-300, 40, {11, 42, 947}},
        {0, 40, {186, 628, 186}},   {35, 40, {403, 376, 221}},  {150, 40, {737, 199, 64}},
        {-300, 24, {11, 74, 915}},  {0, 24, {117, 766, 117}},   {35, 24, {345, 465, 190}},
        {150, 24, {664, 278, 58}},  {-300, 10, {7, 179, 814}},  {0, 10, {191, 618, 191}},
        {35, 10, {247, 623, 130}},  {150, 10, {531, 430, 39}},  {-300, 4, {0, 411, 589}},
        {0, 4, {10, 980, 10}},      {35, 4, {3, 996, 1}},       {150, 4, {45, 955, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(at(c.cp, c.material), c.wdl) << c.cp << " at " << c.material;
}

TEST(WdlMaterial, CountsBothSidesPiecesButNotTheKings) {
    initBoardTables();
    // The totals follow from pawn 1, knight and bishop 3, rook 5 and queen 9. The start position
    // has 8 + 6 + 6 + 10 + 9 = 39 a side, hence 78.
    const struct {
        const char* setup;
        int material;
    } cases[] = {
        {"startpos", 78},
        {"fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
        {"fen 4k3/8/8/8/8/8/4P3/4K2R w K - 0 1", 6},
        {"fen 3qk3/8/8/8/8/8/8/1NB1K3 b - - 0 1", 15},
        // promoted queens count as queens
        {"fen QQQQk3/8/8/8/8/8/8/4K3 w - - 0 1", 36},
    };
    for (const auto& c : cases) {
        Position pos;
        // ASSERT, because counting material on a position that was not set up would say nothing.
        ASSERT_TRUE(setUpPosition(pos, c.setup)) << c.setup;
        EXPECT_EQ(wdlMaterial(pos), c.material) << c.setup;
    }
}

TEST(WdlText, IsThreeNumbers) {
    // Three different numbers, so that a swapped order of win, draw and loss would show.
    EXPECT_EQ(wdlText({420, 450, 130}), "420 450 130");
    EXPECT_EQ(wdlText({1000, 0, 0}), "1000 0 0");
}

} // namespace
