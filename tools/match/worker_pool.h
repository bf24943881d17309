// The match's games spread over worker threads, each with its own two engines and its own game
// boards.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game_play.h"
#include "game_record.h"
#include "openings.h"
#include "uci_engine.h"

struct MatchPlan {
    EngineSpec engines[2];
    std::vector<Opening> openings; // game i plays opening (i / 2) mod size, colours alternating
    GameLimits limits;
    int games = 0;
    int concurrency = 1;
};

// Plays every game of the plan and calls onRecord in this process for each, in the order they
// finish. False with error when no worker could be started.
bool playMatch(const MatchPlan& plan, const std::function<void(const GameRecord&)>& onRecord,
               std::string& error);
