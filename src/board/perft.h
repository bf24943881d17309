// Leaf counts of the legal move tree, walked through the engine's own move stack.
#pragma once

#include <cstdint>

uint64_t perft(int depth);

// "morvek perft DEPTH [POSITION...]": prints each root move's count, then the totals.
int runPerftCommand(int argc, char** argv);
