// Moves in UCI coordinate notation, both ways.
#pragma once

#include "board/position.h"

// Four coordinates, a promotion letter and the terminator.
struct MoveText {
    char text[6];
};

// How castling is written: as the king's move to its destination (e1g1), or, as UCI has it for
// Chess960, as the king taking its own rook (e1h1).
enum class CastlingText { KingToSquare, KingTakesRook };

// The text of a move ("e2e4", "e7e8q"; empty for NO_MOVE).
MoveText moveToText(Move move, CastlingText castling = CastlingText::KingToSquare);

// The form that suits the position when nobody chose one: the king taking its rook when the
// position's castling is Chess960's, else the king's move.
CastlingText naturalCastlingText(const Position& pos);

enum class TextMoveResult { Played, Malformed, Illegal };

// The move word of a coordinate token, built from the board, in word; Played when it is one of
// the legal moves (nothing is played), else Malformed or Illegal. The root slot is borrowed.
// As the king's move, castling is the king moving two files (or, in a Chess960 position, onto
// its castling square when that is no plain king move); as the king taking its rook, only that.
TextMoveResult readTextMove(Position& pos, const char* token, Move& word,
                            CastlingText castling = CastlingText::KingToSquare);

// Builds the move word of a coordinate token from the board, and plays it as the next game
// move when it is one of the legal moves; a malformed token is ignored. The promotion letter
// may be in either case.
TextMoveResult playTextMove(Position& pos, const char* token,
                            CastlingText castling = CastlingText::KingToSquare);

// Plays a legal move of the position as the next game move: the history window shifts down one
// slot, so that games of any length keep their newest moves for the draw rules.
void playGameMove(Position& pos, Move move);
