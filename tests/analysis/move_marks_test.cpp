#include "analysis/move_marks.h"

#include <gtest/gtest.h>

namespace {

ShownScore cp(int value) {
    return ShownScore{false, value};
}

ShownScore mate(int moves) {
    return ShownScore{true, moves};
}

TEST(MoveMarks, WinningChancesFollowTheLogisticCurve) {
    EXPECT_DOUBLE_EQ(winningChances(0), 0.0);
    for (int value : {1, 35, 300, 1000, 5000})
        EXPECT_NEAR(winningChances(value) + winningChances(-value), 0.0, 1e-12) << value;
    EXPECT_NEAR(winningChances(300), 0.50225, 0.00001);
    EXPECT_NEAR(winningChances(-100), -0.18205, 0.00001);
}

TEST(MoveMarks, WinPercentClipsCentipawnsAndCountsAMateAsTheClip) {
    EXPECT_DOUBLE_EQ(winPercent(cp(0)), 50.0);
    EXPECT_NEAR(winPercent(cp(1000)), 97.5447, 0.0001);
    EXPECT_DOUBLE_EQ(winPercent(cp(2500)), winPercent(cp(1000)));
    EXPECT_DOUBLE_EQ(winPercent(mate(7)), winPercent(cp(1000)));
    EXPECT_DOUBLE_EQ(winPercent(mate(-1)), winPercent(cp(-1000)));
    EXPECT_NEAR(winPercent(cp(-1000)), 100.0 - 97.5447, 0.0001);
}

TEST(MoveMarks, MarksFollowTheDropInWinningChancesAndTheMateRules) {
    struct Case {
        ShownScore before; // the mover's view, before and after the move
        ShownScore after;
        MoveMark mark;
    };
    // From an even score the drop reaches 0.1, 0.2 and 0.3 at -54.5, -110.1 and -168.1.
    const Case cases[] = {
        {cp(0), cp(0), MoveMark::None},
        {cp(0), cp(-54), MoveMark::None},
        {cp(0), cp(-55), MoveMark::Inaccuracy},
        {cp(0), cp(-110), MoveMark::Inaccuracy},
        {cp(0), cp(-111), MoveMark::Mistake},
        {cp(0), cp(-168), MoveMark::Mistake},
        {cp(0), cp(-169), MoveMark::Blunder},
        {cp(-300), cp(200), MoveMark::None}, // a gain
        // no clip for the marks: 0.992 - 0.860 = 0.133 (clipped it would be 0.092)
        {cp(1500), cp(700), MoveMark::Inaccuracy},
        {cp(-2000), cp(-5000), MoveMark::None},
        // into a mate against the mover: by how bad the score already was
        {cp(-50), mate(-3), MoveMark::Blunder},
        {cp(-700), mate(-3), MoveMark::Blunder},
        {cp(-701), mate(-3), MoveMark::Mistake},
        {cp(-999), mate(-1), MoveMark::Mistake},
        {cp(-1000), mate(-1), MoveMark::Inaccuracy},
        {cp(200), mate(2), MoveMark::None}, // into a mate of his own
        // a mate of one's own let go: by how good the score left is
        {mate(3), cp(1200), MoveMark::Inaccuracy},
        {mate(3), cp(1000), MoveMark::Inaccuracy},
        {mate(3), cp(999), MoveMark::Mistake},
        {mate(3), cp(701), MoveMark::Mistake},
        {mate(3), cp(700), MoveMark::Blunder},
        {mate(3), cp(-100), MoveMark::Blunder},
        {mate(3), mate(-2), MoveMark::Blunder},
        {mate(2), mate(6), MoveMark::None}, // a longer mate is no mark
        // already being mated: nothing more to lose
        {mate(-2), cp(-500), MoveMark::None},
        {mate(-4), mate(-1), MoveMark::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(markOf(c.before, c.after), c.mark)
            << (c.before.mate ? "mate " : "cp ") << c.before.value << " -> "
            << (c.after.mate ? "mate " : "cp ") << c.after.value;
    }
}

} // namespace
