// Time control: the "go" arguments to the limits of a search.
#pragma once

#include "board/move_text.h"
#include "board/position.h"
#include "search/search_limits.h"

// The planned time in milliseconds (at least 1) from the side's clock into timeLimitMs, keeping
// moveOverheadMs of it in reserve, and whether the search is infinite ("infinite" or "ponder").
void parseGoLimits(const char* goArguments, char sideLetter, int moveOverheadMs,
                   SearchLimits& limits);
// Reads "depth", "movetime", "nodes" and "mate", and whether the clock applies.
void parseUciLimits(const char* goArguments, char sideLetter, SearchLimits& limits);
// The legal moves named after "searchmoves", up to the first token that is no move text; named
// moves that are not legal in pos are left out.
void parseSearchMoves(const char* goArguments, Position& pos, SearchLimits& limits,
                      CastlingText castling = CastlingText::KingToSquare);
// Whether the "go" plays a move on the side's clock or in a fixed time ("wtime"/"btime" of the
// side, or "movetime"), as opposed to analysis: "infinite", "ponder", "depth", "nodes", "mate"
// or "searchmoves" make it one.
bool playsOnTheClock(const char* goArguments, char sideLetter);
