// Accuracy as lichess gives it: of a move, by the win percent it loses, and of a player's game,
// a mean of his moves' accuracies weighted by how much the game swung around them.
//
// A move that loses d points of win percent (0..100) has the accuracy
// 103.1668100711649 * exp(-0.04354415386753951 * d) - 3.166924740191411, plus 1 for the
// analysis' own imprecision, clipped to 0..100; a move that loses nothing has 100.
//
// A player's game accuracy is the average of two means of his moves' accuracies: one weighted
// by the volatility around each move (the population standard deviation of the win percents
// in a window of positions, clamped to 0.5..12, the window a tenth of the moves long, at least
// 2 and at most 8 positions, the first windows all the game's first positions), and a harmonic
// mean (accuracies below 1 count as 1).
#pragma once

#include <vector>

#include "board/position.h"

double moveAccuracy(double winPercentBefore, double winPercentAfter);

struct GameAccuracy {
    bool known[2] = {}; // by colour: false for a player without judged moves
    double accuracy[2] = {};
};

// whiteWinPercents: White's win percent at the start and after each judged move, so one more
// than there are moves; the first move is firstMover's and the moves alternate.
GameAccuracy gameAccuracy(const std::vector<double>& whiteWinPercents, Colour firstMover);
