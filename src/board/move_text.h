// Moves in UCI coordinate notation, both ways.
#pragma once

#include "board/position.h"

// The text of a move ("e2e4", "e7e8q"; empty for NO_MOVE). The buffer belongs to the calling
// thread and stays valid until that thread's next call.
const char* moveToText(Move move);

enum class TextMoveResult { Played, Malformed, Illegal };

// The move word of a coordinate token, built from the board, in word; Played when it is one of
// the legal moves (nothing is played), else Malformed or Illegal. The root slot is borrowed.
TextMoveResult readTextMove(const char* token, Move& word);

// Builds the move word of a coordinate token from the board, and plays it as the next game
// move when it is one of the legal moves; a malformed token is ignored. The promotion letter
// may be in either case.
TextMoveResult playTextMove(const char* token);
