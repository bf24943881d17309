// Play below full strength: UCI_Elo to the limits of a search.
#pragma once

#include <cstdint>

#include "search/search_limits.h"

// The range of UCI_Elo. The top is the engine's full strength on the scale the calibration
// measures (one thread, 10+0.1), rounded down to 50.
constexpr int MIN_ELO = 1000;
constexpr int MAX_ELO = 1950;
constexpr int DEFAULT_ELO = 1500; // the middle, rounded to 50

// UCI_Elo to the level the weakening is designed in (a node budget, the lines of the pick and
// their spread, all smooth in the level), fitted to the calibration matches by
// tools/calibrate_strength.py, which rewrites these three lines: two straight pieces that meet
// at 1350, where Stockfish's scale ends; below it the levels are measured against each other.
constexpr double LEVEL_AT_1500 = 1779.1;
constexpr double LEVEL_PER_ELO = 0.7236;
constexpr double LEVEL_PER_ELO_BELOW_1350 = 0.5381;

// From this UCI_Elo up a mate in one that the search finds is always played.
constexpr int MATE_IN_ONE_ELO = 1500;
// The best lines a limited search finds, for the pick among them, from LOW_LEVEL up; more
// below it.
constexpr int CHOICE_LINES = 4;
constexpr int LOW_LEVEL = 1400;
// From this level up the pick is the best line: only the node budget weakens the play.
constexpr int SPREAD_END_LEVEL = 2000;

// The level of a UCI_Elo (brought into range).
double strengthLevel(int elo);
// The node budget at a level.
int64_t levelNodes(double level);
// The spread of the pick at a level, in 1/256 pawn: wide at the bottom, 0 from
// SPREAD_END_LEVEL on.
int levelSpread(double level);
// The lines the pick is among at a level, while it has a spread.
int levelLines(double level);
// Limits the search to the UCI_Elo (brought into range): one thread, the level's node budget
// (a smaller "go nodes" stands), and a pick among the best lines decided by draw.
void limitStrength(int elo, uint64_t draw, SearchLimits& limits);
