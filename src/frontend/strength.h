// Play below full strength: UCI_Elo to the limits of a search.
#pragma once

#include <cstdint>

#include "search/search_limits.h"

// The range of UCI_Elo. The top is the engine's full strength on the scale the calibration
// measures (one thread, 10+0.1), rounded down to 50.
constexpr int MIN_ELO = 1000;
constexpr int MAX_ELO = 2000;
constexpr int DEFAULT_ELO = 1500; // the middle, rounded to 50

// The fitted mapping, rewritten by tools/calibrate_strength.py: the base-2 logarithm of the
// node budget at UCI_Elo e is NODES_LOG2_AT_1500 + (e - 1500) * NODES_LOG2_PER_ELO.
constexpr double NODES_LOG2_AT_1500 = 11.90;
constexpr double NODES_LOG2_PER_ELO = 0.01250;

// From this level up a mate in one that the search finds is always played.
constexpr int MATE_IN_ONE_ELO = 1500;
// The best lines a limited search finds, for the pick among them.
constexpr int CHOICE_LINES = 4;

// The node budget at the level.
int64_t strengthNodes(int elo);
// The spread of the pick (1/256 pawn) at the level: wide at the bottom, 0 at full strength.
int strengthSpread(int elo);
// Limits the search to the level (elo brought into range): one thread, a node budget (a
// smaller "go nodes" stands), and a pick among the best lines decided by draw.
void limitStrength(int elo, uint64_t draw, SearchLimits& limits);
