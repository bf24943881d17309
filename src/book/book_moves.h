// The moves a book offers in a position, as engine moves, and the weighted choice among them.
#pragma once

#include <cstdint>
#include <vector>

#include "board/move_text.h"
#include "board/position.h"
#include "book/opening_book.h"
#include "support/random_source.h"

// A book move that is legal in the position, with its weight.
struct BookMove {
    Move move;
    uint16_t weight;
};

// The engine's text of a book move in the position ("e2e4", "e7e8q"): the king taking its own
// rook becomes the castling move (e1h1 is e1g1). False for a word with no promotion piece of
// the format.
bool bookMoveText(const Position& pos, uint16_t bookMove, MoveText& text);

// The book's moves for the position that are legal in it, in book order; entries that are not
// are left out.
std::vector<BookMove> legalBookMoves(const OpeningBook& book, const Position& pos);

// The sum of the weights.
uint32_t totalWeight(const std::vector<BookMove>& moves);

// The move a draw in 0..totalWeight - 1 lands on, each move taking as many draws as its
// weight; null when the weights sum to 0.
const BookMove* moveOfDraw(const std::vector<BookMove>& moves, uint32_t draw);

// A move chosen at random in proportion to the weights, by one draw from the random source;
// null when there is no move with a weight.
const BookMove* chooseBookMove(const std::vector<BookMove>& moves, RandomSource& random);
