/*
 * Prints what a book file holds for one position. The position is set up first, then the book is
 * loaded; the listing goes to standard output, refusals to standard error.
 */
#include "frontend/book_mode.h"

#include <cstdio>
#include <string>

#include "board/position_setup.h"
#include "book/book_listing.h"
#include "book/opening_book.h"
#include "frontend/mode_arguments.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: morvek book FILE [POSITION...]\n"
                         "  FILE      a Polyglot opening book\n"
                         "  POSITION  what follows \"position\" in UCI (default: startpos)\n");
    return 2;
}

} // namespace

int runBookCommand(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string text = positionArgumentText(argc, argv, 3);
    Position pos;
    // Checked before the book file is read, so a refused position gives exit code 2 even when the
    // book could not be loaded either.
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
