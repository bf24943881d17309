#include "frontend/strength.h"

#include <algorithm>
#include <cmath>

// The node budget: 2^NODES_LOG2_AT_1500 at level 1500, doubling every NODES_DOUBLING levels.
constexpr double NODES_LOG2_AT_1500 = 11.9;
constexpr double NODES_DOUBLING = 80;
// Beyond this the budget is no limit at all: the clock decides, as at full strength.
constexpr double MAX_NODES_LOG2 = 40;
// The spread grows by this many centipawns per 100 levels below SPREAD_END_LEVEL, and by the
// steeper figure below LOW_LEVEL, where the budget is down to the first iterations and only
// the pick still weakens the play.
constexpr double SPREAD_CP_PER_100 = 12;
constexpr double LOW_SPREAD_CP_PER_100 = 40;
// Below LOW_LEVEL one more line is among the pick for every so many levels: the weakest
// levels also play moves outside the best four.
constexpr double LEVELS_PER_LINE = 50;

double strengthLevel(int elo) {
    elo = std::clamp(elo, MIN_ELO, MAX_ELO);
    if (elo >= 1350) return LEVEL_AT_1500 + (elo - 1500) * LEVEL_PER_ELO;
    return LEVEL_AT_1500 + (1350 - 1500) * LEVEL_PER_ELO + (elo - 1350) * LEVEL_PER_ELO_BELOW_1350;
}

int64_t levelNodes(double level) {
    const double log2Nodes = NODES_LOG2_AT_1500 + (level - 1500) / NODES_DOUBLING;
    return static_cast<int64_t>(std::exp2(std::clamp(log2Nodes, 0.0, MAX_NODES_LOG2)));
}

int levelSpread(double level) {
    const double cp = std::max(0.0, SPREAD_END_LEVEL - level) * SPREAD_CP_PER_100 / 100 +
                      std::max(0.0, LOW_LEVEL - level) * LOW_SPREAD_CP_PER_100 / 100;
    return static_cast<int>(cp * 256 / 100);
}

int levelLines(double level) {
    const double extra = std::max(0.0, LOW_LEVEL - level) / LEVELS_PER_LINE;
    return std::min(MAX_MULTI_PV, CHOICE_LINES + static_cast<int>(extra));
}

void limitStrength(int elo, uint64_t draw, SearchLimits& limits) {
    elo = std::clamp(elo, MIN_ELO, MAX_ELO);
    const double level = strengthLevel(elo);
    limits.threads = 1; // the level is measured with one thread
    const int64_t budget = levelNodes(level);
    if (limits.nodeLimit == 0 || limits.nodeLimit > budget) limits.nodeLimit = budget;
    // a mate in one shows in the second iteration
    limits.nodeLimitFromDepth = elo >= MATE_IN_ONE_ELO ? 2 : 1;
    RootChoice& choice = limits.choice;
    choice.spread = levelSpread(level);
    choice.lines = choice.spread > 0 ? levelLines(level) : 1;
    choice.draw = draw;
    choice.keepMateInOne = elo >= MATE_IN_ONE_ELO ? 1 : 0;
    limits.multiPv = std::max(limits.multiPv, choice.lines);
}
