/*
 * Shows what an opening book holds for one position. runBookCommand sets up the position from the
 * arguments, loads the book and prints the lines of bookListing, which does no output itself. The
 * listing goes to standard output, usage and faults to standard error.
 */
#include "book/book_command.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "board/position_setup.h"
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
        // Shares are of the legal moves' weights only: weights 3 and 1 give 75.00% and 25.00%.
        // When all weights are 0, the test avoids a division by zero.
        const double share = total == 0 ? 0.0 : 100.0 * m.weight / total;
        std::snprintf(line, sizeof line, "%s weight %u share %.2f%%", moveToText(m.move).text,
                      static_cast<unsigned>(m.weight), share);
        lines.emplace_back(line);
    }
    return lines;
}

static int usage() {
    std::fprintf(stderr, "usage: morvek book FILE [POSITION...]\n"
                         "  FILE      a Polyglot opening book\n"
                         "  POSITION  what follows \"position\" in UCI (default: startpos)\n");
    return 2;
}

int runBookCommand(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string text = positionArgumentText(argc, argv, 3);
    Position pos;
    // The position is checked before the file is opened, so a refused one returns 2 even when the
    // book is missing too.
    if (!setUpPosition(pos, text.c_str())) {
        std::fprintf(stderr, "morvek book: position refused: %s\n", text.c_str());
        return 2;
    }
    OpeningBook book;
    std::string fault;
    if (!book.load(argv[2], fault)) {
        std::fprintf(stderr, "morvek book: %s: %s\n", argv[2], fault.c_str());
        return 1;
    }
    for (const std::string& line : bookListing(book, pos)) std::printf("%s\n", line.c_str());
    return 0;
}
