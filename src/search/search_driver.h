// The "go" handler: iterative deepening with aspiration windows over the root moves.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/move_generation.h"
#include "board/position.h"
#include "search/node_search.h"

struct RootMove {
    int32_t score;          // from the root side's view, from the move's last finished search
    Move move;
    Move line[LINE_LENGTH]; // principal variation, the root move first, ended by NO_MOVE
};

extern RootMove rootMoves[MAX_MOVES];
extern int rootMoveCount;
extern RootMove* reportedRoot; // the entry the reports show
extern int iterationDepth;
extern int easyMove;

// Best and ponder move of reportedRoot (best in the low 32 bits), published whole by the main
// thread so the reader can answer "stop" during a search.
extern std::atomic<uint64_t> publishedBestMove;

void handleGo();
void generateRootMoves();
void sortRootMoves(int first, int last);
int materialBalance();
int stopAfterIteration();
// Publishes reportedRoot's best and ponder move (the first root move while no line exists).
void publishBestMove();
