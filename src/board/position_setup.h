// The "position" command: start position or FEN placement, then the moves played.
#pragma once

// The built-in start placement; the reader needs no slashes.
inline constexpr char StartFen[] = "rnbqkbnrpppppppp8888PPPPPPPPRNBQKBNR w - - 0 1";

// Replaces the position with the one the argument text describes ("startpos ...",
// "fen <fen> [moves ...]"). A FEN without exactly one king per colour, or one whose pieces
// could overflow a pieceList row, is refused and leaves the previous position untouched. An en
// passant square that a double push explains is kept as that push, the newest history move.
void handlePosition(const char* argumentText);

// Recomputes pieceList, pieceCount, pieceTotal, nonPawnMaterial and fileMask from the board.
void rebuildPieceTables();
