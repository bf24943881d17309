// Moves in Standard Algebraic Notation (SAN), as PGN files and people write them, both ways.
#pragma once

#include <string>
#include <string_view>

#include "board/position.h"

// The SAN of a legal move of the position, with its check or mate mark: "Nbd7", "exd6",
// "e8=Q+", "O-O-O#". Castling is written O-O or O-O-O, in Chess960 too. The root slot is
// borrowed; the position is as it was after the call.
std::string moveToSan(Position& pos, Move move);

enum class SanResult { Found, Malformed, Illegal, Ambiguous };

// The legal move a SAN token names, in move. Lenient where files in the wild are: the capture
// mark and the check or mate mark may be missing or wrong, trailing annotations (!, ?) are
// ignored, castling may be written with zeros, a promotion with or without '=' and in either
// case, and a move may name its whole origin square ("Ng1f3", "Ng1-f3"). Not found: Illegal;
// named by more than one legal move: Ambiguous.
SanResult readSan(Position& pos, std::string_view token, Move& move);

// A line of moves from the position, in SAN with move numbers as a PGN variation has them
// ("12... Nf6 13. Bxe4 d5"); fullmove is the number of the position's move. Stops at the first
// move that is not legal there.
std::string sanLine(const Position& pos, const Move* moves, int count, int fullmove);
