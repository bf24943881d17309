// The positions of the games as a table for fitting a win/draw/loss model: what the engine to
// move reported of each position, its material and how the game ended.
#pragma once

#include <string>

#include "game_record.h"

// The header line of the table, with its newline.
extern const char* const PositionTableHeader;

// One tab-separated line per move of the game: game number (from 1), ply (from 1), side to move
// ("w" or "b"), the mover's score ("cp 35", "mate -3", "-" when it gave none), material, the
// result from White's view (1, 0, -1) and how the game ended (terminationName).
std::string positionRows(const GameRecord& record, bool blackFirst);
