// A repeatable pseudo-random generator with explicit seed rules.
#pragma once

// -1: seed from the clock at the next draw; other non-zero: seed with this value at the next
// draw; 0: the generator is seeded, draw on.
extern int randomSeed;

// An int from low to high, both included.
int randomInRange(int low, int high);
