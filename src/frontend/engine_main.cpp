/*
 * Chooses between the UCI loop and the one-shot modes, after building the board tables they share.
 * In the loop two threads work on one session: the reader hands lines over through the command
 * slot, and the main thread dispatches them one at a time. The loop ends with a handled "quit" or
 * with the end of input, and either way an owed best move is sent before the quit callback runs.
 */
#include "frontend/engine_main.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "board/hash_keys.h"
#include "frontend/analyse_command.h"
#include "frontend/bench.h"
#include "frontend/book_mode.h"
#include "frontend/command_handlers.h"
#include "frontend/dispatcher.h"
#include "frontend/eval_mode.h"
#include "frontend/input_reader.h"
#include "frontend/perft_mode.h"
#include "frontend/uci_session.h"
#include "support/platform.h"
#include "support/version.h"

namespace {

constexpr const char* VERSION_TEXT = ENGINE_NAME_VERSION;

constexpr char USAGE_TEXT[] = "usage: morvek [MODE [ARGUMENTS...]]\n"
                              "\n"
                              "Without a mode the engine speaks UCI on standard input and output,\n"
                              "as chess GUIs start it.\n"
                              "\n"
                              "Modes:\n"
                              "  perft DEPTH [POSITION...]  leaf counts of the legal move tree\n"
                              "  eval [POSITION...]         the static evaluation of a position\n"
                              "  bench [DEPTH] [THREADS]    fixed-depth searches; prints the node "
                              "signature\n"
                              "  book FILE [POSITION...]    the Polyglot key and the moves a book "
                              "has\n"
                              "  analyse [OPTIONS] FILE|-   a PGN file's games annotated; "
                              "see analyse --help\n"
                              "  --help, -h                 this text\n"
                              "  --version                  the engine's name and version\n"
                              "\n"
                              "POSITION is what follows \"position\" in UCI, for example\n"
                              "  startpos moves e2e4   or   fen <FEN> [moves ...]\n";

// Standard input has ended and every command handed over has run: finish as "quit" does.
int finishAfterEndOfInput(UciSession& session) {
    // The exchange takes the debt as it reads it, so the answer goes out once. It comes before the
    // quit callback, which ends the helpers and releases the table.
    if (session.bestMoveOwed.exchange(0) == 1) session.callbacks.onFinalAnswer(session);
    session.callbacks.onQuit(session);
    return 0;
}

int runUciLoop() {
    // setbuf has to come before the first use of a stream, so both calls stand ahead of any
    // reading or sending. Unbuffered output reaches the GUI without a flush.
    std::setbuf(stdout, nullptr);
    std::setbuf(stdin, nullptr);
    // The process's one session. Never destroyed: after "quit" the reader thread may still
    // wait for standard input inside it while the process exits.
    static UciSession* const session = new UciSession(engineHandlers());
    // A "go" before any "position" or "isready" still searches a real position.
    handlePosition(*session, "startpos");
    // Started last: from here on the reader shares the session, whose start position is already in
    // place.
    startThread(inputReaderThread, session);
    return runDispatchLoop(*session);
}

} // namespace

int runDispatchLoop(UciSession& session) {
    const std::atomic<int>& inputClosed = session.engine.shared.inputClosed;
    for (;;) {
        // An empty slot also returns 1, so waking without a command only leads to another look at
        // the end-of-input mark.
        if (dispatchCommand(session) == 0) return 0;
        // inputClosed first: the reader hands over its last line before it marks the end.
        if (inputClosed.load(std::memory_order_acquire) == 1 &&
            session.commandSlot.pending.load(std::memory_order_acquire) == 0)
            return finishAfterEndOfInput(session);
        session.waitForCommandOrEnd();
    }
}

int runMorvek(int argc, char** argv) {
    initBoardTables();
    if (argc <= 1) return runUciLoop();
    const char* mode = argv[1];
    // Modes match exactly, case included, unlike UCI commands. Each gets the whole argv, so its
    // own arguments begin at argv[2]: "morvek perft 5" arrives with argc 3 and "5" at argv[2].
    if (std::strcmp(mode, "perft") == 0) return runPerftCommand(argc, argv);
    if (std::strcmp(mode, "eval") == 0) return runEvalCommand(argc, argv);
    if (std::strcmp(mode, "bench") == 0) return runBenchCommand(argc, argv);
    if (std::strcmp(mode, "book") == 0) return runBookCommand(argc, argv);
    if (std::strcmp(mode, "analyse") == 0) return runAnalyseCommand(argc, argv);
    if (std::strcmp(mode, "--help") == 0 || std::strcmp(mode, "-h") == 0) {
        std::fputs(USAGE_TEXT, stdout);
        return 0;
    }
    if (std::strcmp(mode, "--version") == 0) {
        std::printf("%s\n", VERSION_TEXT);
        return 0;
    }
    std::fprintf(stderr, "morvek: unknown mode \"%s\"\n\n%s", mode, USAGE_TEXT);
    return 2;
}
