#include "frontend/dispatcher.h"

#include <atomic>

#include "frontend/gui_output.h"
#include "support/log_book.h"
#include "support/text_utils.h"

void applyDebugArgument(DebugMode& debug, const char* argument) {
    if (equalsIgnoringCase(argument, "off")) debug.turn(false);
    if (equalsIgnoringCase(argument, "on")) debug.turn(true);
}

// A search that ended by itself while infinite or pondering still owes its one "bestmove". The
// protocol allows it only after "stop" or "ponderhit", or once the GUI moves on: a command that
// changes the position or starts something new sends it before it runs. "isready", "debug",
// "uci" and unknown words leave it owed.
static void payOwedBestMove(UciSession& session) {
    if (session.bestMoveOwed.exchange(0) == 1) session.callbacks.onFinalAnswer(session);
}

static void runGo(UciSession& session) {
    payOwedBestMove(session);
    session.callbacks.onGo(session);
    // From here the slot may already hold the reader's next line: it is not read again.
    // searchRunning is 0 already; storing it again in the single total order pairs with the
    // reader's "ponderhit": either we see infiniteSearch cleared, or the reader sees the
    // search over and hands "ponderhit" to the slot.
    session.searchRunning.store(0, std::memory_order_seq_cst);
    if (session.engine.shared.infiniteSearch.load(std::memory_order_seq_cst) == 0 &&
        session.bestMoveOwed.exchange(0) == 1)
        session.callbacks.onFinalAnswer(session);
}

int dispatchCommand(UciSession& session) {
    if (session.commandSlot.pending.load(std::memory_order_acquire) == 0) return 1;
    const char* word = session.commandSlot.commandWord;
    const char* argument = session.commandSlot.argumentText;
    const EngineCallbacks& callbacks = session.callbacks;
    const DebugMode& debug = session.engine.shared.debug;
    if (debug.on()) writeLog("Processing: \"%s\" \"%s\"", word, argument);

    if (equalsIgnoringCase(word, "go")) {
        runGo(session);
        return 1; // handleGo has freed the slot when its search started
    }
    if (equalsIgnoringCase(word, "stop")) {
        if (session.bestMoveOwed.exchange(0) == 1) callbacks.onPublishedAnswer(session);
    } else if (equalsIgnoringCase(word, "ponderhit")) {
        payOwedBestMove(session);
    } else if (equalsIgnoringCase(word, "debug")) {
        applyDebugArgument(session.engine.shared.debug, argument);
    } else if (equalsIgnoringCase(word, "isready")) {
        callbacks.onIsReady(session);
        sendToGui(&debug, "readyok");
    } else if (equalsIgnoringCase(word, "position")) {
        payOwedBestMove(session);
        callbacks.onPosition(session, argument);
    } else if (equalsIgnoringCase(word, "quit")) {
        payOwedBestMove(session);
        callbacks.onQuit(session);
        return 0; // the slot stays taken: nothing runs after "quit"
    } else if (equalsIgnoringCase(word, "setoption")) {
        payOwedBestMove(session);
        callbacks.onSetOption(session);
    } else if (equalsIgnoringCase(word, "uci")) {
        callbacks.onUci(session);
        sendToGui(&debug, "uciok");
    } else if (equalsIgnoringCase(word, "ucinewgame")) {
        payOwedBestMove(session);
        callbacks.onUciNewGame(session);
    } else if (debug.on()) {
        writeLog("Error: Unknown command - \"%s\" \"%s\"", word, argument);
    }
    session.releaseCommandSlot();
    return 1;
}
