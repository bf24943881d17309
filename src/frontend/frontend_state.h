// State shared by the reader thread and the main thread: the command slot, the front-end
// flags and the engine's callbacks. The search's own flags (stop, infinite, end of input) live
// in the engine's SearchShared (search/shared_state.h), debug mode in support/log_book.h.
#pragma once

#include <atomic>
#include <cstdint>

#include "support/text_utils.h"

constexpr int TEXT_BUFFER_BYTES = 16384;

// The hand-off of one command from the reader to the main thread. The reader writes both
// buffers before it sets pending (release); the main thread reads them only while pending is
// 1 and clears it when the handler has finished with them.
struct CommandSlot {
    char commandWord[MAX_LINE_BYTES + 1];  // first word of the line
    char argumentText[MAX_LINE_BYTES + 1]; // everything after the first blank
    std::atomic<int> pending;              // 0 free, 1 a command waits for the main thread
};
extern CommandSlot commandSlot;

// The hand-off's two directions, each a store with the order above followed by a wake-up of
// the other thread, so that neither polls. The reader hands a line over; the main thread gives
// the slot back.
void handOverCommand();
void releaseCommandSlot();
// The main thread sleeps until a command waits or inputClosed (the end of standard input) is
// set; the reader sleeps until the slot is free again.
void waitForCommandOrEnd(const std::atomic<int>& inputClosed);
void waitForFreeSlot();
// Wakes the main thread after inputClosed has been set.
void wakeMainThread();

// 1 while handleGo searches; written by the main thread, read by the reader.
extern std::atomic<int> searchRunning;
// 1 from the start of each "go" until its one "bestmove" line has been sent; whoever sends
// it takes the flag with an exchange, so a search is never answered twice.
extern std::atomic<int> bestMoveOwed;

// The front end knows the engine only through these entries, filled once before the reader
// thread starts.
struct EngineCallbacks {
    void (*onGo)();
    void (*onBestMove)(int kind); // 0 final report with info and ponder, 1 bestmove alone
    void (*onIsReady)();
    void (*onPosition)(const char* argumentText);
    void (*onQuit)();
    void (*onSetOption)();
    void (*onUci)();
    void (*onUciNewGame)();
};
extern EngineCallbacks engineCallbacks;
