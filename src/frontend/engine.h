// The engine the front end drives: the game position, the table, the search with its helpers,
// and the option values.
#pragma once

#include <memory>

#include "board/position.h"
#include "book/book_moves.h"
#include "book/opening_book.h"
#include "frontend/engine_options.h"
#include "frontend/uci_reports.h"
#include "search/helper_threads.h"
#include "search/search.h"
#include "search/shared_state.h"
#include "search/tablebases.h"
#include "search/trans_table.h"
#include "support/random_source.h"

struct Engine {
    TransTable table;
    // The process's one set of tables, which every engine in the process shares.
    Tablebases& tablebases = Tablebases::ofProcess();
    // The flags in it are the reader thread's way into a running search.
    SearchShared shared{table, &tablebases};
    std::unique_ptr<Search> search = std::make_unique<Search>(shared);
    HelperPool helpers{shared};
    UciReports reports{&shared.debug}; // the search's reports as "info" lines
    // Main thread only: the position "position" sets up, which "go" searches.
    Position position;
    OptionValues options;
    // Main thread only: the book "isready" loaded.
    OpeningBook book;
    // The book move the last "go" answered with, NO_MOVE when it searched; with its weight
    // and the weight of all the position's book moves.
    BookMove bookAnswer{NO_MOVE, 0};
    uint32_t bookAnswerTotal = 0;
    // Main thread: the engine's one random source, for the book's choice and the pick among
    // lines below full strength; different in every process so that a game is not replayed
    // move for move.
    RandomSource random{processSeed()};
};
