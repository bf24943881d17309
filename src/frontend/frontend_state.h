// State shared by the reader thread and the main thread: the command slot, the front-end
// flags, the limits of the current search and the engine's callbacks.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int TEXT_BUFFER_BYTES = 16384;
// Input lines up to 1 MiB are taken whole; longer ones are dropped.
constexpr int MAX_LINE_BYTES = 1 << 20;

// The hand-off of one command from the reader to the main thread. The reader writes both
// buffers before it sets pending (release); the main thread reads them only while pending is
// 1 and clears it when the handler has finished with them.
struct CommandSlot {
    char commandWord[MAX_LINE_BYTES + 1];  // first word of the line
    char argumentText[MAX_LINE_BYTES + 1]; // everything after the first blank
    std::atomic<int> pending;              // 0 free, 1 a command waits for the main thread
};
extern CommandSlot commandSlot;

// 1 while handleGo searches; written by the main thread, read by the reader.
extern std::atomic<int> searchRunning;
// 1 after "debug on"; written by either thread, read by both.
extern std::atomic<int> debugMode;
// 1 from the start of each "go" until its one "bestmove" line has been sent; whoever sends
// it takes the flag with an exchange, so a search is never answered twice.
extern std::atomic<int> bestMoveOwed;
// 1 once standard input has ended; set by the reader, read by the main loop and the poll.
extern std::atomic<int> inputClosed;

// Limits and counters of the current search. Only stopRequested and infiniteSearch cross
// threads (the reader sets the first to 1 and clears the second on "ponderhit").
struct SearchLimits {
    int timeLimitMs;                 // planned time, at least 1
    uint32_t startTick;              // tick count when the search started
    std::atomic<int> infiniteSearch; // "infinite" or "ponder": no clock test, answer deferred
    std::atomic<int> stopRequested;  // 1 once the search must end
    int nodeCountLow;                // nodes since the last time test, 0..4095
    int nodeCountHigh;               // nodes in units of 1024, grows by 4 per time test
    // Standard UCI limits beyond the clock; 0 when not given.
    int clockLimited;  // 0 when depth, movetime or nodes replace the clock
    int depthLimit;    // last iteration to run
    int moveTimeMs;    // fixed time for this move
    int64_t nodeLimit; // stop once this many nodes are counted
};
extern SearchLimits searchLimits;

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
