// The fail-hard principal-variation node search: the node, its staged move loop, the moves'
// search and the stand pat at the horizon.
#pragma once

#include <cstdint>

#include "board/attacks.h"
#include "board/move_generation.h"
#include "board/position.h"
#include "search/scores.h"
#include "support/thread_state.h"

// Two pawns: material this far outside the window decides without the positional evaluation.
constexpr int LAZY_MARGIN = 512;

// One frame per ply, scores in 16 bits as the search keeps them.
struct SearchFrame {
    int16_t alpha;          // lower bound of the window, raised as moves improve on it
    int16_t beta;           // upper bound of the window
    int16_t depth;          // remaining depth; 0 or less at a quiescence node
    int16_t best;           // best score so far
    int16_t balance;        // material after the move into this node, for the side that made it
    int16_t stage;          // ordering stage of the move being tried; 1 = principal variation
    bool exposingKnown;     // exposing holds this node's squares; searchNode clears it
    bool checkSquaresKnown; // the same for checkSquares
    Move* parentLine;       // where this node writes its best line (indexed by absolute ply)
    // exposingSquares for the node's side to move, found at the first move that needs it: most
    // moves then skip the attack test.
    uint64_t exposing;
    // findCheckSquares for the side to move and the other side's king, found at the first plain
    // move that may be settled without making it.
    CheckSquares checkSquares;
    Move line[LINE_LENGTH]; // the best line below the move being tried, from index ply + 1
    MoveList moveList;      // the node's generated moves; tried ones overwritten with NO_MOVE
};

// Search state of the thread that searches (every searching thread has its own).
extern constinit SEARCH_THREAD_LOCAL SearchFrame searchFrames[SEARCH_FRAMES]; // indexed by ply
extern constinit SEARCH_THREAD_LOCAL int ply; // distance of the current node from the root, 0..62
extern constinit SEARCH_THREAD_LOCAL int
    selDepth; // deepest ply a full-window search reached this iteration

// The score of the position for the side to move, clamped to the window (fail hard). The
// caller has made the move, advanced stackTop and ply; balance is the material after the move
// for the side that made it; the node's best line goes to parentLine from index ply on.
int searchNode(int alpha, int beta, int depth, int balance, Move* parentLine);
// Tries the node's moves stage by stage (null move, principal variation, hash move, captures
// with recaptures first, killers, the rest); 1 once a move ended the loop (cutoff or stop).
int searchMoves(SearchFrame& frame);
// Makes and searches the move in the slot at stackTop; 1 ends the node's move loop (cutoff or
// stop).
int tryMove(SearchFrame& frame);
// The null move in the slot at stackTop; 1 on a null-move cutoff.
int tryNullMove(SearchFrame& frame);
// 1 when the move just made is searched one ply deeper.
int moveExtension(SearchFrame& frame);
// Material the move wins for the side making it.
int materialGain(Move move);
// The starting score of a node of remaining depth 0 or less, for the side to move there;
// alpha, beta and balance as searchNode received them.
int standPat(int alpha, int beta, int balance);
