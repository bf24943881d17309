/*
 * Defines the busy-move table, with every slot starting at 0, free.
 */
#include "search/busy_moves.h"

int deferBusyMoves = 0;
std::atomic<uint32_t> busyMoves[BUSY_SLOTS]{};
