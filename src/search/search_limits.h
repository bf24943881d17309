// What one search is asked for.
#pragma once

#include <cstdint>

#include "board/move_generation.h"

constexpr int MAX_MULTI_PV = 256;

// How the answer is picked among the best lines of the last complete iteration, for play
// weaker than the search's best. All 0: the best line is the answer, as always.
struct RootChoice {
    int lines;     // the best lines the pick is among; 0 or 1 for the best alone
    int spread;    // 1/256 pawn: a line this much below the best is e times less likely; 0 = best
    uint64_t draw; // random bits that decide the pick
    int keepMateInOne; // 1: a mate in one found is always played
};

// The request, filled by the front end from "go" (bench fills it directly). 0 means "not given"
// for every limit but timeLimitMs.
struct SearchLimits {
    int timeLimitMs;   // planned time from the clock, at least 1
    int infinite;      // 1 for "infinite" or "ponder": no clock test, the answer deferred
    int clockLimited;  // 0 when depth, movetime or nodes replace the clock
    int depthLimit;    // last iteration to run
    int moveTimeMs;    // fixed time for this move
    int64_t nodeLimit; // stop once the main thread has counted this many nodes
    // The node limit waits until this iteration is complete, so that even the smallest limit
    // answers from whole iterations; 0 from the start.
    int nodeLimitFromDepth;
    int threads; // searching threads, the main thread included; 0 or 1 for one
    int multiPv; // best root moves each iteration finds and reports; 0 or 1 for one
    // "searchmoves": the root searches only these legal moves; all moves when none is given.
    int searchMoveCount;
    Move searchMoves[MAX_MOVES];
    // Syzygy tables: positions of at most this many pieces are probed, 0 for none (no table
    // loaded); positions of exactly that many only at a remaining depth of probeDepth or more.
    // With rule50 the fifty-move rule turns wins and losses beyond it into draws.
    int tablebasePieces;
    int tablebaseProbeDepth;
    int tablebaseRule50;
    RootChoice choice;
};
