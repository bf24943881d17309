// The stand pat of a node at the horizon.
#pragma once

constexpr int LAZY_MARGIN = 512;

int standPat(int alpha, int beta, int balance);
