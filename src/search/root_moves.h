// The root moves of a search, and the answer they give.
#pragma once

#include "search/search.h"

// Fills the search's root moves from its position, using the root frame's moveList as scratch
// space, and keeps only the "searchmoves" of its limits when some of them are legal.
void generateRootMoves(Search& s);
// Keeps only the root moves named in moves[0..count), in that order; the others are not
// searched.
void keepOnlyRootMoves(Search& s, const Move* moves, int count);
// Main thread, before helpers start: when the tables rank the root moves, keeps those of the
// best rank and records them in the shared state for the helpers.
void rankRootByTablebases(Search& s);
// Stable bubble sort of entries first..last by score, highest first.
void sortRootMoves(Search& s, int first, int last);
// Material of the side to move minus that of the other side, kings excluded.
int materialBalance(const Position& pos);
// The answer of the search so far: reportedRoot's best and ponder move, or the first root move
// and no ponder move while no line exists; NO_MOVE for none.
void answerMoves(const Search& s, Move& best, Move& ponder);
// Publishes answerMoves' pair for the reader; helpers publish nothing.
void publishBestMove(Search& s);
