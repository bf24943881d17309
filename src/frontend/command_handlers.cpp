#include "frontend/command_handlers.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "analysis/win_draw_loss.h"
#include "board/move_text.h"
#include "board/position_setup.h"
#include "book/book_moves.h"
#include "frontend/go_command.h"
#include "frontend/gui_output.h"
#include "frontend/strength.h"
#include "frontend/time_control.h"
#include "search/search_driver.h"
#include "support/log_book.h"
#include "support/version.h"

void handleUci(UciSession& session) {
    session.engine.options.hashMegabytes = 1;
    const DebugMode* debug = &session.engine.shared.debug;
    sendToGui(debug, "id name %s", ENGINE_NAME_VERSION);
    sendToGui(debug, "id author Vendrakel");
    sendOptionLines(debug);
}

void handleSetOption(UciSession& session) {
    Engine& engine = session.engine;
    finishHelpers(engine.shared, &engine.helpers); // the table may be emptied
    applySetOption(session.commandSlot.argumentText, engine.options);
    if (engine.options.clearHash != 0) {
        // no search runs during "setoption": the table is the main thread's to empty
        engine.table.clear();
        engine.options.clearHash = 0;
    }
}

// A book file set since the last "isready" is read now; a file that cannot serve leaves the
// engine without a book, whatever it had before.
static void loadBookWhenSet(Engine& engine) {
    if (engine.options.bookFileSet == 0) return;
    engine.options.bookFileSet = 0;
    const std::string& path = engine.options.bookFile;
    if (path.empty()) {
        engine.book.clear();
        return;
    }
    std::string fault;
    if (engine.book.load(path, fault))
        sendToGui(&engine.shared.debug, "info string book %s loaded: %llu entries", path.c_str(),
                  static_cast<unsigned long long>(engine.book.size()));
    else
        sendToGui(&engine.shared.debug, "info string book %s not loaded: %s", path.c_str(),
                  fault.c_str());
}

void handleIsReady(UciSession& session) {
    Engine& engine = session.engine;
    // the helpers of the last search may still be ending: they probe both tables
    finishHelpers(engine.shared, &engine.helpers);
    const std::string refusal = engine.table.resize(engine.options.hashMegabytes);
    if (!refusal.empty()) sendToGui(&engine.shared.debug, "%s", refusal.c_str());
    loadBookWhenSet(engine);
    // Tables load here, before "readyok" and never during a search: the reader answers an
    // "isready" that arrives during one itself.
    if (engine.options.syzygyPath != engine.tablebases.loadedPath())
        for (const std::string& line : engine.tablebases.load(engine.options.syzygyPath))
            sendToGui(&engine.shared.debug, "info string %s", line.c_str());
}

void handlePosition(UciSession& session, const char* argumentText) {
    // A refused text leaves the previous position.
    const bool chess960 = session.engine.options.chess960 != 0;
    const SetupResult setup =
        setUpPosition(session.engine.position, argumentText,
                      chess960 ? CastlingRules::Chess960 : CastlingRules::Standard);
    if (!session.engine.shared.debug.on()) return;
    if (!setup) writeLog("position refused: %s", setup.refusal.c_str());
    if (!setup.stoppedAt.empty())
        writeLog("position: illegal move %s, the moves after it are not played",
                 setup.stoppedAt.c_str());
}

// The search can be stopped from here on: only now may the reader see it running and take the
// next line, and the slot be given back.
static void searchStarted(UciSession& session) {
    session.bestMoveOwed.store(1, std::memory_order_release);
    session.searchRunning.store(1, std::memory_order_release);
    session.releaseCommandSlot();
}

// A move from the book in place of a search, when OwnBook is on and the "go" plays on the
// clock; the answer is sent as the final report.
static bool answeredFromBook(UciSession& session, const GoCommand& go) {
    Engine& engine = session.engine;
    if (engine.options.ownBook == 0 || engine.book.size() == 0 ||
        !playsOnTheClock(go, engine.position.sideToMove))
        return false;
    const std::vector<BookMove> moves = legalBookMoves(engine.book, engine.position);
    const BookMove* chosen = chooseBookMove(moves, engine.random);
    if (chosen == nullptr) return false;
    engine.bookAnswer = *chosen;
    engine.bookAnswerTotal = totalWeight(moves);
    // No search runs: a "stop" now waits in the slot and finds the answer sent. The answer is
    // due at once, also after an infinite search that a "stop" ended.
    engine.shared.infiniteSearch.store(0, std::memory_order_release);
    session.bestMoveOwed.store(1, std::memory_order_release);
    session.releaseCommandSlot();
    return true;
}

void handleGo(UciSession& session) {
    Engine& engine = session.engine;
    // read before the slot is given back
    const GoCommand go = readGoCommand(session.commandSlot.argumentText);
    // before the book: its answer is written in the same move text as a search's
    const CastlingText castling =
        engine.options.chess960 != 0 ? CastlingText::KingTakesRook : CastlingText::KingToSquare;
    engine.reports.castlingText = castling;
    engine.reports.wdlMaterial =
        engine.options.showWdl != 0 ? wdlMaterial(engine.position) : NO_WDL;
    engine.bookAnswer = BookMove{NO_MOVE, 0};
    if (answeredFromBook(session, go)) return;
    Search& search = *engine.search;
    search.pos = engine.position;
    search.sink = &engine.reports;
    const OptionValues& options = engine.options;
    SearchLimits limits{};
    setGoLimits(go, search.pos.sideToMove, options, limits);
    setSearchMoves(go, search.pos, limits, castling);
    limits.tablebasePieces = std::min(engine.tablebases.largestPieces(), options.syzygyProbeLimit);
    limits.tablebaseProbeDepth = options.syzygyProbeDepth;
    limits.tablebaseRule50 = options.syzygy50MoveRule;
    if (engine.options.limitStrength != 0)
        limitStrength(engine.options.elo, engine.random.next(), limits);
    runSearch(search, &engine.helpers, limits, [&session] { searchStarted(session); });
    session.searchRunning.store(0, std::memory_order_release);
}

void sendPublishedAnswer(UciSession& session) {
    // may run on the reader thread during a search: only the published word and the move text,
    // set before the reader saw the search running, are read
    const Engine& engine = session.engine;
    sendBestMove(publishedAnswer(engine.shared), engine.reports.castlingText, &engine.shared.debug);
}

void sendFinalAnswer(UciSession& session) {
    Engine& engine = session.engine;
    const CastlingText castling = engine.reports.castlingText;
    if (engine.bookAnswer.move != NO_MOVE) {
        // a book move has no line of play behind it, so no ponder move either
        sendToGui(&engine.shared.debug, "info string book move %s weight %u of %u",
                  moveToText(engine.bookAnswer.move, castling).text,
                  static_cast<unsigned>(engine.bookAnswer.weight),
                  static_cast<unsigned>(engine.bookAnswerTotal));
        sendBestMove(SearchAnswer{engine.bookAnswer.move, NO_MOVE}, castling, &engine.shared.debug);
        return;
    }
    Search& search = *engine.search;
    if (engine.shared.debug.on()) writeLog("Answer: at %u ms", searchElapsedMs(engine.shared));
    reportFinalLines(search);
    sendBestMove(searchAnswer(search), castling, &engine.shared.debug);
}

void handleQuit(UciSession& session) {
    finishHelpers(session.engine.shared, &session.engine.helpers);
    session.engine.table.release();
}

void handleUciNewGame(UciSession&) {}

EngineCallbacks engineHandlers() {
    return EngineCallbacks{handleGo,        sendFinalAnswer, sendPublishedAnswer,
                           handleIsReady,   handlePosition,  handleQuit,
                           handleSetOption, handleUci,       handleUciNewGame};
}
