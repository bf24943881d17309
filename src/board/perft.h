// Leaf counts of the legal move tree, walked through the engine's own move stack.
#pragma once

#include <cstdint>

#include "board/position.h"

// The leaves depth plies below the position, walked from its stackTop slot; each root move's count
// goes to onRootMove as well when one is given, with the position walked.
using RootMoveVisit = void (*)(const Position& pos, Move move, uint64_t leaves);
uint64_t perft(Position& pos, int depth, RootMoveVisit onRootMove = nullptr);

// "morvek perft DEPTH [POSITION...]": prints each root move's count, then the totals. The
// tables must have been built. Castling is read and written as CastlingRules::Natural has it.
int runPerftCommand(int argc, char** argv);
