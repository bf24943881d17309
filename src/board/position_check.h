// Self-check: rebuilds everything the position keeps incrementally and compares.
#pragma once

// Empty string when consistent, else a description of the first difference found.
const char* checkPositionConsistency();

#ifdef MORVEK_SLOW_CHECKS
// Builds with slow checks let a test turn this on (main thread only): every makeMove and
// unmakeMove is then followed by the whole check, which aborts the process with its report at
// the first move that breaks the position.
extern bool slowChecksEnabled;
// After makeMove the sides are not yet swapped: the check looks at the position as the side to
// move next sees it. After unmakeMove the mover is to move again.
void slowCheckAfterMake();
void slowCheckAfterUnmake();
// After makeMove of a move that leavesKingSafe passed without the attack test: the test.
void slowCheckPassedMove();
#endif
