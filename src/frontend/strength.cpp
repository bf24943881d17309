#include "frontend/strength.h"

#include <algorithm>
#include <cmath>

// Spread, in centipawns per 100 Elo below the top, and its largest value.
constexpr int SPREAD_CP_PER_100_ELO = 12;
constexpr int MAX_SPREAD_CP = 200;
// Beyond this the budget is no limit at all: the clock decides, as at full strength.
constexpr double MAX_NODES_LOG2 = 40;

static int clampElo(int elo) {
    return std::clamp(elo, MIN_ELO, MAX_ELO);
}

int64_t strengthNodes(int elo) {
    const double log2Nodes = NODES_LOG2_AT_1500 + (clampElo(elo) - 1500) * NODES_LOG2_PER_ELO;
    return static_cast<int64_t>(std::exp2(std::clamp(log2Nodes, 0.0, MAX_NODES_LOG2)));
}

int strengthSpread(int elo) {
    const int cp = std::min(MAX_SPREAD_CP, (MAX_ELO - clampElo(elo)) * SPREAD_CP_PER_100_ELO / 100);
    return cp * 256 / 100;
}

void limitStrength(int elo, uint64_t draw, SearchLimits& limits) {
    elo = clampElo(elo);
    limits.threads = 1; // the level is measured with one thread
    const int64_t budget = strengthNodes(elo);
    if (limits.nodeLimit == 0 || limits.nodeLimit > budget) limits.nodeLimit = budget;
    // a mate in one shows in the second iteration
    limits.nodeLimitFromDepth = elo >= MATE_IN_ONE_ELO ? 2 : 1;
    RootChoice& choice = limits.choice;
    choice.spread = strengthSpread(elo);
    choice.lines = choice.spread > 0 ? CHOICE_LINES : 1;
    choice.draw = draw;
    choice.keepMateInOne = elo >= MATE_IN_ONE_ELO ? 1 : 0;
    limits.multiPv = std::max(limits.multiPv, choice.lines);
}
