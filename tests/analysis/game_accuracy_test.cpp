#include "analysis/game_accuracy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(GameAccuracy, AMovesAccuracyFallsWithTheWinPercentItLoses) {
    struct Case {
        double before;
        double after;
        double accuracy; // 103.1668100711649 * exp(-0.04354415386753951 * d) - 2.166924740191411
    };
    const Case cases[] = {
        {50, 50, 100},         {40, 70, 100},         {50.05, 49.95, 100}, // above 100: clipped
        {55, 50, 80.81529992}, {60, 50, 64.57982845}, {70, 55, 51.52082683},
        {80, 55, 32.56791974}, {75, 25, 9.52781914},  {100, 0, 0}, // below 0: clipped
    };
    for (const Case& c : cases)
        EXPECT_NEAR(moveAccuracy(c.before, c.after), c.accuracy, 1e-6)
            << c.before << " " << c.after;
}

TEST(GameAccuracy, AShortGameByHand) {
    // White: 50 -> 40 (loses 10: 64.5798), Black: 60 -> 45 (15: 51.5208), White: 55 -> 30
    // (25: 32.5679). Three moves: windows of 2 positions, weights the deviations 5, 7.5 and
    // 12.5 (clamped to 12). White: weighted (64.5798 * 5 + 32.5679 * 12) / 17 = 41.9832,
    // harmonic 2 / (1 / 64.5798 + 1 / 32.5679) = 43.2996, accuracy their mean 42.6414.
    const GameAccuracy accuracy = gameAccuracy({50, 40, 55, 30}, WHITE);
    ASSERT_TRUE(accuracy.known[WHITE]);
    ASSERT_TRUE(accuracy.known[BLACK]);
    EXPECT_NEAR(accuracy.accuracy[WHITE], 42.64140741, 1e-6);
    EXPECT_NEAR(accuracy.accuracy[BLACK], 51.52082683, 1e-6);

    // Black first: the same moves are the other side's
    const GameAccuracy swapped = gameAccuracy({50, 60, 45, 70}, BLACK);
    EXPECT_NEAR(swapped.accuracy[BLACK], 42.64140741, 1e-6);
    EXPECT_NEAR(swapped.accuracy[WHITE], 51.52082683, 1e-6);
}

TEST(GameAccuracy, TheHarmonicMeanCountsAccuraciesBelowOneAsOne) {
    // one move from 100 to 0: accuracy 0, weighted mean 0, harmonic mean 1
    const GameAccuracy accuracy = gameAccuracy({100, 0}, WHITE);
    EXPECT_NEAR(accuracy.accuracy[WHITE], 0.5, 1e-9);
    EXPECT_FALSE(accuracy.known[BLACK]);
    EXPECT_FALSE(gameAccuracy({50}, WHITE).known[WHITE]);
}

TEST(GameAccuracy, ThirtyMovesWeighWithWindowsOfThreePositions) {
    // Thirty moves at 50 but Black's last, which lets White's win percent rise to 65 (Black
    // loses 15: 51.5208). Window 3: its positions 50, 50, 65 deviate by sqrt(50) = 7.0711; the
    // other moves weigh 0.5. Black: weighted (14 * 100 * 0.5 + 51.5208 * 7.0711) / 14.0711 =
    // 75.6380, harmonic 15 / (14 / 100 + 1 / 51.5208) = 94.0972, mean 84.8676 (windows of 2
    // would give 84.5109).
    std::vector<double> percents(31, 50.0);
    percents[30] = 65.0;
    const GameAccuracy accuracy = gameAccuracy(percents, WHITE);
    EXPECT_NEAR(accuracy.accuracy[WHITE], 100.0, 1e-9);
    EXPECT_NEAR(accuracy.accuracy[BLACK], 84.86759565, 1e-6);
}

} // namespace
