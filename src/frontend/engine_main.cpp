#include "frontend/engine_main.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "board/hash_keys.h"
#include "board/perft.h"
#include "board/position.h"
#include "board/position_setup.h"
#include "eval/eval_command.h"
#include "frontend/command_handlers.h"
#include "frontend/dispatcher.h"
#include "frontend/frontend_state.h"
#include "frontend/input_reader.h"
#include "support/platform.h"
#include "search/bench.h"
#include "search/search_driver.h"
#include "search/search_report.h"

void registerEngineCallbacks() {
    engineCallbacks.onGo = handleGo;
    engineCallbacks.onBestMove = reportBestMove;
    engineCallbacks.onIsReady = handleIsReady;
    engineCallbacks.onPosition = handlePosition;
    engineCallbacks.onQuit = handleQuit;
    engineCallbacks.onSetOption = handleSetOption;
    engineCallbacks.onUci = handleUci;
    engineCallbacks.onUciNewGame = handleUciNewGame;
}

// Standard input has ended and every command handed over has run: finish as "quit" does.
static int finishAfterEndOfInput() {
    if (bestMoveOwed.exchange(0) == 1) engineCallbacks.onBestMove(0);
    engineCallbacks.onQuit();
    return 0;
}

static int runUciLoop() {
    std::setbuf(stdout, nullptr);
    std::setbuf(stdin, nullptr);
    // A "go" before any "position" or "isready" still searches a real position.
    ensureBoardTables();
    resetPosition();
    handlePosition("startpos");

    searchRunning.store(0, std::memory_order_release);
    commandSlot.pending.store(0, std::memory_order_release);
    registerEngineCallbacks();
    startThread(inputReaderThread, nullptr);

    for (;;) {
        if (dispatchCommand() == 0) return 0;
        // inputClosed first: the reader hands over its last line before it marks the end.
        if (inputClosed.load(std::memory_order_acquire) == 1 &&
            commandSlot.pending.load(std::memory_order_acquire) == 0)
            return finishAfterEndOfInput();
        sleepMilliseconds(10);
    }
}

int runMorvek(int argc, char** argv) {
    if (argc > 1) {
        if (std::strcmp(argv[1], "perft") == 0) return runPerftCommand(argc, argv);
        if (std::strcmp(argv[1], "eval") == 0) return runEvalCommand(argc, argv);
        if (std::strcmp(argv[1], "bench") == 0) return runBenchCommand(argc, argv);
    }
    return runUciLoop();
}
