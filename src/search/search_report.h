// The "info" and "bestmove" reports.
#pragma once

// 1 while "info" lines (results and "info currmove") are sent; the bench clears it. Main
// thread only.
extern int reportsEnabled;

// Writes "mate N" or "cp N" into out (at least 64 bytes).
void formatScore(int score, char* out);
// kind 0 exact, 1 lower bound, -1 upper bound. Also publishes the shown best move.
void reportInfo(int kind);
// kind 0 (main thread): info line, then bestmove with ponder, from reportedRoot. kind 1 (either
// thread): bestmove alone, from publishedBestMove.
void reportBestMove(int kind);
