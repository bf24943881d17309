// The "position" command: start position or FEN placement, then the moves played.
#pragma once

#include <string>

#include "board/position.h"

// The built-in start placement; the reader needs no slashes.
inline constexpr char StartFen[] = "rnbqkbnrpppppppp8888PPPPPPPPRNBQKBNR w - - 0 1";

// Replaces pos with the position the argument text describes ("startpos ...",
// "fen <fen> [moves ...]"); true when it did. A FEN without exactly one king per colour, or one
// whose pieces could overflow a pieceList row, is refused: false, and pos stays as it was. An en
// passant square that a double push explains is kept as that push, the newest history move.
bool setUpPosition(Position& pos, const char* argumentText);

// Recomputes pieceList, pieceCount, pieceTotal, nonPawnMaterial and the square sets from the
// board.
void rebuildPieceTables(Position& pos);

// The POSITION of a command-line mode (perft, eval, book): the arguments from first on joined
// by blanks, "startpos" when there are none; cut to the 16383 bytes of a front-end text buffer.
std::string positionArgumentText(int argc, char** argv, int first);
