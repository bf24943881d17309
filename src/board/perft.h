// Leaf counts of the legal move tree, walked through the engine's own move stack.
#pragma once

#include <cstdint>

#include "board/position.h"

// The leaves depth plies below the position, walked from its stackTop slot; each root move's count
// goes to onRootMove as well when one is given.
uint64_t perft(Position& pos, int depth, void (*onRootMove)(Move move, uint64_t leaves) = nullptr);

// "morvek perft DEPTH [POSITION...]": prints each root move's count, then the totals. The
// tables must have been built.
int runPerftCommand(int argc, char** argv);
