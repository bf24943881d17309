// The "info" and "bestmove" reports.
#pragma once

// Writes "mate N" or "cp N" into out (at least 64 bytes).
void formatScore(int score, char* out);
// kind 0 exact, 1 lower bound, -1 upper bound.
void reportInfo(int kind);
// kind 0: info line, then bestmove with ponder; kind 1: bestmove alone.
void reportBestMove(int kind);
