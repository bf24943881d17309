// The test that a move word from outside the generators can be made on the board.
#pragma once

#include "board/position.h"

// 1 when the move word (from the transposition table) can be made on the board as it stands
// without breaking the piece tables; every move the generators give for it passes.
int fitsBoard(const Position& pos, Move move);
