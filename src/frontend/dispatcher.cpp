#include "frontend/dispatcher.h"

#include <atomic>

#include "frontend/engine.h"
#include "frontend/frontend_state.h"
#include "frontend/gui_output.h"
#include "support/log_book.h"
#include "support/text_utils.h"

void applyDebugArgument(const char* argument) {
    if (equalsIgnoringCase(argument, "off")) debugMode.store(0, std::memory_order_release);
    if (equalsIgnoringCase(argument, "on")) debugMode.store(1, std::memory_order_release);
}

// A search that ended by itself while infinite or pondering still owes its one "bestmove". The
// protocol allows it only after "stop" or "ponderhit", or once the GUI moves on: a command that
// changes the position or starts something new sends it before it runs. "isready", "debug",
// "uci" and unknown words leave it owed.
static void payOwedBestMove() {
    if (bestMoveOwed.exchange(0) == 1) engineCallbacks.onBestMove(0);
}

static void runGo() {
    payOwedBestMove();
    engineCallbacks.onGo();
    // From here the slot may already hold the reader's next line: it is not read again.
    // searchRunning is 0 already; storing it again in the single total order pairs with the
    // reader's "ponderhit": either we see infiniteSearch cleared, or the reader sees the
    // search over and hands "ponderhit" to the slot.
    searchRunning.store(0, std::memory_order_seq_cst);
    if (theEngine().shared.infiniteSearch.load(std::memory_order_seq_cst) == 0 &&
        bestMoveOwed.exchange(0) == 1)
        engineCallbacks.onBestMove(0);
}

int dispatchCommand() {
    if (commandSlot.pending.load(std::memory_order_acquire) == 0) return 1;
    const char* word = commandSlot.commandWord;
    const char* argument = commandSlot.argumentText;
    if (debugMode.load(std::memory_order_acquire) == 1)
        writeLog("Processing: \"%s\" \"%s\"", word, argument);

    if (equalsIgnoringCase(word, "go")) {
        runGo();
        return 1; // handleGo has freed the slot when its search started
    }
    if (equalsIgnoringCase(word, "stop")) {
        if (bestMoveOwed.exchange(0) == 1) engineCallbacks.onBestMove(1);
    } else if (equalsIgnoringCase(word, "ponderhit")) {
        payOwedBestMove();
    } else if (equalsIgnoringCase(word, "debug")) {
        applyDebugArgument(argument);
    } else if (equalsIgnoringCase(word, "isready")) {
        engineCallbacks.onIsReady();
        sendToGui("readyok");
    } else if (equalsIgnoringCase(word, "position")) {
        payOwedBestMove();
        engineCallbacks.onPosition(argument);
    } else if (equalsIgnoringCase(word, "quit")) {
        payOwedBestMove();
        engineCallbacks.onQuit();
        return 0; // the slot stays taken: nothing runs after "quit"
    } else if (equalsIgnoringCase(word, "setoption")) {
        payOwedBestMove();
        engineCallbacks.onSetOption();
    } else if (equalsIgnoringCase(word, "uci")) {
        engineCallbacks.onUci();
        sendToGui("uciok");
    } else if (equalsIgnoringCase(word, "ucinewgame")) {
        payOwedBestMove();
        engineCallbacks.onUciNewGame();
    } else if (debugMode.load(std::memory_order_acquire) == 1) {
        writeLog("Error: Unknown command - \"%s\" \"%s\"", word, argument);
    }
    releaseCommandSlot();
    return 1;
}
