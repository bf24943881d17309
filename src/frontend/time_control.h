// Time control: the "go" arguments to the limits of a search.
#pragma once

#include "search/search_limits.h"

// The "Move Overhead" option: milliseconds of the clock the time plan keeps in reserve, for the
// delays of the GUI and the line between. Main thread only.
constexpr int DEFAULT_MOVE_OVERHEAD_MS = 3000;
constexpr int MAX_MOVE_OVERHEAD_MS = 10000;
extern int moveOverheadMs;

// The planned time in milliseconds (at least 1) from the side's clock into timeLimitMs, and
// whether the search is infinite ("infinite" or "ponder").
void parseGoLimits(const char* goArguments, char sideLetter, SearchLimits& limits);
// Reads "depth", "movetime", "nodes" and "mate", and whether the clock applies.
void parseUciLimits(const char* goArguments, char sideLetter, SearchLimits& limits);
// The legal moves named after "searchmoves", up to the first token that is no move text; named
// moves that are not legal are left out. Uses the board's current position.
void parseSearchMoves(const char* goArguments, SearchLimits& limits);
