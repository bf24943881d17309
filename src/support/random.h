// A repeatable pseudo-random generator with explicit seed rules.
#pragma once

// Not 0: seed with this value at the next draw; 0: the generator is seeded, draw on (from the
// C standard's first seed, 1, when nothing was stored).
extern int randomSeed;

// An int from low to high, both included.
int randomInRange(int low, int high);
