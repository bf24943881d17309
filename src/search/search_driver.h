// The search's entry: iterative deepening with aspiration windows over the root moves.
#pragma once

#include <functional>

#include "search/helper_threads.h"
#include "search/search.h"
#include "search/search_limits.h"

// Searches the position of main within the limits, reporting to main's sink; with more than
// one thread in the limits, helpers from the pool (when given) search beside it. Once the
// search has reset its stop flag, counters and killers and published a first answer, it calls
// started (when given): from then on a "stop" reaches it. Returns when the search has ended; the
// result stays in main's root moves and reportedRoot. A search without a depth or node limit
// returns without waiting more than a few milliseconds for its helpers to end.
void runSearch(Search& main, HelperPool* helpers, const SearchLimits& limits,
               const std::function<void()>& started = {});
// Waits until the helpers of the last search have ended, however long that takes. A timed
// search answers without waiting long for them; whatever touches what they use (the next
// search, the table, the tablebases) calls this first.
void finishHelpers(SearchShared& shared, HelperPool* helpers);
// Whether the search must end after the iteration just completed.
bool stopAfterIteration(const Search& s);
