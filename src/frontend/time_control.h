// Time control: a "go" record to the limits of a search.
#pragma once

#include "board/move_text.h"
#include "board/position.h"
#include "frontend/engine_options.h"
#include "frontend/go_command.h"
#include "search/search_limits.h"

// The limits a "go" sets for the side to move: the planned time (at least 1 ms), whether the
// search is infinite ("infinite" or "ponder"), "depth", "movetime" and "nodes" (0 when not
// given), whether the clock applies, and the options' threads and lines.
void setGoLimits(const GoCommand& go, Colour side, const OptionValues& options,
                 SearchLimits& limits);
// The legal moves named after "searchmoves", up to the first token that is no move text; named
// moves that are not legal in pos are left out.
void setSearchMoves(const GoCommand& go, Position& pos, SearchLimits& limits,
                    CastlingText castling = CastlingText::KingToSquare);
