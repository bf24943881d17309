// Moves in UCI coordinate notation, both ways.
#pragma once

#include "board/position.h"

// Four coordinates, a promotion letter and the terminator.
struct MoveText {
    char text[6];
};

// The text of a move ("e2e4", "e7e8q"; empty for NO_MOVE).
MoveText moveToText(Move move);

enum class TextMoveResult { Played, Malformed, Illegal };

// The move word of a coordinate token, built from the board, in word; Played when it is one of
// the legal moves (nothing is played), else Malformed or Illegal. The root slot is borrowed.
TextMoveResult readTextMove(Position& pos, const char* token, Move& word);

// Builds the move word of a coordinate token from the board, and plays it as the next game
// move when it is one of the legal moves; a malformed token is ignored. The promotion letter
// may be in either case.
TextMoveResult playTextMove(Position& pos, const char* token);
