// Self-check: rebuilds everything the position keeps incrementally and compares.
#pragma once

#include <string>

#include "board/position.h"

// Empty when consistent, else a description of the first difference found. The castling rights
// the keys carry are compared with those the history gives, newest being its latest move
// (null: the slot below stackTop).
std::string checkPositionConsistency(const Position& pos, const MoveStackEntry* newest = nullptr);

#ifdef MORVEK_SLOW_CHECKS
// Builds with slow checks let a test turn them on for a position (Position::slowChecks): every
// makeMove and unmakeMove on it is then followed by the whole check, which aborts the process
// with its report at the first move that breaks the position.
void slowCheckAfterMake(const Position& pos, const MoveStackEntry* slot);
void slowCheckAfterUnmake(const Position& pos, const MoveStackEntry* slot);
// After makeMove of a move that leavesKingSafe passed without the attack test: the test.
void slowCheckPassedMove(const Position& pos);
#endif
