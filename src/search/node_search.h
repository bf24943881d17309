// The fail-hard principal-variation node search: the node, its staged move loop, the moves'
// search and the stand pat at the horizon. Every function works on the Search it is handed.
#pragma once

#include "search/search.h"

// Two pawns: material this far outside the window decides without the positional evaluation.
constexpr int LAZY_MARGIN = 512;

// What trying a move tells the node's move loop: go on, or end (a cutoff, or a stop).
enum class MoveLoop { Continue, Cutoff };

// The score of the position for the side to move, clamped to the window (fail hard). The
// caller has made the move, advanced stackTop and ply; balance is the material after the move
// for the side that made it; the node's best line goes to parentLine from index ply on.
// Polls is the node's TimedPolls or UntimedPolls (search.h).
template <typename Polls>
int searchNode(Search& s, int alpha, int beta, int depth, int balance, Move* parentLine);
// Tries the node's moves stage by stage; Cutoff once a move ended the loop.
template <typename Polls> MoveLoop searchMoves(Search& s, SearchFrame& frame);
// Makes and searches the move in the slot at stackTop.
MoveLoop tryMove(Search& s, SearchFrame& frame);
// The null move in the slot at stackTop; Cutoff on a null-move cutoff.
template <typename Polls> MoveLoop tryNullMove(Search& s, SearchFrame& frame);
// 1 when the move just made is searched one ply deeper.
int moveExtension(const Search& s, const SearchFrame& frame);
// Material the move wins for the side making it.
int materialGain(Move move);
// The starting score of a node of remaining depth 0 or less, for its side to move; alpha, beta
// and balance as searchNode received them.
int standPat(const Position& pos, int alpha, int beta, int balance);
