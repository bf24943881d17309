// The helper threads of a parallel search. They search the main thread's root position by
// iterative deepening of their own and share only the transposition table and the table of
// busy moves with it, which is how they help: the main thread finds their results there. They
// send nothing and decide nothing; the main thread reports, stops the search and answers.
#pragma once

#include <cstddef>

#include "support/thread_state.h"

// Threads a search may use, the main thread included: one where the search state cannot be
// per thread. The 32-bit build keeps the stacks and the per-thread state of all of them well
// inside its address space.
constexpr int MAX_THREADS = !PER_THREAD_SEARCH_STATE ? 1 : sizeof(void*) == 4 ? 16 : 64;
// The helpers' recursion is bounded by the 62 plies of the search, a few hundred bytes each
// (a few kilobytes in sanitizer builds); 4 MiB leaves a wide margin.
constexpr size_t HELPER_STACK_BYTES = size_t{4} << 20;

// Main thread: starts count helpers on a copy of the current position (starting threads as
// needed); each runs search(its index) on its own thread. Returns how many really search.
int startHelpers(int count, void (*search)(int index));
// Main thread: waits until every helper of the current search has ended; the caller has set
// stopRequested.
void waitForHelpers();
// The position check each helper made of its own position after its last search; "" when
// intact. Main thread, after waitForHelpers.
const char* helperPositionReport(int index);
// Helpers started so far (they wait between searches).
int helperThreadCount();
