// The staged move loop, killer moves and the history-based draw test.
#pragma once

#include "board/position.h"
#include "search/node_search.h"

constexpr int KILLER_SLOTS = 30;

// Per ply 0..62, most recently pushed first; empty slots hold NO_MOVE.
extern Move killerLists[SEARCH_FRAMES][KILLER_SLOTS];

void clearKillerLists();
void pushKiller(Move move, int atPly);
int searchMoves(SearchFrame& frame);
int isDrawByHistory();
