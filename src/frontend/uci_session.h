// One UCI conversation: the engine it drives, the hand-off of command lines from the reader
// thread to the main thread, and the front end's flags. Everything the two threads share in
// the front end is here, each item with who writes it; the search's own flags (stop, infinite,
// end of input) live in the engine's SearchShared, debug mode in support/log_book.h.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "frontend/engine.h"
#include "support/text_utils.h"

class UciSession;

// The hand-off of one command from the reader to the main thread. The reader writes both
// buffers before it sets pending (release); the main thread reads them only while pending is
// 1 and clears it when the handler has finished with them.
struct CommandSlot {
    char commandWord[MAX_LINE_BYTES + 1];  // first word of the line
    char argumentText[MAX_LINE_BYTES + 1]; // everything after the first blank
    std::atomic<int> pending{0};           // 0 free, 1 a command waits for the main thread
};

// The dispatcher knows the engine only through these entries, given to the session when it is
// made: the engine's handlers (engineHandlers()), or a test's.
struct EngineCallbacks {
    void (*onGo)(UciSession& session);
    // The final report with its "info" line and ponder move (main thread), and the published
    // best move alone, during a search (either thread).
    void (*onFinalAnswer)(UciSession& session);
    void (*onPublishedAnswer)(UciSession& session);
    void (*onIsReady)(UciSession& session);
    void (*onPosition)(UciSession& session, const char* argumentText);
    void (*onQuit)(UciSession& session);
    void (*onSetOption)(UciSession& session);
    void (*onUci)(UciSession& session);
    void (*onUciNewGame)(UciSession& session);
};

// Holds two lines of up to MAX_LINE_BYTES: make it on the heap.
class UciSession {
  public:
    explicit UciSession(const EngineCallbacks& handlers) : callbacks(handlers) {}
    UciSession(const UciSession&) = delete;
    UciSession& operator=(const UciSession&) = delete;

    // The hand-off's two directions, each a store with the order above followed by a wake-up
    // of the other thread, so that neither polls. The reader hands a line over; the main
    // thread gives the slot back.
    void handOverCommand();
    void releaseCommandSlot();
    // The main thread sleeps until a command waits or the end of standard input has been
    // marked (engine.shared.inputClosed); the reader sleeps until the slot is free again.
    void waitForCommandOrEnd();
    void waitForFreeSlot();
    // Wakes the main thread after the end of input has been marked.
    void wakeMainThread();

    Engine engine;
    CommandSlot commandSlot;
    // 1 while handleGo searches; written by the main thread, read by the reader.
    std::atomic<int> searchRunning{0};
    // 1 from the start of each "go" until its one "bestmove" line has been sent; whoever sends
    // it takes the flag with an exchange, so a search is never answered twice.
    std::atomic<int> bestMoveOwed{0};
    // Set when the session is made, read by the main thread and, for "stop", by the reader.
    const EngineCallbacks callbacks;

  private:
    void wakeTheOther();

    // Both threads wait on one condition: a store is made, then the lock is taken and let go
    // before the wake-up, so a waiter that tested the flag just before the store is already
    // asleep and is woken, and one that tests after it sees the store.
    std::mutex handOffMutex_;
    std::condition_variable handOffChanged_;
};
