/*
 * Computes the accuracy of single moves and of both players' games from win percents. gameAccuracy
 * goes through the moves once, weighs each by the swing in its window, keeps running sums by
 * colour and joins the two means at the end. Its input is White's view, so Black's percents are
 * mirrored before moveAccuracy, which expects the mover's.
 */
#include "analysis/game_accuracy.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double ACCURACY_SCALE = 103.1668100711649;
constexpr double ACCURACY_DECAY = 0.04354415386753951;
constexpr double ACCURACY_OFFSET = -3.166924740191411;
constexpr double ACCURACY_BONUS = 1.0;

constexpr size_t MOVES_PER_WINDOW_POSITION = 10;
constexpr size_t SMALLEST_WINDOW = 2;
constexpr size_t LARGEST_WINDOW = 8;
constexpr double LEAST_WEIGHT = 0.5;
constexpr double MOST_WEIGHT = 12.0;

// Needs a non-empty range, as it divides by the count; gameAccuracy passes at least 2 positions.
double populationDeviation(std::vector<double>::const_iterator first,
                           std::vector<double>::const_iterator last) {
    const double count = static_cast<double>(last - first);
    double mean = 0;
    for (auto it = first; it != last; ++it) mean += *it;
    mean /= count;
    double squares = 0;
    for (auto it = first; it != last; ++it) squares += (*it - mean) * (*it - mean);
    return std::sqrt(squares / count);
}

} // namespace

double moveAccuracy(double winPercentBefore, double winPercentAfter) {
    if (winPercentAfter >= winPercentBefore) return 100.0;
    const double drop = winPercentBefore - winPercentAfter;
    const double accuracy =
        ACCURACY_SCALE * std::exp(-ACCURACY_DECAY * drop) + ACCURACY_OFFSET + ACCURACY_BONUS;
    // A drop of 10 gives about 64.6. The clamp matters at both ends: a tiny drop comes to almost
    // 101, a drop of 100 to about -0.8.
    return std::clamp(accuracy, 0.0, 100.0);
}

GameAccuracy gameAccuracy(const std::vector<double>& whiteWinPercents, Colour firstMover) {
    GameAccuracy result;
    if (whiteWinPercents.size() < 2) return result;
    const size_t moves = whiteWinPercents.size() - 1;
    // 45 moves give a window of 4, fewer than 30 give 2, and 80 or more give 8.
    const size_t window =
        std::min(std::max(moves / MOVES_PER_WINDOW_POSITION, SMALLEST_WINDOW), LARGEST_WINDOW);
    // Move i's window: the positions i + 2 - window .. i + 1, or the first window while that
    // would start before the game. A game shorter than the window has the whole game as one.
    double weighted[2] = {};
    double weights[2] = {};
    double inverses[2] = {};
    int counts[2] = {};
    for (size_t i = 0; i < moves; ++i) {
        const size_t span = std::min(window, whiteWinPercents.size());
        // With a window of 4, moves 0 to 2 share positions 0 to 3, and move 3 takes 1 to 4. For
        // the last move i + 2 is the number of positions, so the end stays in range.
        const size_t end = std::max(i + 2, span);
        const size_t begin = end - span;
        const double weight =
            std::clamp(populationDeviation(whiteWinPercents.begin() + static_cast<long>(begin),
                                           whiteWinPercents.begin() + static_cast<long>(end)),
                       LEAST_WEIGHT, MOST_WEIGHT);
        const Colour mover = i % 2 == 0 ? firstMover : static_cast<Colour>(firstMover ^ 1);
        const double before = whiteWinPercents[i];
        const double after = whiteWinPercents[i + 1];
        const double accuracy = mover == WHITE ? moveAccuracy(before, after)
                                               : moveAccuracy(100.0 - before, 100.0 - after);
        weighted[mover] += accuracy * weight;
        weights[mover] += weight;
        inverses[mover] += 1.0 / std::max(1.0, accuracy);
        ++counts[mover];
    }
    for (int c = 0; c < 2; ++c) {
        // In a game of one move the other player has no sums, and the means would divide by zero.
        if (counts[c] == 0) continue;
        result.known[c] = true;
        // Accuracies of 100 and 50 with equal weights give means of 75 and 66.7, so 70.8.
        result.accuracy[c] = (weighted[c] / weights[c] + counts[c] / inverses[c]) / 2;
    }
    return result;
}
