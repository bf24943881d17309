// The stand pat of a node at the horizon.
#pragma once

// Two pawns: material this far outside the window decides without the positional evaluation.
constexpr int LAZY_MARGIN = 512;

// The starting score of a node of remaining depth 0 or less, for the side to move there;
// alpha, beta and balance as searchNode received them.
int standPat(int alpha, int beta, int balance);
