// "morvek book FILE [POSITION...]": a position's Polyglot key and the book's moves for it.
#pragma once

#include <string>
#include <vector>

#include "board/position.h"
#include "book/book_moves.h"

// The listing's lines: "key <16 hex digits>", then one line per legal book move, heaviest first
// (book order among equals), "<move> weight <w> share <p>%", or "no book moves" for none.
std::vector<std::string> bookListing(const OpeningBook& book, const Position& pos);
