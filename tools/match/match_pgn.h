// A match's games as PGN, written by the engine library's PGN writer.
#pragma once

#include <string>

#include "game_record.h"
#include "openings.h"

struct PgnContext {
    std::string names[2];    // engine 1 and engine 2
    std::string timeControl; // "1+0.01"
    std::string date;        // "2024.05.31"
};

std::string gamePgn(const GameRecord& record, const Opening& opening, const PgnContext& context);
