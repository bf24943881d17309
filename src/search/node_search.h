// The fail-hard principal-variation node search.
#pragma once

#include <cstdint>

#include "board/move_generation.h"
#include "board/position.h"

constexpr int MAX_PLY = 62;
constexpr int SEARCH_FRAMES = 63;
constexpr int LINE_LENGTH = 64;
constexpr int MATE_SCORE = 32000;
constexpr int INFINITE_SCORE = 32001;

// One frame per ply, scores in 16 bits as the search keeps them.
struct SearchFrame {
    int16_t alpha;       // lower bound of the window, raised as moves improve on it
    int16_t beta;        // upper bound of the window
    int16_t depth;       // remaining depth; 0 or less at a quiescence node
    int16_t best;        // best score so far
    int16_t balance;     // material after the move into this node, for the side that made it
    int16_t stage;       // ordering stage of the move being tried; 1 = principal variation
    Move* parentLine;    // where this node writes its best line (indexed by absolute ply)
    Move line[LINE_LENGTH]; // the best line below the move being tried, from index ply + 1
    MoveList moveList;   // the node's generated moves; tried ones overwritten with NO_MOVE
};

extern SearchFrame searchFrames[SEARCH_FRAMES];
extern int ply;      // distance of the current node from the root
extern int selDepth; // deepest ply reached in the current iteration

int searchNode(int alpha, int beta, int depth, int balance, Move* parentLine);
int tryMove(SearchFrame& frame);
int tryNullMove(SearchFrame& frame);
int moveExtension(SearchFrame& frame);
int materialGain(Move move);
