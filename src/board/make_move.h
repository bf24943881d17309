// Making and taking back moves, with the piece primitives that keep every table in step.
#pragma once

#include "board/position.h"

// Plays the slot's move and stores the new checkKey in the slot. sideToMove is the mover.
void makeMove(MoveStackEntry* slot);
// Takes the slot's move back; the caller has already swapped the sides back.
void unmakeMove(MoveStackEntry* slot);

void putPiece(Square q, PieceCode p, Colour c);
void takePiece(Square q, PieceCode p, Colour c);
// Moves the piece of sideToMove on origin to the empty destination.
void movePiece(Square destination, Square origin);

void listAdd(Colour c, PieceCode p, Square q);
void listRemove(Colour c, PieceCode p, Square q);
void listMove(Colour c, PieceCode p, Square origin, Square destination);

// Exchanges sideToMove and otherSide, as whoever plays a move does.
inline void swapSides() {
    position.sideToMove = position.otherSide;
    position.otherSide ^= 1;
}
