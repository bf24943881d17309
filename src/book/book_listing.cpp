/*
 * Turns a position's key and its legal book moves into text lines, with each share measured
 * against the weights of the legal moves alone.
 */
#include "book/book_listing.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "book/polyglot_key.h"

std::vector<std::string> bookListing(const OpeningBook& book, const Position& pos) {
    std::vector<std::string> lines;
    char line[96];
    std::snprintf(line, sizeof line, "key %016" PRIx64, polyglotKey(pos));
    lines.emplace_back(line);
    std::vector<BookMove> moves = legalBookMoves(book, pos);
    if (moves.empty()) {
        lines.emplace_back("no book moves");
        return lines;
    }
    std::stable_sort(moves.begin(), moves.end(),
                     [](const BookMove& a, const BookMove& b) { return a.weight > b.weight; });
    const uint32_t total = totalWeight(moves);
    for (const BookMove& m : moves) {
        // Moves that all weigh 0 are still listed, at 0.00%, and the test avoids dividing by zero.
        // Weights 3 and 1 give 75.00% and 25.00%.
        const double share = total == 0 ? 0.0 : 100.0 * m.weight / total;
        std::snprintf(line, sizeof line, "%s weight %u share %.2f%%", moveToText(m.move).text,
                      static_cast<unsigned>(m.weight), share);
        lines.emplace_back(line);
    }
    return lines;
}
