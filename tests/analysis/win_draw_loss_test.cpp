#include "analysis/win_draw_loss.h"

#include <gtest/gtest.h>

#include "board/hash_keys.h"
#include "board/position_setup.h"

namespace {

WinDrawLoss at(int cp, int material) {
    return winDrawLoss(ShownScore{false, cp}, material);
}

TEST(WinDrawLoss, SumsToAThousandAndStaysInRange) {
    for (int material = 0; material <= 104; ++material)
        for (int cp = -100000; cp <= 100000; cp += (cp > -2000 && cp < 2000) ? 1 : 997) {
            const WinDrawLoss wdl = at(cp, material);
            ASSERT_EQ(wdl.win + wdl.draw + wdl.loss, 1000) << cp << " at " << material;
            ASSERT_GE(wdl.win, 0);
            ASSERT_GE(wdl.draw, 0) << cp << " at " << material;
            ASSERT_GE(wdl.loss, 0);
        }
    EXPECT_EQ(at(30000, 40), (WinDrawLoss{1000, 0, 0}));
    EXPECT_EQ(at(-30000, 78), (WinDrawLoss{0, 0, 1000}));
}

TEST(WinDrawLoss, WinsGrowAndLossesShrinkWithTheScore) {
    for (int material : {0, 10, 24, 40, 58, 78, 90}) {
        WinDrawLoss last = at(-3000, material);
        for (int cp = -2999; cp <= 3000; ++cp) {
            const WinDrawLoss wdl = at(cp, material);
            ASSERT_GE(wdl.win, last.win) << cp << " at " << material;
            ASSERT_LE(wdl.loss, last.loss) << cp << " at " << material;
            last = wdl;
        }
        EXPECT_EQ(last.win, 1000) << material;
    }
}

TEST(WinDrawLoss, TheOtherSidesScoreGivesTheMirroredChances) {
    for (int material : {3, 17, 33, 58, 78})
        for (int cp = 0; cp <= 5000; cp += 7) {
            ASSERT_EQ(at(-cp, material), reversed(at(cp, material))) << cp << " at " << material;
        }
    for (int material : {10, 40, 78}) {
        const WinDrawLoss even = at(0, material);
        EXPECT_EQ(even.win, even.loss);
        EXPECT_GT(even.draw, 0);
    }
}

TEST(WinDrawLoss, MatesAreSettled) {
    for (int material : {0, 40, 78}) {
        for (int moves : {1, 2, 30, 250})
            EXPECT_EQ(winDrawLoss(ShownScore{true, moves}, material), (WinDrawLoss{1000, 0, 0}));
        // mate 0: the side to move is mated
        for (int moves : {0, -1, -2, -250})
            EXPECT_EQ(winDrawLoss(ShownScore{true, moves}, material), (WinDrawLoss{0, 0, 1000}));
    }
}

TEST(WinDrawLoss, MaterialBeyondTheFittedRangeCountsAsItsEnd) {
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
    const struct {
        int cp;
        int material;
        WinDrawLoss wdl;
    } cases[] = {
        {-300, 78, {49, 44, 907}},  {35, 78, {491, 166, 343}}, {150, 78, {725, 115, 160}},
        {-300, 58, {32, 58, 910}},  {35, 58, {445, 264, 291}}, {150, 58, {706, 174, 120}},
        {-300, 40, {13, 31, 956}},  {35, 40, {449, 296, 255}}, {150, 40, {772, 152, 76}},
        {-300, 24, {11, 77, 912}},  {35, 24, {335, 480, 185}}, {150, 24, {651, 291, 58}},
        {-300, 10, {26, 335, 639}}, {35, 10, {217, 638, 145}}, {150, 10, {382, 548, 70}},
        {-300, 4, {37, 471, 492}},  {35, 4, {189, 673, 138}},  {150, 4, {302, 618, 80}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(at(c.cp, c.material), c.wdl) << c.cp << " at " << c.material;
}

TEST(WdlMaterial, CountsBothSidesPiecesButNotTheKings) {
    initBoardTables();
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
        ASSERT_TRUE(setUpPosition(pos, c.setup)) << c.setup;
        EXPECT_EQ(wdlMaterial(pos), c.material) << c.setup;
    }
}

TEST(WdlText, IsThreeNumbers) {
    EXPECT_EQ(wdlText({420, 450, 130}), "420 450 130");
    EXPECT_EQ(wdlText({1000, 0, 0}), "1000 0 0");
}

} // namespace
