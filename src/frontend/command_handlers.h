// The command handlers: identification, options, "position", "go", table preparation, quit.
// Each works on the process's engine (theEngine()).
#pragma once

void handleUci();
void handleSetOption();
void handleIsReady();
void handlePosition(const char* argumentText);
void handleGo();
// The final report of the search that has ended, "info" line and "bestmove" with its ponder
// move (kind 0, main thread); or, during a search, the published best move alone (kind 1,
// either thread).
void handleBestMove(int kind);
void handleQuit();
void handleUciNewGame();
