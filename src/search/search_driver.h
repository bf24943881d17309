// The search's entry: iterative deepening with aspiration windows over the root moves.
#pragma once

#include "search/root_moves.h"
#include "search/search_limits.h"

// Searches the current position within the limits, sending its reports through searchOutput.
// Once the search has reset its stop flag, counters and killers and published a first answer,
// it calls started (when given): from then on a "stop" reaches it. Returns when the search has
// ended; the result stays in rootMoves and reportedRoot.
void runSearch(const SearchLimits& limits, void (*started)());
// 1 when the search must end after the iteration just completed.
int stopAfterIteration();
