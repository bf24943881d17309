// The Polyglot key of a position: the key opening books are sorted and searched by.
#pragma once

#include <cstdint>

#include "board/position.h"

// The key of the position with the history below its stackTop: pieces, the castling rights
// still usable some day (granted, king and rook unmoved), the en passant file only when a pawn
// of the side to move stands beside the pawn that has just made a double push, and the side
// to move.
uint64_t polyglotKey(const Position& pos);
