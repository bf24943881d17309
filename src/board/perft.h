// Leaf counts of the legal move tree, walked through the engine's own move stack.
#pragma once

#include <cstdint>

#include "board/position.h"

// The deepest walk the search path slots above the root slot can hold.
constexpr int MAX_PERFT_DEPTH = MOVE_STACK_SLOTS - ROOT_SLOT;

// The leaves depth plies below the position, walked from its stackTop slot; each root move's count
// goes to onRootMove as well when one is given, with the position walked.
using RootMoveVisit = void (*)(const Position& pos, Move move, uint64_t leaves);
uint64_t perft(Position& pos, int depth, RootMoveVisit onRootMove = nullptr);
