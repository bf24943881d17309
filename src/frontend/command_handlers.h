// The command handlers: identification, options, "go", table preparation, quit.
#pragma once

extern int hashMegabytes; // the "Hash" option, in megabytes; main thread only
extern int threadCount;   // the "Threads" option, 1..MAX_THREADS; main thread only

void handleUci();
void handleSetOption();
void handleIsReady();
void handleGo();
void handleQuit();
void handleUciNewGame();
