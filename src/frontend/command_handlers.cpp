#include "frontend/command_handlers.h"

#include <atomic>

#include "board/position_setup.h"
#include "frontend/engine.h"
#include "frontend/frontend_state.h"
#include "frontend/gui_output.h"
#include "frontend/time_control.h"
#include "search/search_driver.h"
#include "support/version.h"

void handleUci() {
    theEngine().options.hashMegabytes = 1;
    sendToGui("id name %s", ENGINE_NAME_VERSION);
    sendToGui("id author Vendrakel");
    sendOptionLines();
}

void handleSetOption() {
    Engine& engine = theEngine();
    applySetOption(commandSlot.argumentText, engine.options);
    if (engine.options.clearHash != 0) {
        // no search runs during "setoption": the table is the main thread's to empty
        engine.table.clear();
        engine.options.clearHash = 0;
    }
}

void handleIsReady() {
    Engine& engine = theEngine();
    engine.table.resize(engine.options.hashMegabytes);
}

void handlePosition(const char* argumentText) {
    // A refused text leaves the previous position.
    const bool chess960 = theEngine().options.chess960 != 0;
    setUpPosition(theEngine().position, argumentText,
                  chess960 ? CastlingRules::Chess960 : CastlingRules::Standard);
}

// The search can be stopped from here on: only now may the reader see it running and take the
// next line, and the slot be given back.
static void searchStarted() {
    bestMoveOwed.store(1, std::memory_order_release);
    searchRunning.store(1, std::memory_order_release);
    releaseCommandSlot();
}

void handleGo() {
    Engine& engine = theEngine();
    Search& search = *engine.search;
    search.pos = engine.position;
    search.sink = &engine.reports;
    const CastlingText castling =
        engine.options.chess960 != 0 ? CastlingText::KingTakesRook : CastlingText::KingToSquare;
    engine.reports.castlingText = castling;
    engine.shared.castlingText = castling;
    const char sideLetter = "wb"[search.pos.sideToMove];
    SearchLimits limits{};
    parseGoLimits(commandSlot.argumentText, sideLetter, engine.options.moveOverheadMs, limits);
    parseUciLimits(commandSlot.argumentText, sideLetter, limits);
    parseSearchMoves(commandSlot.argumentText, search.pos, limits, castling);
    limits.threads = engine.options.threads;
    limits.multiPv = engine.options.multiPv;
    runSearch(search, &engine.helpers, limits, searchStarted);
    searchRunning.store(0, std::memory_order_release);
}

void handleBestMove(int kind) {
    Engine& engine = theEngine();
    if (kind != 0) {
        // may run on the reader thread during a search: only the published word is read
        sendBestMove(publishedAnswer(engine.shared), engine.shared.castlingText);
        return;
    }
    Search& search = *engine.search;
    reportFinalLines(search);
    sendBestMove(searchAnswer(search), engine.shared.castlingText);
}

void handleQuit() {
    theEngine().table.release();
}

void handleUciNewGame() {}
