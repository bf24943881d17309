// The root moves of the current (or last) search, and the answer it gives.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/move_generation.h"
#include "board/position.h"
#include "search/node_search.h"
#include "support/thread_state.h"

// One legal move of the root position.
struct RootMove {
    int32_t score; // from the root side's view, from the move's last finished search
    Move move;
    Move line[LINE_LENGTH]; // principal variation, the root move first, ended by NO_MOVE
};

// Root bookkeeping of the current (or last) search, one set per searching thread; the main
// thread's is the one the reports show, also after the search.
extern constinit SEARCH_THREAD_LOCAL RootMove
    rootMoves[MAX_MOVES];                               // best first once rotated or sorted
extern constinit SEARCH_THREAD_LOCAL int rootMoveCount; // entries in use; 0 when no legal move
extern constinit SEARCH_THREAD_LOCAL RootMove*
    reportedRoot; // the entry reported; normally rootMoves[0]
extern constinit SEARCH_THREAD_LOCAL int iterationDepth; // the current iteration, 1..62
extern constinit SEARCH_THREAD_LOCAL int
    easyMove; // 1 while the best move led by more than 383 early on

// reportedRoot's best move (low 32 bits) and ponder move (high 32 bits), NO_MOVE for none.
// Written whole by the main thread whenever the answer may have changed; the reader thread
// answers "stop" during a search from it alone.
extern std::atomic<uint64_t> publishedBestMove;

// Fills rootMoves from the position, using the root frame's moveList as scratch space.
void generateRootMoves();
// Stable bubble sort of entries first..last by score, highest first.
void sortRootMoves(int first, int last);
// Material of sideToMove minus that of otherSide, kings excluded.
int materialBalance();
// The answer of the search so far: reportedRoot's best and ponder move, or the first root move
// and no ponder move while no line exists; NO_MOVE for none.
void answerMoves(Move& best, Move& ponder);
// Publishes answerMoves' pair for the reader.
void publishBestMove();
